// Whole runs of dskvault with comments: imported through the menu, written, loaded in the next run
// and shown by the comment editor; typed in the editor that indexing opens with Auto-Comment on.
#include <gtest/gtest.h>

#include <string>

#include "config_bytes.h"
#include "support/catalogue_bytes.h"
#include "support/headless.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

struct ProgramRun {
    int status = -1;
    std::vector<std::string> screens;  // at each <dump>
    std::string all;
};

ProgramRun run_dskvault(const test::TempDir& drive_c, const std::string& keys,
                        std::vector<std::string> args, std::string drives = "") {
    test::HeadlessRun run;
    run.program = "dskvault";
    run.args = std::move(args);
    run.keys = keys;
    run.workdir = drive_c.path();
    run.env = {{"DKVCLOCK", "2026-12-22 12:00:00"}, {"DKVICNF", ""}, {"DKVIDIR", ""}};
    if (!drives.empty()) run.env.push_back({"DKVDRIVES", drives});
    const test::HeadlessResult result = test::run_headless(run);
    ProgramRun out;
    out.status = result.timed_out ? -1 : result.status;
    for (const test::HeadlessScreen& screen : result.screens) {
        if (screen.reason == "dump") out.screens.push_back(screen.joined());
        out.all += screen.joined() + "\n";
    }
    out.all += result.stderr_text;
    return out;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CommentsProgram, ImportedCommentsAreWrittenAndShownAfterTheNextLoad) {
    test::TempDir drive_c;
    ASSERT_TRUE(test::write_file(drive_c / "DSKVAULT.CNF", test::config_with_max_files(3000)));
    ASSERT_TRUE(
        test::write_file(drive_c / "MYDISKS.DIR", test::catalogue_bytes(test::two_disks())));
    ASSERT_TRUE(
        test::write_file(drive_c / "L.TXT", "readme.txt    Imported\r\ndoom.exe      Game\r\n"));
    // Import with replace, write the catalogue, quit.
    ProgramRun first =
        run_dskvault(drive_c, "iC:\\L.TXT<Enter>yy<Enter>15<Enter><Enter><Enter>y<dump>nw<Enter>qy",
                     {"*", "MYDISKS"});
    ASSERT_EQ(first.status, 0) << first.all;
    ASSERT_EQ(first.screens.size(), 1u) << first.all;
    EXPECT_TRUE(contains(first.screens[0], "2 comments added to database")) << first.screens[0];
    const std::string written = test::read_file(drive_c / "MYDISKS.DIR");
    EXPECT_TRUE(contains(written, "CImported\n"));
    EXPECT_TRUE(contains(written, "CGame\nCshooter\n"));

    // The next run's comment editor shows README.TXT's imported comment.
    ProgramRun second = run_dskvault(
        drive_c, "c1<Enter>README.TXT<Enter><Enter><C-End>1<Enter><dump><F10>qy", {"*", "MYDISKS"});
    ASSERT_EQ(second.status, 0) << second.all;
    ASSERT_EQ(second.screens.size(), 1u) << second.all;
    EXPECT_TRUE(contains(second.screens[0], "File name:   README.TXT")) << second.screens[0];
    EXPECT_TRUE(contains(second.screens[0], "Current file:Imported"));
}

TEST(CommentsProgram, AutoCommentOpensTheEditorOverTheNewDisk) {
    test::TempDir drive_c;
    const std::string drives = "A=" + test::fixture_path("indexing/testdisk.img").string();
    // Auto-Comment on in the indexing menu, index the floppy, comment its first record, save.
    ProgramRun run = run_dskvault(
        drive_c, " <Esc>aci<Space><dump>First record<F9><F10>x<Esc>w<Enter>qy", {}, drives);
    ASSERT_EQ(run.status, 0) << run.all;
    ASSERT_EQ(run.screens.size(), 1u) << run.all;
    EXPECT_TRUE(contains(run.screens[0], "Add comments menu")) << run.screens[0];
    EXPECT_FALSE(contains(run.all, "Auto-comment not available yet"));
    EXPECT_TRUE(contains(test::read_file(drive_c / "DSKVAULT.DIR"), "CFirst record\n"));
}

}  // namespace
}  // namespace dkv
