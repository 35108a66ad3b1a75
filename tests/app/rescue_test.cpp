// dskvault told to end from outside (SIGTERM, or SIGHUP when its terminal goes away) while the
// catalogue has changes not yet saved: they are written to a rescue file beside the catalogue
// file, the user is told where, and the next start mentions it. Runs in a real terminal (tmux).
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "config_bytes.h"
#include "support/headless.h"
#include "support/shell.h"
#include "support/test_paths.h"
#include "support/tmux.h"

namespace dkv {
namespace {

using test::read_file;
using test::shell_quoted;
using test::TmuxSession;

struct RescueCase {
    const char* name;
    bool hang_up;      // the terminal goes away (SIGHUP); otherwise kill -TERM
    bool unsaved;      // a disk was indexed and not saved
    bool name_taken;   // a file of the user's is already called DSKVAULT.SAV
    const char* kept;  // the rescue file expected, or "" for none
};

std::ostream& operator<<(std::ostream& os, const RescueCase& c) { return os << c.name; }

const RescueCase kCases[] = {
    {"TermWithUnsavedChanges", false, true, false, "DSKVAULT.SAV"},
    {"HangUpWithTheNameTaken", true, true, true, "DSKVAULT.S01"},
    {"TermWithNothingUnsaved", false, false, false, ""},
};

class Rescue : public ::testing::TestWithParam<RescueCase> {};

// Waits up to 10 seconds for a file to appear.
bool appears(const std::filesystem::path& path) {
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::filesystem::exists(path);
}

TEST_P(Rescue, UnsavedWorkIsWrittenBesideTheCatalogue) {
    if (!test::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    const RescueCase& c = GetParam();
    test::TempDir folder;
    const std::filesystem::path image = test::fixture_path("indexing/testdisk.img");
    ASSERT_FALSE(image.empty());
    if (c.name_taken) {
        ASSERT_TRUE(test::write_file(folder / "DSKVAULT.SAV", "mine"));
    }
    const std::string program = test::bin_path("dskvault").string();
    const std::string script =
        "export TERM=xterm-256color DKVDRIVES=" + shell_quoted("A=" + image.string()) +
        "; sh -c 'echo $$ > pid; exec \"$0\"' " + shell_quoted(program) +
        "; echo \"EXIT=$?\"; echo AFTER-RUN; sleep 60";
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(folder.path().string(), "sh -c " + shell_quoted(script)));
    ASSERT_TRUE(tmux.wait_for("Configuration unchanged")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("database file name")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
    if (c.unsaved) {
        // "Add or label disks", "Start Indexing", Space for the disk, X when done.
        tmux.keys("a i Space");
        ASSERT_TRUE(tmux.wait_for("Volume name: TESTDISK")) << tmux.screen();
        ASSERT_TRUE(tmux.wait_for("any other key if done")) << tmux.screen();
        tmux.keys("x Escape");
        ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
    }
    const int pid = std::atoi(read_file(folder / "pid").c_str());  // the program's (exec'd) pid
    ASSERT_GT(pid, 0);

    if (c.hang_up) {
        tmux.close();  // the window is closed: the program's terminal hangs up
        ASSERT_TRUE(appears(folder / c.kept)) << c.kept;
        for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_NE(kill(pid, 0), 0) << "the program did not end";
    } else {
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        ASSERT_TRUE(tmux.wait_for("AFTER-RUN")) << tmux.screen();
        const std::string screen = tmux.screen_joined();
        EXPECT_NE(screen.find("EXIT=143"), std::string::npos) << screen;  // ended by SIGTERM
        // The message comes after the terminal was given back: the menu is gone, the shell's
        // screen is there.
        EXPECT_EQ(screen.find("Dskvault Main Menu"), std::string::npos) << screen;
        const std::string said =
            "dskvault: the catalogue had unsaved changes; they were written "
            "to C:\\" +
            std::string(c.kept) + " (" + (folder / c.kept).string() + ")";
        EXPECT_EQ(screen.find(said) != std::string::npos, *c.kept != '\0') << screen;
    }

    if (c.name_taken) {
        EXPECT_EQ(read_file(folder / "DSKVAULT.SAV"), "mine");
    }
    if (*c.kept == '\0') {
        EXPECT_FALSE(std::filesystem::exists(folder / "DSKVAULT.SAV"));
        return;
    }
    EXPECT_EQ(read_file(folder / c.kept).substr(0, 14), "DSKVAULT\n5.23\n");

    // The next start says where the changes are, before the catalogue name is asked for; the
    // file loads as a catalogue.
    ASSERT_TRUE(test::write_file(folder / "DSKVAULT.CNF", test::config_with_max_files(3000)));
    test::HeadlessRun next;
    next.program = "dskvault";
    next.keys = "<dump>C:\\" + std::string(c.kept) + "<C-End><Enter>d<dump>qy";
    next.workdir = folder.path();
    next.env = {{"DKVCLOCK", "2026-12-22 12:00:00"},
                {"DKVICNF", ""},
                {"DKVIDIR", ""},
                {"DKVDRIVES", "A=" + image.string()}};
    const test::HeadlessResult r = test::run_headless(next);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.last_dump().joined();
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_TRUE(r.screens[0].contains("Unsaved changes of an earlier run were written to C:\\" +
                                      std::string(c.kept)))
        << r.screens[0].joined();
    EXPECT_FALSE(r.screens[0].contains("Error reading database")) << r.screens[0].joined();
    EXPECT_TRUE(r.screens[1].contains("         1  disks")) << r.screens[1].joined();
}

INSTANTIATE_TEST_SUITE_P(Cases, Rescue, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dkv
