// The file viewer on a text file inside a FAT image: pages, line cleaning, Home, end of file, and
// the refusals (an archive member, the wrong disk, a file gone, a drive not ready).
#include "indexing/file_viewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/settings.h"
#include "indexing/indexing_fixture.h"
#include "platform/keys.h"
#include "platform/terminal_screen.h"
#include "support/shell.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

// Screens captured at each <dump> in a key string. The hook takes no arguments, so they are
// gathered outside the fixture, and SetUp must empty them between tests.
std::vector<std::vector<std::string>> pages;
void take_page() { pages.push_back(screen_lines()); }

// Puts a floppy image in drive A and a matching catalogue beside it, written by hand rather than
// indexed, so that a test can make the two disagree.
class FileViewer : public IndexingTest {
protected:
    void SetUp() override {
        IndexingTest::SetUp();
        pages.clear();
        key_input.on_dump = take_page;
        // At 79 columns the 200 characters break into 79, 79 and 42. The whole text comes to 3 + 1
        // + 1 + 12 + 1 = 18 screen lines, exactly two pages of nine; changing it moves the rows
        // the tests expect.
        std::string text = std::string(200, 'x') + "\r\n";  // three screen lines
        text += std::string(79, 'y') + "\r\n";              // one, its line end no second
        text += " \tA\t\tB\r\n";
        for (int i = 1; i <= 12; ++i) text += "line " + std::to_string(i) + "\r\n";
        text += "last, no line end";
        ASSERT_TRUE(write_file(scratch / "long.txt", text));
        std::string binary;
        // 7 shares no factor with 256, so each run of 256 bytes holds every byte value once,
        // control codes included.
        for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 7);
        ASSERT_TRUE(write_file(scratch / "bin.dat", binary));
        const std::string img = (scratch / "texts.img").string();
        // The steps depend on each other: the image must exist before DOCS is made in it, and DOCS
        // before LONG.TXT is copied there.
        command_output("mkfs.fat -C -n TEXTS " + shell_quoted(img) +
                       " 1440 >/dev/null 2>&1 && "
                       "mmd -i " +
                       shell_quoted(img) +
                       " ::DOCS && "
                       "mcopy -i " +
                       shell_quoted(img) + " " + shell_quoted((scratch / "long.txt").string()) +
                       " ::DOCS/LONG.TXT && "
                       "mcopy -i " +
                       shell_quoted(img) + " " + shell_quoted((scratch / "bin.dat").string()) +
                       " ::BIN.DAT");
        mount_path('A', scratch / "texts.img");
        settings.index_drive1.set_letter('A');
        // Padded with blanks to 11 characters, the form in which the label on the disk is
        // compared.
        add_disk("TEXTS      ");
        // The tests rely on this order: LONG.TXT is record 0 and BIN.DAT record 1. Directory 0 is
        // the root, so \DOCS becomes 1.
        add_file("LONG", "TXT", add_subdir("\\DOCS"));
        add_file("BIN", "DAT", 0);
    }
    void TearDown() override {
        key_input.on_dump = nullptr;
        IndexingTest::TearDown();
    }
    void add_disk(const char* name) {
        std::strcpy(catalogue.disks[catalogue.disk_count++].name, name);
    }
    uint16_t add_subdir(const std::string& name) {
        catalogue.subdirs[catalogue.subdir_count] = SubdirRecord{0, name};
        return catalogue.subdir_count++;
    }
    uint16_t add_file(const char* name, const char* extension, uint16_t subdir) {
        FileRecord& f = catalogue.files[catalogue.file_count];
        f = FileRecord{};
        std::strcpy(f.name, name);
        std::strcpy(f.extension, extension);
        f.subdir = subdir;
        return catalogue.file_count++;
    }
    // Runs the viewer on a prepared key string and returns its result: 0 after viewing, 1 after a
    // refusal. The queue must end up empty, so a key string with one key too many fails the test.
    int view(uint16_t index, const std::string& keys) {
        EXPECT_TRUE(queue_keys(keys));
        const int result = view_file(index);
        EXPECT_EQ(queued_key_count(), 0u);
        return result;
    }
};

