// The reader entry points end to end: DOS files on a mapped drive, records in the catalogue,
// the question, and the messages.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "byte_builder.h"
#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/readers/readers.h"
#include "platform/drive.h"
#include "platform/memory.h"
#include "support/state_reset.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty catalogue and a temporary folder mounted as drive 2, which is C:. A
// test puts a file there, commits its record with `add_file`, calls a reader as the directory
// search would, and then looks at the records, the messages and the screen.
class ReaderGlue : public ::testing::Test {
protected:
    TempDir folder;

    void SetUp() override {
        test::reset_all_state();
        settings.max_files = 100;
        ASSERT_TRUE(allocate_catalogue());
        init_root_subdir();
        catalogue.disk_count = 3;  // the disk being indexed
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its drive.
        ASSERT_EQ(drive_mount(2, folder.path().string()), 0);
    }

    void TearDown() override {
        // Runs before `folder` is destroyed, so C: is released while its directory still exists.
        drives_reset();
        memory_reset();
        reset_catalogue();
    }

    // The messages shown, each as [text] when it waited for a key and <text> when not.
    static std::string messages() {
        std::string out;
        for (const ShownMessage& m : recorded_messages())
            out += (waited(m) ? "[" : "<") + m.text + "]";
        return out;
    }
    // Nothing shown and nothing written.
    static void expect_silent() {
        // Both are checked because readers report in two ways: some errors are messages, others
        // are written straight to the screen.
        EXPECT_EQ(messages(), "");
        EXPECT_EQ(screen_text(), "");
    }

    // Copies a fixture onto C: and commits its own record, as the directory search does.
    std::uint16_t add_file(const fs::path& from, const std::string& dos_name) {
        if (!from.empty())
            fs::copy_file(from, folder / dos_name, fs::copy_options::overwrite_existing);
        // The slot at `file_count` is the next free one. Filling it changes nothing in the count
        // until `commit_file` accepts it, after which the record is the last one and its index
        // `file_count` - 1. With an empty `from` nothing is copied, so the name can stand for a
        // file written earlier, one in a disk image, or one that is missing.
        FileRecord& record = catalogue.files[catalogue.file_count];
        record = FileRecord{};
        std::string name = dos_name.substr(0, dos_name.find('.'));
        // `strncpy` adds no terminator when the name fills all eight characters, as COMMENTS does;
        // the record was cleared just above.
        std::strncpy(record.name, name.c_str(), 8);
        std::strncpy(record.extension, dos_name.substr(dos_name.find('.') + 1).c_str(), 3);
        record.disk = catalogue.disk_count;
        EXPECT_EQ(commit_file(), 0);
        return static_cast<std::uint16_t>(catalogue.file_count - 1);
    }

    const FileRecord& file(std::uint16_t index) { return catalogue.files[index]; }
};

// The archive's own record must be committed first: members are appended behind it, and each keeps
// its index in `subdir`. The disk number 3 is combined with the member flag.
TEST_F(ReaderGlue, ZipMembersAndCommentsFollowTheArchiveRecord) {
    settings.extract_comments = 1;
    const auto archive = add_file(fixture_path("archives/comments.zip"), "COMMENTS.ZIP");
    // The reader takes the directory from the search pattern and puts the file name in place of
    // the *.* part. The last argument 1 records members, 2 takes only the archive comment.
    EXPECT_EQ(zipadd("C:\\*.*", "COMMENTS.ZIP", 1), 0);
    expect_silent();
    ASSERT_EQ(catalogue.file_count, archive + 3);
    EXPECT_STREQ(file(archive + 1).name, "HELLO");
    EXPECT_STREQ(file(archive + 1).extension, "TXT");
    EXPECT_EQ(file(archive + 1).size, 13u);
    EXPECT_EQ(file(archive + 1).disk, 3 | kArchiveMember);
    EXPECT_EQ(file(archive + 1).subdir, archive);
    EXPECT_EQ(file(archive + 1).comment, "first file comment");
    // Comments pass through the blank rule, so longer runs come out as two blanks.
    EXPECT_EQ(file(archive + 2).comment, "spaced  out  comment");
    EXPECT_TRUE(file(archive + 1).category.empty());
    EXPECT_EQ(file(archive).comment, "The archive comment");
}

