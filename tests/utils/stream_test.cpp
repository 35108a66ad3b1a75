// The catalogue-file stream: headers, records and marked lines of both variants, read from
// files laid out byte by byte and written back to the same bytes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "catalog/catalogue_stream.h"
#include "support/catalogue_bytes.h"
#include "support/catalogue_generator.h"
#include "support/string_streams.h"

namespace dkv {
namespace {

// The same tests run over both variants, which differ in their magic line and in the width of
// their numbers.
struct VariantCase {
    const char* name;
    bool extended;
};
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class StreamVariant : public ::testing::TestWithParam<VariantCase> {};

// One disk, "Root" and one subdirectory, an archive with a member, a file with both texts.
std::string sample(bool extended) {
    test::Bytes b;
    // The variant has to be set before the first field is added, since it decides how wide the
    // fields are laid out.
    b.extended = extended;
    // The member flag is the top bit of the disk field, whose width is 32 bits in the extended
    // variant and 16 in the standard one. README's 0 after it is the record number of the ZIP
    // before it, not a subdirectory.
    std::uint32_t member = extended ? 0x80000000u : 0x8000u;
    b.header(1, 2, 3)
        .disk("WORK", 1457664, 1000, 3, 1, 0x5A21, 'Y')
        .subdir(0, "Root")
        .subdir(0, "\\UTIL")
        .record("ARC", "ZIP", 0, 1)
        .record("README", "TXT", member, 0, "read me", "")
        .record("NOTES", "DOC", 0, 0, "a comment", "a category");
    return b.data;
}

TEST_P(StreamVariant, ReadsEveryRecordAndWritesTheSameBytes) {
    const std::string bytes = sample(GetParam().extended);
    LineReader lines = test::string_reader(bytes);
    CatalogueReader in(lines);
    MagicKind kind;
    std::string version;
    CatalogueCounts counts;
    // The magic line comes first because it tells the variant, and the width of the counts depends
    // on that.
    ASSERT_TRUE(in.read_magic(kind));
    EXPECT_EQ(kind, GetParam().extended ? MagicKind::extended : MagicKind::standard);
    ASSERT_TRUE(in.read_version(version));
    EXPECT_EQ(version, "5.23");
    ASSERT_TRUE(in.read_counts(counts));
    EXPECT_EQ(counts.disks, 1u);
    EXPECT_EQ(counts.subdirs, 2u);
    EXPECT_EQ(counts.files, 3u);

    std::string written;
    LineWriter writer = test::string_writer(written);
    // The writer takes the variant from the reader, so it can't be made until the magic line has
    // been read.
    CatalogueWriter out(writer, in.variant);
    ASSERT_TRUE(out.write_header(counts, version));
    DiskFields disk;
    ASSERT_TRUE(in.read_disk(disk));
    // Disk names come back with their blank padding to 11 characters.
    EXPECT_STREQ(disk.name, "WORK       ");
    EXPECT_EQ(disk.files, 3u);
    EXPECT_EQ(disk.bootable, 'Y');
    ASSERT_TRUE(out.write_disk(disk));
    SubdirEntry entry;
    // Both entries are read into the same variable, so the check after the loop sees the second
    // one. "Root" is counted like other subdirectories.
    for (int j = 0; j < 2; ++j) {
        ASSERT_TRUE(in.read_subdir(entry));
        ASSERT_TRUE(out.write_subdir(entry.disk, entry.name));
    }
    EXPECT_EQ(entry.name, "\\UTIL");
    FileFields file;
    MarkedLine comment, category;
    for (int k = 0; k < 3; ++k) {
        // A file record is followed by exactly two marked lines, comment then category; an absent
        // text still has its marker and must be read to stay in step.
        ASSERT_TRUE(in.read_file(file));
        ASSERT_TRUE(in.read_marked(comment));
        ASSERT_TRUE(in.read_marked(category));
        // Record 1 is the archive member: the flag must be taken out of the disk number, leaving
        // disk 0. Its empty category is stored as absent.
        if (k == 1) {
            EXPECT_TRUE(file.member);
            EXPECT_EQ(file.disk, 0u);
            EXPECT_EQ(comment.text, "read me");
            EXPECT_FALSE(category.present);
        }
        ASSERT_TRUE(out.write_file(file) && out.write_marked(comment) &&
                    out.write_marked(category));
    }
    EXPECT_EQ(category.text, "a category");
    EXPECT_FALSE(in.read_marked(comment));  // nothing after the last record
    // The writer may still hold bytes back, so it is flushed before the result is compared.
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(written, bytes);
}

TEST_P(StreamVariant, GeneratedCatalogueReadsToItsEnd) {
    test::GeneratorOptions options;
    options.extended = GetParam().extended;
    options.disks = 7;
    options.files = 500;
    test::OpenedBytes opened(test::generate_catalogue(options));
    CatalogueReader& in = opened.reader;
    EXPECT_EQ(opened.counts.disks, 7u);
    // 7 disks with two subdirectories each, plus "Root", make 15.
    EXPECT_EQ(opened.counts.subdirs, 15u);
    EXPECT_EQ(opened.counts.files, 500u);
    DiskFields disk;
    for (std::uint32_t i = 0; i < opened.counts.disks; ++i) ASSERT_TRUE(in.read_disk(disk));
    // The variable holds the last of the seven disks; its ten-character name gets one blank.
    EXPECT_STREQ(disk.name, "DISK000007 ");
    SubdirEntry entry;
    for (std::uint32_t j = 0; j < opened.counts.subdirs; ++j) ASSERT_TRUE(in.read_subdir(entry));
    FileFields file;
    MarkedLine line;
    std::uint32_t last_disk = 0;
    for (std::uint32_t k = 0; k < opened.counts.files; ++k) {
        ASSERT_TRUE(in.read_file(file) && in.read_marked(line) && in.read_marked(line)) << k;
        // Files are grouped by disk in ascending order, so the disk number may stay or rise but
        // not fall. The last file belongs to disk 6, the seventh.
        EXPECT_GE(file.disk, last_disk);
        last_disk = file.disk;
    }
    EXPECT_EQ(last_disk, 6u);
    EXPECT_FALSE(in.read_marked(line));
}

INSTANTIATE_TEST_SUITE_P(Variants, StreamVariant,
                         ::testing::Values(VariantCase{"standard", false},
                                           VariantCase{"extended", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Stream, OverlongLinesKeepTheirLimitAndTheNextRecordStillReads) {
    std::string long_comment(1500, 'x');
    std::string long_version = "5.23 with a long tail";
    test::Bytes b;
    // The version line is longer than the six characters kept. Its tail has to be skipped up to
    // the line end, or the counts 0, 1, 0 would be read from the middle of the text.
    b.line("DSKVAULT").line(long_version).word(0).word(1).word(0);
    // The C marks a text of 1500 characters; the final blank is a marker with no line behind it.
    b.raw("C").line(long_comment).raw(" ");
    LineReader lines = test::string_reader(b.data);
    CatalogueReader in(lines);
    MagicKind kind;
    std::string version;
    CatalogueCounts counts;
    ASSERT_TRUE(in.read_magic(kind) && in.read_version(version) && in.read_counts(counts));
    EXPECT_EQ(version, "5.23 w");
    EXPECT_EQ(counts.subdirs, 1u);
    MarkedLine comment, category;
    ASSERT_TRUE(in.read_marked(comment));
    EXPECT_EQ(comment.text, std::string(kMarkedLineChars, 'x'));
    // Reading the blank marker as absent shows that the rest of the long comment was skipped and
    // not taken for the next marker.
    ASSERT_TRUE(in.read_marked(category));
    EXPECT_FALSE(category.present);
}

// X stands for an arbitrary marker: its text runs to the line end. For the blank the reader takes
// the marker alone, without needing a line.
TEST(Stream, AnyMarkerButABlankIsFollowedByALine) {
    LineReader lines = test::string_reader("Xtext\n \n");
    CatalogueReader in(lines);
    MarkedLine line;
    ASSERT_TRUE(in.read_marked(line));
    EXPECT_TRUE(line.present);
    EXPECT_EQ(line.text, "text");
    ASSERT_TRUE(in.read_marked(line));
    EXPECT_FALSE(line.present);
}

TEST(Stream, ShortInputsFailWithoutReadingPastTheEnd) {
    const std::string whole = sample(true);
    // Every cut inside the records: the reader reports the failure at or before the cut.
    for (std::size_t cut = 9; cut < whole.size(); ++cut) {
        test::OpenedBytes opened(whole.substr(0, cut));
        CatalogueReader& in = opened.reader;
        DiskFields disk;
        SubdirEntry entry;
        FileFields file;
        MarkedLine line;
        // The && chain stops at the first failed read, and the loop doesn't start after one, so a
        // later read can't hide it.
        bool ok = in.read_disk(disk) && in.read_subdir(entry) && in.read_subdir(entry);
        for (int k = 0; ok && k < 3; ++k) {
            ok = in.read_file(file) && in.read_marked(line) && in.read_marked(line);
        }
        EXPECT_FALSE(ok) << "cut at " << cut;
    }
}

TEST(Stream, CountsAreEncodedInTheVariantsWidth) {
    // 0x10004 needs more than 16 bits: the standard variant keeps the low half, bytes 4 and 0,
    // while the extended one writes 4, 0, 1, 0 with the low byte first.
    CatalogueCounts counts{2, 3, 0x10004};
    // The length is given because the bytes contain zeros, at which a plain string literal would
    // end.
    EXPECT_EQ(encode_counts(counts, CatalogueVariant::standard), std::string("\2\0\3\0\4\0", 6));
    EXPECT_EQ(encode_counts(counts, CatalogueVariant::extended),
              std::string("\2\0\0\0\3\0\0\0\4\0\1\0", 12));
    // The magic line takes 8 + 1 bytes and "5.23" with its line end 5, so the counts start at 14.
    EXPECT_EQ(counts_offset("5.23"), 14u);
}

}  // namespace
}  // namespace dkv
