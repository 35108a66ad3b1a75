// Whole runs of dskvault where work could be lost or a message lost in another: a load whose
// warnings end in the return-to-menu pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config_bytes.h"
#include "support/catalogue_bytes.h"
#include "support/headless.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

using test::catalogue_bytes;
using test::write_file;

// dskvault headless in drive_c (C:\) on a fixed day, with these arguments and keys.
test::HeadlessResult run_in(const std::filesystem::path& drive_c, const std::string& keys,
                            const std::vector<std::string>& args) {
    test::HeadlessRun run;
    run.program = "dskvault";
    run.args = args;
    run.keys = keys;
    run.workdir = drive_c;
    run.env = {{"DKVCLOCK", "2026-12-22 12:00:00"}, {"DKVICNF", ""}, {"DKVIDIR", ""}};
    return test::run_headless(run);
}

TEST(NoLoss, TheReturnToMenuPauseHasALineOfItsOwn) {
    // An archive member whose archive lies on another disk: the load repairs it, asks for the
    // disk to be reindexed, and pauses after "Database load completed".
    test::TestCatalogue c;
    c.disks = {{"FIRST", 1, 0}, {"SECOND", 2, 0}};
    c.files = {{"X", "", 10, 0, 0, "", ""},
               {"Z", "ZIP", 10, 1, 0, "", ""},
               {"M", "", 10, 0x8001, 0, "", ""}};
    test::TempDir drive_c;
    ASSERT_TRUE(write_file(drive_c / "DSKVAULT.CNF", test::config_with_max_files(3000)));
    ASSERT_TRUE(write_file(drive_c / "CAT.DIR", catalogue_bytes(c)));
    test::HeadlessResult r = run_in(drive_c.path(), "<dump> qy", {"*", "CAT"});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const test::HeadlessScreen& pause = r.last_dump();
    const int row = pause.find_row("Hit any key to return to menu...");
    ASSERT_GE(row, 0) << pause.joined();
    EXPECT_EQ(pause.line(row).rfind("Hit any key to return to menu...", 0), 0u) << pause.joined();
    EXPECT_EQ(pause.line(row - 1), "Database load completed") << pause.joined();
}

}  // namespace
}  // namespace dkv