TEST_F(FileViewer, PagesOfNineLinesCleanedFromRow14) {
    EXPECT_EQ(view(0, "<dump> <dump><F10>"), 0);
    ASSERT_EQ(pages.size(), 2u);
    const auto& first = pages[0];
    EXPECT_EQ(first[14], std::string(79, 'x'));
    EXPECT_EQ(first[15], std::string(79, 'x'));
    EXPECT_EQ(first[16], std::string(42, 'x'));
    EXPECT_EQ(first[17], std::string(79, 'y'));
    EXPECT_EQ(first[18], "A  B");  // leading blank and tab dropped, two tabs two blanks
    EXPECT_EQ(first[19], "line 1");
    EXPECT_EQ(first[22], "line 4");  // nine lines a page on 25 rows
    EXPECT_EQ(first[23], "");
    EXPECT_EQ(first[24], "          HOME for top-of-file, F10 to return, any other to continue");
    // The last page ends with a line without a line end, then the end-of-file notice.
    EXPECT_EQ(pages[1][14], "line 5");
    EXPECT_EQ(pages[1][21], "line 12");
    EXPECT_EQ(pages[1][22], "last, no line end");
    EXPECT_EQ(pages[1][23], "");
    EXPECT_EQ(pages[1][24], "At end-of-file, HOME for top-of-file or F10 to return");
}

TEST_F(FileViewer, AtTheEndOnlyF10AndHomeCountAndHomeStartsAgain) {
    // Only the difference is compared, so bells counted earlier do not matter.
    const int bells = video.bells;
    EXPECT_EQ(view(0, "  x<Enter><Home><dump><F10>"), 0);
    EXPECT_EQ(video.bells - bells, 3);  // the second space, x and Enter at the end of the file
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0][14], std::string(79, 'x'));
    // The prompt offers to continue again, which shows that Home also left the end-of-file state.
    EXPECT_EQ(pages[0][24], "          HOME for top-of-file, F10 to return, any other to continue");
}

TEST_F(FileViewer, BinaryFileGivesACleanDisplay) {
    EXPECT_EQ(view(1, "<dump><F10>"), 0);
    ASSERT_EQ(pages.size(), 1u);
    for (int row = 14; row <= 22; ++row)
        for (unsigned char c : pages[0][static_cast<std::size_t>(row)])
            EXPECT_TRUE(c >= 0x20 && c != 0x7F && c != 0xFF && (c < 0xB0 || c > 0xDF)) << int(c);
}

TEST_F(FileViewer, TenMegabytesOnAHostFolderShowItsFirstPageAtOnce) {
    const auto dir = scratch / "host";
    std::filesystem::create_directories(dir);
    std::string big;
    big.reserve(10u << 20);
    while (big.size() < (10u << 20)) big += "0123456789 abcdefghij\n";
    ASSERT_TRUE(write_file(dir / "BIG.TXT", big));
    mount_path('A', dir);  // a folder has no label: any disk is taken
    // Directory 0, because the file lies directly in the mounted folder.
    const uint16_t index = add_file("BIG", "TXT", 0);
    EXPECT_EQ(view(index, "<dump><Home><F10>"), 0);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0][14], "0123456789 abcdefghij");
    EXPECT_EQ(pages[0][22], "0123456789 abcdefghij");
}

TEST_F(FileViewer, ArchiveMemberIsRefused) {
    // The flag shares the field with the disk number, so it is added with OR to keep the number.
    catalogue.files[0].disk |= kArchiveMember;
    EXPECT_EQ(view(0, " "), 1);
    EXPECT_EQ(screen_line(24),
              "Sorry, viewing member of archive members not implemented - hit any key");
}

TEST_F(FileViewer, WrongDiskSaysWhatLabelIsThere) {
    // Renames the catalogue's disk while the image keeps its label. The message shows that label
    // with its padding, hence the run of blanks before the dash.
    std::strcpy(catalogue.disks[0].name, "OTHER      ");
    EXPECT_EQ(view(0, " "), 1);
    EXPECT_EQ(screen_line(24), "Wrong disk, label is TEXTS       - hit any key");
}

TEST_F(FileViewer, FileThatVanishedIsNotFound) {
    // Becomes record 2, in \DOCS, with no such file in the image.
    add_file("GONE", "TXT", 1);
    EXPECT_EQ(view(2, " "), 1);
    EXPECT_EQ(screen_line(24), "File A:\\DOCS\\GONE.TXT not found - hit any key");
}

TEST_F(FileViewer, DriveNotReadyCanBeCancelled) {
    // No image of this name is created, so the drive cannot be read; a single N to the retry
    // question must be enough to end the viewer.
    mount_path('A', scratch / "missing.img");
    EXPECT_EQ(view(0, "N"), 1);
    EXPECT_NE(screen_text().find("Error reading drive A:, is disk properly inserted?"),
              std::string::npos);
}

}  // namespace
}  // namespace dkv::test