TEST_F(ReaderGlue, OnlyCommentsAndCommentsOff) {
    settings.extract_comments = 1;
    const auto archive = add_file(fixture_path("archives/comments.zip"), "COMMENTS.ZIP");
    // No member is recorded, yet the archive comment still reaches the archive's record.
    zipadd("C:\\*.*", "COMMENTS.ZIP", 2);
    EXPECT_EQ(catalogue.file_count, archive + 1);
    EXPECT_EQ(file(archive).comment, "The archive comment");

    settings.extract_comments = 0;
    // The file is still on C: from the first half, so only a new record is added. With comments
    // off the two members are recorded but neither they nor the archive get a text.
    const auto second = add_file({}, "COMMENTS.ZIP");
    zipadd("C:\\*.*", "COMMENTS.ZIP", 1);
    EXPECT_EQ(catalogue.file_count, second + 3);
    EXPECT_TRUE(file(second).comment.empty());
    EXPECT_TRUE(file(second + 1).comment.empty());
}

// Every member the archive lists is a record, directory entries with the empty name their path
// leaves; a comment by member number lands on that member, not on the one after a nameless one.
TEST_F(ReaderGlue, DirectoryEntriesAreMembersWithEmptyNames) {
    const auto zip = add_file(fixture_path("archives/paths.zip"), "PATHS.ZIP");
    EXPECT_EQ(zipadd("C:\\*.*", "PATHS.ZIP", 1), 0);
    std::vector<std::string> names;
    // Name and extension are joined with a dot, so an entry with both empty shows up as a lone
    // ".".
    for (std::uint16_t i = zip + 1; i < catalogue.file_count; ++i)
        names.push_back(std::string(file(i).name) + "." + file(i).extension);
    EXPECT_EQ(names, (std::vector<std::string>{"HELLO.TXT", "README.DOC", "RANDOM.BIN", ".",
                                               "NOTE.TXT", ".", "X.DAT"}));
    EXPECT_EQ(file(zip + 4).size, 0u);
    EXPECT_EQ(file(zip + 4).disk, 3 | kArchiveMember);
    EXPECT_EQ(file(zip + 4).subdir, zip);

    settings.extract_comments = 1;
    Bytes arc;
    // Three entries with one data byte each, the middle one without a name. It still takes number
    // 2, so the comment for number 3 belongs to C.TXT.
    for (const char* name : {"A.TXT", "", "C.TXT"}) {
        arc.u8(0x1A).u8(2).field(name, 13).le32(1).le16(0).le16(0).le16(0).le32(1).zeros(1);
    }
    arc.u8(0x1A).u8(0);
    arc.u8(0xFE).u8(1).le16(2).le32(8).text("nameless");
    arc.u8(0xFE).u8(1).le16(3).le32(5).text("third");
    arc.u8(0xFE).u8(0).le16(0).le32(0);
    ASSERT_TRUE(write_file(folder / "DIRS.ARC", arc.data));
    const auto archive = add_file({}, "DIRS.ARC");
    EXPECT_EQ(arcadd("C:\\*.*", "DIRS.ARC", 1), 0);
    // The archive and three members, the nameless one included.
    ASSERT_EQ(catalogue.file_count, archive + 4);
    EXPECT_STREQ(file(archive + 2).name, "");
    EXPECT_EQ(file(archive + 2).comment, "nameless");
    EXPECT_STREQ(file(archive + 3).name, "C");
    EXPECT_EQ(file(archive + 3).comment, "third");
}

// The answer is echoed behind the question. After "n" the archive's record stays the last one,
// which lets the second call add its members right behind it.
TEST_F(ReaderGlue, QuestionAnsweredNoLeavesAPlainFile) {
    settings.ask_before_extracting = 1;
    queue_keys("n");
    const auto archive = add_file(fixture_path("archives/paths.zip"), "PATHS.ZIP");
    zipadd("C:\\*.*", "PATHS.ZIP", 1);
    EXPECT_EQ(screen_line(0), "Extract file/comment info from PATHS.ZIP? N");
    EXPECT_EQ(catalogue.file_count, archive + 1);

    reset_console_for_test();
    queue_keys("<Enter>");  // Y is the default
    zipadd("C:\\*.*", "PATHS.ZIP", 1);
    EXPECT_EQ(screen_line(0), "Extract file/comment info from PATHS.ZIP? Y");
    EXPECT_EQ(catalogue.file_count, archive + 8);
    EXPECT_EQ(messages(), "");
    // Enter was consumed, and no second question took or awaited a key.
    EXPECT_EQ(queued_key_count(), 0u);
}

