// Whole runs of dskvault, headless, for what users met combining the menus, the configuration and
// the catalogue commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catalogue_bytes.h"
#include "config/config_format.h"
#include "config/settings.h"
#include "config_bytes.h"
#include "support/headless.h"
#include "support/test_paths.h"
#include "tui/screen.h"

namespace dkv {
namespace {

using test::config_with_max_files;

class QaProgramTest : public ::testing::Test {
protected:
    test::TempDir drive_c;
    void put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(test::write_file(drive_c / name, bytes));
    }
    test::HeadlessResult run(const std::vector<std::string>& args, const std::string& keys,
                             const std::string& dkvdrives = "") {
        test::HeadlessRun r;
        r.program = "dskvault";
        r.args = args;
        r.keys = keys;
        r.workdir = drive_c.path();
        r.env = {{"DKVCLOCK", "2026-12-22 12:00:00"}, {"DKVICNF", ""}, {"DKVIDIR", ""}};
        if (!dkvdrives.empty()) r.env.push_back({"DKVDRIVES", dkvdrives});
        return test::run_headless(r);
    }
};

// "^G" with the merge answered Y must not throw away the catalogue in memory because the other
// configuration has other size limits: the user is asked, as when the limits are changed in the
// menus, and keeping the data merges into the tables as they are.
TEST_F(QaProgramTest, MergeThroughCtrlGKeepsTheCatalogueWhenTheLimitsDiffer) {
    put("DSKVAULT.CNF", config_with_max_files(3000));
    put("FIRST.DIR", test::catalogue_bytes(test::two_disks()));
    put("OTHER.CNF", config_with_max_files(4000));
    put("OTHER.DIR", test::catalogue_bytes(test::one_disk()));
    const test::HeadlessResult r =
        run({"*", "FIRST"}, "<C-g>Y<C-End>C:\\OTHER.CNF<Enter><dump>N<dump>d<dump><C-q>Y");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    ASSERT_GE(r.screens.size(), 3u);
    EXPECT_NE(
        r.screens[0].joined().find("Size limits cannot be changed with a database in memory."),
        std::string::npos)
        << r.screens[0].joined();
    const std::string stats = r.screens[2].joined();
    EXPECT_NE(stats.find("         3  disks          (300 max)"), std::string::npos) << stats;
    EXPECT_NE(stats.find("(3000 max)"), std::string::npos) << stats;
}

// A mistyped drive mapping is named at start-up; without it the user only meets "Invalid drive
// mode letter" later, with no hint why.
TEST_F(QaProgramTest, MistypedDriveMappingIsNamedAtStartUp) {
    const test::HeadlessResult r = run({}, "<dump><Esc><Esc><Esc><C-q>", "A=/tmp;BX=/tmp;C");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_NE(r.screens[0].joined().find("DKVDRIVES entry \"BX=/tmp\" not understood"),
              std::string::npos)
        << r.screens[0].joined();
    const test::HeadlessResult good = run({}, "<dump><Esc><Esc><C-q>", "A=/tmp");
    ASSERT_GE(good.screens.size(), 1u);
    EXPECT_EQ(good.screens[0].joined().find("DKVDRIVES"), std::string::npos)
        << good.screens[0].joined();
}

// The directory listing pauses with "--More--" before anything has scrolled out of sight: under
// the menu on the first page, and at the pause message of every later page.
TEST_F(QaProgramTest, DirectoryListingShowsEveryLineBeforeItsPause) {
    test::TempDir floppy;
    for (int i = 0; i < 60; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        ASSERT_TRUE(test::write_file(floppy / name, "x"));
    }
    std::string keys = "<Esc><Esc><C-d>A:\\*.*<Enter><dump>";
    // Three pages after the first, then the return to the menu.
    for (int i = 0; i < 4; ++i) keys += " <dump>";
    keys += "<C-q>";
    const test::HeadlessResult r = run({}, keys, "A=" + floppy.path().string());
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    std::string seen;
    for (const test::HeadlessScreen& screen : r.screens) seen += screen.joined() + "\n";
    EXPECT_NE(seen.find("A:\\*.*\n"), std::string::npos) << seen;
    for (int i = 0; i < 60; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "  F%04d.TXT", i);
        EXPECT_NE(seen.find(line), std::string::npos) << line << " never shown\n" << seen;
    }
}

}  // namespace
}  // namespace dkv
