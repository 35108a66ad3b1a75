// Whole runs of dskvault where work could be lost or a message lost in another: a catalogue saved
// twice to a full drive, and a load whose warnings end in the return-to-menu pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config_bytes.h"
#include "support/catalogue_bytes.h"
#include "support/headless.h"
#include "support/shell.h"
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

TEST(NoLoss, TwoFailedSavesToAFullDriveKeepThePreviousCatalogue) {
    // D: is a small tmpfs of its own, in a mount namespace of the run's own (so nothing is left
    // mounted), which holds the 19 KB catalogue with too little room for a second copy.
    std::string unshare = test::command_output("command -v unshare");
    if (unshare.empty() || test::command_output("unshare -m true 2>&1 && echo ok") != "ok\n")
        GTEST_SKIP() << "no mount namespace for a small drive here";
    unshare.pop_back();  // the line end
    test::TestCatalogue c;
    c.disks = {{"BIG", 300, 0}};
    for (int i = 0; i < 300; ++i)
        c.files.push_back({"F" + std::to_string(i), "TXT", 10, 0, 0,
                           "a comment that makes the catalogue large", ""});
    const std::string previous = catalogue_bytes(c);
    ASSERT_GT(previous.size(), 19000u);
    test::TempDir drive_c, mount_point, after;
    ASSERT_TRUE(write_file(drive_c / "DSKVAULT.CNF", test::config_with_max_files(3000)));
    ASSERT_TRUE(write_file(drive_c / "CAT.DIR", previous));
    const std::string script =
        "mount -t tmpfs -o size=32k tmpfs \"$D\" && cp CAT.DIR \"$D/CAT.DIR\" && \"$0\" \"$@\"; "
        "status=$?; cp -a \"$D/.\" \"$AFTER/\"; exit $status";
    test::HeadlessRun run;
    run.program = unshare;
    run.args = {"-m", "sh", "-c", script, test::bin_path("dskvault").string(), "*", "D:\\CAT"};
    // Each save: the name as offered, then a key for each of its two messages.
    run.keys = "w<Enter>  <dump>w<Enter>  <dump>qy";
    run.workdir = drive_c.path();
    run.env = {{"DKVCLOCK", "2026-12-22 12:00:00"},
               {"DKVICNF", ""},
               {"DKVIDIR", ""},
               {"DKVDRIVES", "D=" + mount_point.path().string()},
               {"D", mount_point.path().string()},
               {"AFTER", after.path().string()}};
    test::HeadlessResult r = test::run_headless(run);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.last_dump().joined();
    ASSERT_GE(r.screens.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const test::HeadlessScreen& screen = r.screens[i];
        EXPECT_TRUE(screen.contains("Error writing file")) << screen.joined();
        EXPECT_TRUE(screen.contains("The previous database is kept in D:\\CAT.DIR"))
            << screen.joined();
        EXPECT_FALSE(screen.contains("kept in D:\\CAT.BAK")) << screen.joined();
    }
    EXPECT_EQ(test::read_file(after / "CAT.DIR"), previous);
    EXPECT_FALSE(std::filesystem::exists(after / "CAT.BAK"));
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