// The broken files are written first; the MISSING names are left out on purpose to get the open
// errors.
TEST_F(ReaderGlue, Messages) {
    write_file(folder / "BAD.ZIP", "PK\x03\x04 not much of an archive");
    write_file(folder / "BAD.LBR", std::string(32, '\x01'));
    write_file(folder / "BAD.GIF", "GIF89a");
    // The byte at offset 20, where the level stands, is 7, which selects the message about the
    // header format instead of the one about corruption.
    write_file(folder / "LEVEL.LZH",
               std::string("\x16\x00-lh0-\0\0\0\0\0\0\0\0\0\0\0\0\x20\x07\x01X", 24) + "\0");
    for (const char* name :
         {"BAD.ARC", "BAD.A01", "BAD.ZOO", "BAD.LZH", "BAD.HYP", "BAD.BMP", "BAD.PCX", "BAD.TIF"}) {
        write_file(folder / name, std::string(64, 'x'));
    }
    // A valid directory entry that claims one sector, with nothing after its 32 bytes. The library
    // is recognized and the reading then fails, which has its own message.
    write_file(folder / "SHORT.LBR",
               std::string("\0           \0\0\x01\0", 16) + std::string(16, '\0'));
    // What a reader writes, as a string: \v breaks the line unless the cursor is in column 0; a
    // message is [text]. Each case starts with the cursor after an "x" and ends with a "y".
    struct Case {
        ReaderFunction reader;
        const char* name;
        const char* output;
    } cases[] = {
        {zipadd, "MISSING.ZIP", "Unable to open C:\\MISSING.ZIP\n"},
        {zipadd, "BAD.ZIP", "\vC:\\BAD.ZIP is corrupted or not a ZIP archive\n"},
        {lbradd, "MISSING.LBR", "[Unable to open C:\\MISSING.LBR]"},
        {lbradd, "BAD.LBR", "\vC:\\BAD.LBR is not a valid Novosielski .LBR file\n"},
        {gifadd, "BAD.GIF", "\vC:\\BAD.GIF is corrupted or not a GIF image\n"},
        {lzhadd, "LEVEL.LZH", "C:\\LEVEL.LZH header format not recognized or not an LZH archive\n"},
        {lbradd, "SHORT.LBR", "Error reading C:\\SHORT.LBR\n"},
        {arcadd, "BAD.ARC", "\vC:\\BAD.ARC is corrupted or not an ARC archive\n"},
        {arjadd, "BAD.A01", "\vC:\\BAD.A01 is corrupted or not an ARJ archive\n"},
        {zooadd, "BAD.ZOO", "\vC:\\BAD.ZOO is corrupted or not a ZOO archive\n"},
        {lzhadd, "BAD.LZH", "\vC:\\BAD.LZH is corrupted or not an LZH archive\n"},
        {hypadd, "BAD.HYP", "\vC:\\BAD.HYP is corrupted or not a HYPER archive\n"},
        {bmpadd, "BAD.BMP", "\vC:\\BAD.BMP is corrupted or not a WIN-3 or OS/2 BMP image\n"},
        {pcxadd, "BAD.PCX", "\vC:\\BAD.PCX is corrupted or not a PCX image\n"},
        {tifadd, "BAD.TIF", "\vC:\\BAD.TIF is corrupted or not a TIF image\n"},
    };
    for (const Case& c : cases) {
        reset_console_for_test();
        scr_puts("x", 1);
        // Copies nothing: the files were written above, or are meant to be missing.
        add_file({}, c.name);
        c.reader("C:\\*.*", c.name, 1);
        scr_puts("y", 1);
        const std::string output = c.output;
        // For a message only the list of messages is compared; the screen check below does not
        // apply.
        if (output.front() == '[') {
            EXPECT_EQ(messages(), output) << c.name;
            continue;
        }
        std::string expected = "x" + output + "y";
        // BAD.ZIP is expected as "x", a line break, the text, a line break and "y". LEVEL.LZH has
        // no \v, so its text follows the "x" on the same line.
        if (expected[1] == '\v') expected[1] = '\n';  // the cursor is not in column 0
        EXPECT_EQ(messages(), "") << c.name;
        EXPECT_EQ(screen_text(), expected) << c.name;
    }
}

// The ARJ reader leaves a file with the extension ARC alone, without an error or any output, but
// accepts a numbered volume such as A02.
TEST_F(ReaderGlue, ArjRowIgnoresOtherExtensionsAndReadsVolumes) {
    const auto arc = add_file(fixture_path("archives/methods.arc"), "METHODS.ARC");
    EXPECT_EQ(arjadd("C:\\*.*", "METHODS.ARC", 1), 0);
    EXPECT_EQ(catalogue.file_count, arc + 1);
    expect_silent();
    const auto volume = add_file(fixture_path("archives/volume.a02"), "VOLUME.A02");
    EXPECT_EQ(arjadd("C:\\*.*", "VOLUME.A02", 1), 0);
    ASSERT_EQ(catalogue.file_count, volume + 3);
    EXPECT_STREQ(file(volume + 1).name, "BIG");
    EXPECT_STREQ(file(volume + 2).name, "README");
}

