// The ID-entry adder's copy in-process.
#include <gtest/gtest.h>

#include <string>

#include "parsed_catalogue.h"
#include "support/catalogue_bytes.h"
#include "support/catalogue_generator.h"
#include "utils/stamp_stream.h"

namespace dkv {
namespace {

struct Stamped {
    StampResult result;
    std::string bytes;
    test::ParsedCatalogue out;
};

// Stamps bytes and patches the file count as the program does.
Stamped stamp(const std::string& bytes) {
    // The reader stands behind the header once opened, and its counts are kept for the patch after
    // the copy.
    test::OpenedBytes input(bytes);
    Stamped s;
    LineWriter writer = test::string_writer(s.bytes);
    CatalogueWriter out(writer, input.reader.variant);
    s.result = stamp_stream(input.reader, input.counts, out);
    CatalogueCounts counts = input.counts;
    // Stamping adds file records alone; the disk and subdirectory counts stay those of the input.
    counts.files += s.result.inserted;
    std::string encoded = encode_counts(counts, input.reader.variant);
    std::size_t w = count_bytes(input.reader.variant);
    // The encoded counts run disks, subdirectories, files, each w bytes wide, so dropping 2 * w
    // leaves the file count. In the standard variant w is 2 and bytes 4 and 5 of the six remain.
    s.bytes.replace(file_count_offset(input.reader.variant), w, encoded.substr(2 * w));
    s.out = test::parse_catalogue(s.bytes);
    return s;
}

// Names in record order show both which entries were inserted and where.
std::vector<std::string> names(const test::ParsedCatalogue& c) {
    std::vector<std::string> out;
    for (const test::ParsedFile& f : c.files) out.push_back(f.name());
    return out;
}

// A disk or subdirectory run that already opens with its ID entry must not get a second one, so
// stamping such a catalogue gives identical bytes.
TEST(Stamp, CatalogueWithIdEntriesIsCopiedUnchanged) {
    for (bool extended : {false, true}) {
        test::GeneratorOptions options;
        options.extended = extended;
        options.disks = 5;
        options.files = 300;
        std::string input = test::generate_catalogue(options);
        Stamped s = stamp(input);
        EXPECT_EQ(s.result.inserted, 0u);
        EXPECT_EQ(s.bytes, input);
    }
}

TEST(Stamp, EntriesGoBeforeEachDiskAndEachSubdirectoryRun) {
    // The member flag is the top bit of the 16-bit disk field, and a member's next field is the
    // record number of its archive.
    const std::uint32_t member = 0x8000;
    test::Bytes b;
    b.header(2, 4, 7)
        .disk("ONE", 1, 1, 4, 2, 1, 'N')
        .disk("TWO", 1, 1, 3, 1, 1, 'N')
        .subdir(0, "Root")
        .subdir(0, "\\A")
        .subdir(0, "\\A\\ONLYSUBS")  // holds only a subdirectory: nothing names it
        .subdir(1, "\\B");
    // Disk 0 starts with an archive and its member; disk 1 with a file in a subdirectory.
    b.record("PACK", "ZIP", 0, 0).record("IN", "TXT", member, 0, "kept comment", "");
    // Two files in a row from one subdirectory form a single run and get one entry between them.
    b.record("F", "DAT", 0, 1).record("G", "DAT", 0, 1);
    // M points at record 5, which is ARC when counting from PACK as 0.
    b.record("H", "DAT", 1, 3).record("ARC", "ARC", 1, 3).record("M", "TXT", 1 | member, 5);
    Stamped s = stamp(b.data);
    ASSERT_TRUE(s.out.ok);
    // One entry each for the root of ONE, \A, the root of TWO and \B. Disk TWO has no file in its
    // root but still gets a root entry.
    EXPECT_EQ(s.result.inserted, 4u);
    EXPECT_EQ(s.out.counts.files, 7u + 4u);
    EXPECT_EQ(names(s.out),
              (std::vector<std::string>{".ID", "PACK.ZIP", "IN.TXT", ".ID", "F.DAT", "G.DAT", ".ID",
                                        ".ID", "H.DAT", "ARC.ARC", "M.TXT"}));
    // Members follow their archives down by the entries inserted before them.
    EXPECT_EQ(s.out.files[2].fields.subdir, 1u);
    // ARC moves from record 5 to 9 because four entries now stand before it, while PACK has one
    // before it and moves from 0 to 1.
    EXPECT_EQ(s.out.files[10].fields.subdir, 9u);
    EXPECT_EQ(s.out.files[2].comment.text, "kept comment");
    // The entries: disk, subdirectory, template fields, no texts.
    const test::ParsedFile& sub = s.out.files[7];
    EXPECT_EQ(sub.fields.disk, 1u);
    EXPECT_EQ(sub.fields.subdir, 3u);
    EXPECT_EQ(sub.fields.size, 0u);
    EXPECT_FALSE(sub.comment.present || sub.category.present);
    // The root entry of disk TWO comes just before the one for \B and names subdirectory 0.
    EXPECT_EQ(s.out.files[6].fields.subdir, 0u);
    // The disks' own counts are not touched.
    EXPECT_EQ(s.out.disks[0].files, 4u);
    EXPECT_EQ(s.out.disks[1].files, 3u);
}

// The dummy record is renamed where it stands, keeping its date, time and both texts, so the disk
// needs no inserted entry and the file count stays 2.
TEST(Stamp, DummyEntryOpeningADiskBecomesItsRootEntry) {
    test::Bytes b;
    b.header(1, 1, 2).disk("OLD", 1, 1, 1, 0, 1, '?').subdir(0, "Root");
    b.file("DUMMY_EN", "TRY", 0x1234, 0x5678, 0, 0, 0).text("disk comment").text("disk category");
    b.record("A", "B", 0, 0);
    Stamped s = stamp(b.data);
    ASSERT_TRUE(s.out.ok);
    EXPECT_EQ(s.result.inserted, 0u);
    ASSERT_EQ(s.out.files.size(), 2u);
    const test::ParsedFile& root = s.out.files[0];
    EXPECT_EQ(root.name(), ".ID");
    EXPECT_EQ(root.fields.date, 0x1234);
    EXPECT_EQ(root.fields.time, 0x5678);
    EXPECT_EQ(root.comment.text, "disk comment");
    EXPECT_EQ(root.category.text, "disk category");
}

TEST(Stamp, ManyInsertionsRaiseOnlyTheHeaderCount) {
    for (bool extended : {false, true}) {
        test::GeneratorOptions options;
        options.extended = extended;
        // Without ID entries in the input, every run needs an insertion, which makes the shift of
        // the archive links grow through the file.
        options.id_entries = false;
        options.disks = 100;
        options.subdirs_per_disk = 2;
        options.files = 3000;
        std::string input = test::generate_catalogue(options);
        test::ParsedCatalogue in = test::parse_catalogue(input);
        Stamped s = stamp(input);
        ASSERT_TRUE(s.out.ok);
        EXPECT_EQ(s.result.inserted, 300u);  // a root and two subdirectories per disk
        EXPECT_EQ(s.out.counts.files, in.counts.files + 300);
        for (std::size_t i = 0; i < in.disks.size(); ++i) {
            EXPECT_EQ(s.out.disks[i].files, in.disks[i].files);
        }
        // Every member still points at an archive of its own disk.
        for (std::size_t k = 0; k < s.out.files.size(); ++k) {
            const FileFields& f = s.out.files[k].fields;
            if (!f.member) continue;
            // A link raised by too little or too much would mostly land on some other record, so
            // finding a ZIP there shows that the shift was right. The std::string makes the
            // comparison go by content, not by pointer.
            EXPECT_EQ(s.out.files[f.subdir].fields.extension, std::string("ZIP")) << k;
        }
    }
}

TEST(Stamp, ReadAndWriteFailuresAreReported) {
    test::GeneratorOptions options;
    options.id_entries = false;
    std::string input = test::generate_catalogue(options);
    // Two missing bytes at the end leave the header whole, so the input opens normally and the
    // copy fails at the last record.
    test::OpenedBytes cut(input.substr(0, input.size() - 2));
    std::string bytes;
    LineWriter writer = test::string_writer(bytes);
    CatalogueWriter out(writer, cut.reader.variant);
    EXPECT_TRUE(stamp_stream(cut.reader, cut.counts, out).read_failed);

    // The first reader has been used up by the failed copy, so the write failure needs one opened
    // afresh.
    test::OpenedBytes whole(input);
    std::string few;
    // The limit of 200 makes the writer fail while the input itself is complete.
    LineWriter full = test::string_writer(few, 200);
    CatalogueWriter small(full, whole.reader.variant);
    EXPECT_TRUE(stamp_stream(whole.reader, whole.counts, small).write_failed);
}

}  // namespace
}  // namespace dkv
