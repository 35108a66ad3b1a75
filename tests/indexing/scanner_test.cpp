// FILEDIRX's name lists (the file selection window's mode) and Ctrl-Break during a walk.
#include "indexing/scanner.h"

#include "catalog/catalogue.h"
#include "indexing/diskadd.h"
#include "indexing/indexing_fixture.h"
#include "tui/console.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

class ScannerTest : public IndexingTest {};

TEST_F(ScannerTest, NameListsOfTheSelectionWindowMode) {
    mount_image('A', "testdisk.img");
    const auto dirs = FILEDIRX("A:\\UTIL\\*.*", search_dirs, scan_names);
    ASSERT_TRUE(dirs.has_value());
    EXPECT_EQ(dirs->names, (std::vector<std::string>{"..", "ARC"}));
    const auto files = FILEDIRX("A:\\UTIL\\*.*", search_files, scan_names);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->names, (std::vector<std::string>{"COMMAND.COM"}));
    // Outside that mode ".." is never listed, and a missing directory gives an empty list.
    EXPECT_EQ(FILEDIRX("A:\\UTIL\\*.*", search_dirs, scan_index)->names,
              (std::vector<std::string>{"ARC"}));
    EXPECT_TRUE(FILEDIRX("A:\\NOWHERE\\*.*", search_dirs, scan_index)->names.empty());
    EXPECT_EQ(catalogue.file_count, 0);  // list modes record nothing
}

TEST_F(ScannerTest, ListsStillWorkAfterAnIndexingCommandHitALimit) {
    mount_image('A', "testdisk.img");
    catalogue.abort_indexing = true;  // as a full file table leaves it
    EXPECT_EQ(FILEDIRX("A:\\UTIL\\*.*", search_dirs, scan_names)->names,
              (std::vector<std::string>{"..", "ARC"}));
    EXPECT_EQ(FILEDIRX("A:\\UTIL\\*.*", search_files, scan_names)->names,
              (std::vector<std::string>{"COMMAND.COM"}));
    ASSERT_TRUE(queue_keys("a:\\util\\*.*<Enter> "));
    list_directory();
    EXPECT_NE(screen_text().find("  COMMAND.COM"), std::string::npos) << screen_text();
    // A search that records still stops.
    EXPECT_FALSE(FILEDIRX("A:\\*.*", search_files, scan_index)->file_found);
    EXPECT_EQ(catalogue.file_count, 0);
}

TEST_F(ScannerTest, CtrlBreakStopsTheWalkAndTheCommand) {
    mount_image('A', "testdisk.img");
    catalogue.disk_count = 0;
    abort_requested = 1;
    dkvifl("A:\\", scan_index, false);
    EXPECT_TRUE(catalogue.abort_indexing);
    EXPECT_EQ(catalogue.subdir_count, 1);  // no directory was entered
    abort_requested = 0;
}

}  // namespace
}  // namespace dkv::test