TEST_F(ReaderGlue, LimitStopsTheReaderAndIndexing) {
    catalogue.max_files = 4;  // a file, the archive, two members, then the limit
    add_file({}, "X.TXT");
    const auto archive = add_file(fixture_path("archives/paths.zip"), "PATHS.ZIP");
    zipadd("C:\\*.*", "PATHS.ZIP", 1);
    EXPECT_TRUE(catalogue.abort_indexing);
    // X.TXT has index 0 and the archive 1, so the count stands at 3 when the reader stops.
    EXPECT_EQ(catalogue.file_count, archive + 2);
    EXPECT_EQ(messages(), "[Reached limit of 4 files]");
}

// 1000 free bytes are too few from the start. The first member is recorded before memory is
// tested, so it stays.
TEST_F(ReaderGlue, LowMemoryEndsTheReaderAfterOneMember) {
    set_free_memory_source([]() -> std::uint64_t { return 1000; });
    const auto archive = add_file(fixture_path("archives/paths.zip"), "PATHS.ZIP");
    zipadd("C:\\*.*", "PATHS.ZIP", 1);
    EXPECT_EQ(catalogue.file_count, archive + 2);
    EXPECT_EQ(messages(), "[Almost out of memory, directory partially processed]");
}

TEST_F(ReaderGlue, MemoryIsAskedForAgainBeforeItCouldRunOut) {
    // 4096 + 2 * 2048 free at the first header: the next two need not ask, the fourth (SUB/,
    // recorded before its test) does.
    static int asked;
    // Static so that the lambda can count without a capture, and set back here because it keeps
    // its value if the test is repeated.
    asked = 0;
    set_free_memory_source([]() -> std::uint64_t { return ++asked == 1 ? 4096 + 2 * 2048 : 100; });
    const auto archive = add_file(fixture_path("archives/paths.zip"), "PATHS.ZIP");
    zipadd("C:\\*.*", "PATHS.ZIP", 1);
    EXPECT_EQ(asked, 2);
    // The archive and four members; the fourth is kept although the second answer, 100 bytes, ends
    // the reader.
    EXPECT_EQ(catalogue.file_count, archive + 5);
    EXPECT_EQ(messages(), "[Almost out of memory, directory partially processed]");
}

// The description goes into the category and overwrites what was there. A picture has no members,
// so no record is added.
TEST_F(ReaderGlue, PictureDescriptionReplacesTheAutoCategory) {
    const auto picture = add_file(fixture_path("pictures/win8.bmp"), "WIN8.BMP");
    catalogue.files[picture].category = "auto";
    EXPECT_EQ(bmpadd("C:\\*.*", "WIN8.BMP", 1), 0);
    EXPECT_EQ(file(picture).category, "40x30x256");
    EXPECT_EQ(catalogue.file_count, picture + 1);
}

// Four members follow the library's record.
TEST_F(ReaderGlue, LbrNamesAsStored) {
    const auto library = add_file(corpus_path("sample.lbr"), "SAMPLE.LBR");
    lbradd("C:\\*.*", "SAMPLE.LBR", 1);
    ASSERT_EQ(catalogue.file_count, library + 5);
    EXPECT_STREQ(file(library + 2).name, "README");
    EXPECT_STREQ(file(library + 2).extension, "DOC");
}

TEST_F(ReaderGlue, HyperMembers) {
    const auto archive = add_file(fixture_path("archives/sample.hyp"), "SAMPLE.HYP");
    EXPECT_EQ(hypadd("C:\\*.*", "SAMPLE.HYP", 1), 0);
    expect_silent();
    ASSERT_EQ(catalogue.file_count, archive + 4);
    EXPECT_STREQ(file(archive + 2).name, "NOTE");
    EXPECT_EQ(file(archive + 3).size, 12692u);
    // The packed DOS date of 1991-03-15: 11 * 512 + 3 * 32 + 15 = 5743.
    EXPECT_EQ(file(archive + 1).date, (1991 - 1980) * 512 + 3 * 32 + 15);
}

// Drive 0 is A:, mounted from an image file instead of a folder. The archive lies in the ARC
// directory inside the image, so nothing is copied to C:. The seven members are as many as
// PATHS.ZIP gives when read from a folder.
TEST_F(ReaderGlue, ReadsInsideAFatImage) {
    const fs::path image = fixture_path("archives/floppy.img");
    ASSERT_TRUE(fs::exists(image));
    ASSERT_EQ(drive_mount(0, image.string()), 0);
    const auto archive = add_file({}, "PATHS.ZIP");
    EXPECT_EQ(zipadd("A:\\ARC\\*.*", "PATHS.ZIP", 1), 0);
    expect_silent();
    EXPECT_EQ(catalogue.file_count, archive + 8);
}

}  // namespace
}  // namespace dkv::test
