// Indexing a host folder behind a drive letter.
#include <utime.h>

#include <ctime>
#include <filesystem>

#include "config/settings.h"
#include "indexing/diskadd.h"
#include "indexing/indexing_fixture.h"
#include "platform/clock.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

namespace fs = std::filesystem;

// Even number of seconds, so the two-second steps of a DOS time word lose nothing of it.
constexpr std::time_t kStamp = 800000000;  // 1995-05-09

class HostTreeTest : public IndexingTest {};

TEST_F(HostTreeTest, FolderIsIndexedWithSizesDatesAndDirectories) {
    const fs::path root = scratch / "tree";
    fs::create_directories(root / "docs" / "deep");
    fs::create_directories(root / "empty");
    ASSERT_TRUE(write_file(root / "readme.txt", "hello\r\n"));
    ASSERT_TRUE(write_file(root / "docs" / "a.txt", std::string(1234, 'a')));
    ASSERT_TRUE(write_file(root / "docs" / "deep" / "b.dat", "b"));
    ASSERT_TRUE(write_file(root / ".profile", "hidden by its dot"));
    const struct utimbuf stamp { kStamp, kStamp };
    ASSERT_EQ(utime((root / "docs" / "a.txt").c_str(), &stamp), 0);
    mount_path('A', root);

    run_diskadd(0, " Ehostdisk<Enter>");  // a folder has no label: named by hand
    ASSERT_EQ(catalogue.disk_count, 1) << screen_text();
    EXPECT_STREQ(catalogue.disks[0].name, "HOSTDISK   ");
    // Depth first: a directory's files come before its subdirectories, and DEEP is finished before
    // EMPTY starts. The dot file .profile gets no record, while EMPTY still gets its .ID entry.
    const std::vector<std::string> expected = {
        "Root|.ID",         "Root|README.TXT",    "\\DOCS|.ID",  "\\DOCS|A.TXT",
        "\\DOCS\\DEEP|.ID", "\\DOCS\\DEEP|B.DAT", "\\EMPTY|.ID",
    };
    EXPECT_EQ(record_paths(0), expected);
    const FileRecord* a = find_record(0, "\\DOCS", "A", "TXT");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->size, 1234u);
    // The expected words come from the platform layer's conversion, so this checks that the scan
    // carries the file's stamp through, not that the conversion itself is right.
    uint16_t date = 0, time = 0;
    dos_date_time_from_host(kStamp, date, time);
    EXPECT_EQ(a->date, date);
    EXPECT_EQ(a->time, time);
    // Three real files; the four .ID entries are not counted. The root is likewise left out of the
    // three subdirectories.
    EXPECT_EQ(catalogue.disks[0].files, 3);
    EXPECT_EQ(catalogue.disks[0].subdirs, 3);
    EXPECT_EQ(catalogue.disks[0].bootable, 'N');
    EXPECT_NE(screen_text().find("No files match A:\\EMPTY\\*.*"), std::string::npos)
        << screen_text();
}

// Links between sibling folders are followed once each, never round and round to the path limit.
TEST_F(HostTreeTest, SiblingLinksAreWalkedOnce) {
    const fs::path root = scratch / "linked";
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    ASSERT_TRUE(write_file(root / "b" / "inb.txt", "b"));
    // A relative target is resolved from the folder holding the link, so a/tob leads to b and
    // b/toa leads to a.
    fs::create_directory_symlink("../b", root / "a" / "tob");
    fs::create_directory_symlink("../a", root / "b" / "toa");
    mount_path('A', root);
    // Without .ID entries the record list holds only real files, which leaves INB.TXT as the one
    // name to look for.
    settings.make_id_entries = 0;

    run_diskadd(0, " Elinked<Enter>");
    ASSERT_EQ(catalogue.disk_count, 1) << screen_text();
    // The same host file is recorded twice, once through the link and once in its own folder.
    const std::vector<std::string> expected = {"\\A\\TOB|INB.TXT", "\\B|INB.TXT"};
    EXPECT_EQ(record_paths(0), expected);
    std::vector<std::string> subdirs;
    // Slot 0 is the root, so the directories found start at 1.
    for (uint16_t i = 1; i < catalogue.subdir_count; ++i)
        subdirs.push_back(catalogue.subdirs[i].name.str());
    // A link back to a folder already on the current path gets no entry: \A\TOB is b, and its link
    // toa would return to a, so \A\TOB\TOA is missing.
    EXPECT_EQ(subdirs, (std::vector<std::string>{"\\A", "\\A\\TOB", "\\B", "\\B\\TOA"}));
}

TEST_F(HostTreeTest, DirectoryDisplayPausesEveryScreenful) {
    const fs::path root = scratch / "many";
    fs::create_directories(root);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(write_file(root / ("F" + std::to_string(i) + ".TXT"), "x"));
    mount_path('A', root);
    // Enter lists the whole drive; 41 lines on a 25-row screen pause once; then the menu key.
    ASSERT_TRUE(queue_keys("<Enter>  "));
    list_directory();
    // The two counts together pin the number of pauses: a missing pause would leave a space
    // queued, and an extra one would read past the script.
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_EQ(exhausted_key_reads(), 0);
    EXPECT_NE(screen_text().find("Hit any key to return to menu..."), std::string::npos)
        << screen_text();
    EXPECT_EQ(catalogue.file_count, 0);
}

}  // namespace
}  // namespace dkv::test
