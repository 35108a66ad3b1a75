// Ctrl-Break while a directory is being read (here: while the archive question waits), not only
// between directories, ends the indexing command after the disk.
#include <filesystem>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/indexing_fixture.h"
#include "platform/keys.h"
#include "tui/console.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

class BreakTest : public IndexingTest {};

TEST_F(BreakTest, CtrlBreakInsideADirectoryEndsTheCommandAfterTheDisk) {
    const auto folder = scratch / "floppy";
    std::filesystem::create_directories(folder / "SUB");
    std::filesystem::copy_file(fixture_path("archives/comments.zip"), folder / "A.ZIP");
    std::filesystem::copy_file(fixture_path("archives/comments.zip"), folder / "B.ZIP");
    ASSERT_TRUE(write_file(folder / "SUB" / "IN.TXT", "x"));
    mount_path('A', folder);
    settings.ask_before_extracting = 1;
    // The break arrives while the first archive question waits for its answer.
    key_input.on_dump = [] { abort_requested = 1; };
    run_diskadd(0, " ENAME<Enter><dump>Y  ");
    key_input.on_dump = nullptr;
    ASSERT_EQ(catalogue.disk_count, 1) << screen_text();
    EXPECT_TRUE(catalogue.abort_indexing);
    // The second archive was not asked about, and no next disk was asked for.
    EXPECT_EQ(screen_text().find("B.ZIP?"), std::string::npos) << screen_text();
    EXPECT_EQ(queued_key_count(), 2u) << screen_text();
    abort_requested = 0;
}

}  // namespace
}  // namespace dkv::test
