// dskvault in a real terminal (tmux): started as the README says, into the configuration menus
// and back, quit, and the terminal is left as it was; Ctrl-Break (SIGINT) during a long listing.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/config_bytes.h"
#include "support/headless.h"
#include "support/shell.h"
#include "support/test_paths.h"
#include "support/tmux.h"

namespace dkv {
namespace {

using test::shell_quoted;

using test::TmuxSession;

// A pane format flag of the window ("mouse_any_flag", "alternate_on"): "1" or "0".
std::string pane_flag(const TmuxSession& tmux, const std::string& name) {
    std::string v = test::command_output(tmux.tmux() + " display -p -t t '#{" + name + "}'");
    while (!v.empty() && v.back() == '\n') v.pop_back();
    return v;
}

// A first run in an empty folder: past the missing configuration file and, with Esc, the load
// prompt, to the main menu.
void first_run_to_main_menu(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.wait_for("Configuration unchanged")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("database file name")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
}

TEST(Tmux, ConfigurationMenusAndQuitLeaveTheTerminalAsItWas) {
    if (!test::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    test::TempDir folder;
    std::string program = test::bin_path("dskvault").string();
    // The shell records the terminal modes before and after the run, and marks its screen so we
    // can see it come back when the program leaves its own screen.
    std::string script = "export TERM=xterm-256color; echo BEFORE-RUN; stty -g > modes.before; " +
                         shell_quoted(program) +
                         "; echo \"EXIT=$?\"; stty -g > modes.after; echo AFTER-RUN; sleep 60";
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(folder.path().string(), "sh -c " + shell_quoted(script)));

    // A first run finds no configuration file and says so.
    ASSERT_NO_FATAL_FAILURE(first_run_to_main_menu(tmux));
    tmux.keys("o");
    ASSERT_TRUE(tmux.wait_for("Primary Configuration Menu")) << tmux.screen();
    tmux.keys("z");
    ASSERT_TRUE(tmux.wait_for("Database size limits")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("Primary Configuration Menu")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
    tmux.keys("q");
    ASSERT_TRUE(tmux.wait_for("Return to DOS?")) << tmux.screen();
    tmux.keys("y");
    ASSERT_TRUE(tmux.wait_for("AFTER-RUN")) << tmux.screen();

    std::string screen = tmux.screen();
    EXPECT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
    // The program's screen is gone and the shell's is back.
    EXPECT_NE(screen.find("BEFORE-RUN"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Dskvault Main Menu"), std::string::npos) << screen;
    std::string before = test::read_file(folder / "modes.before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(test::read_file(folder / "modes.after"), before);
}

// TERM=dumb (an editor's shell buffer): refused with a message that says what is needed, before
// a single escape sequence is written.
TEST(Tmux, ADumbTerminalIsRefusedWithWhatIsNeeded) {
    if (!test::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    test::TempDir folder;
    std::string program = test::bin_path("dskvault").string();
    std::string script = "TERM=dumb " + shell_quoted(program) +
                         " 2> err; echo \"EXIT=$?\"; echo AFTER-RUN; sleep 60";
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(folder.path().string(), "sh -c " + shell_quoted(script)));
    ASSERT_TRUE(tmux.wait_for("AFTER-RUN")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("EXIT=1"), std::string::npos) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("DSKVAULT"), std::string::npos) << tmux.screen();
    std::string err = test::read_file(folder / "err");
    for (const char* needed :
         {"TERM=dumb", "cursor addressing", "xterm", "tmux", "DKVKEYS", "docs/headless.md"})
        EXPECT_NE(err.find(needed), std::string::npos) << needed << " in " << err;
    EXPECT_EQ(err.find('\033'), std::string::npos) << err;
}

// A terminal smaller than the screen says so, and how large it must be, until the first key.
TEST(Tmux, ASmallTerminalIsToldOnceHowLargeItMustBe) {
    if (!test::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    test::TempDir folder;
    std::string program = test::bin_path("dskvault").string();
    std::string script = "export TERM=xterm-256color; " + shell_quoted(program) +
                         "; echo \"EXIT=$?\"; echo AFTER-RUN; sleep 60";
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(folder.path().string(), "sh -c " + shell_quoted(script), 70, 20));
    const std::string notice = "Terminal 70x20 is smaller than the screen: it needs 80x25";
    ASSERT_TRUE(tmux.wait_for(notice)) << tmux.screen();
    // Messages written from the left edge are seen from their start.
    EXPECT_NE(tmux.screen().find("\nDSKVAULT disk indexing program"), std::string::npos)
        << tmux.screen();
    ASSERT_NO_FATAL_FAILURE(first_run_to_main_menu(tmux));
    std::string menu = tmux.screen();
    EXPECT_EQ(menu.find(notice), std::string::npos) << menu;  // said once, gone at the key
    EXPECT_NE(menu.find("Add or label disks"), std::string::npos) << menu;
    tmux.keys("C-q");
    ASSERT_TRUE(tmux.wait_for("AFTER-RUN")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("EXIT=0"), std::string::npos) << tmux.screen();
}

TEST(Tmux, CtrlBreakStopsAListingButNotTheProgram) {
    if (!test::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    test::TempDir folder;
    test::TempDir floppy;  // drive A: more files than a screen holds
    for (int i = 1; i <= 80; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d.TXT", i);
        ASSERT_TRUE(test::write_file(floppy / name, "x"));
    }
    std::string program = test::bin_path("dskvault").string();
    std::string script =
        "export TERM=xterm-256color DKVDRIVES=" + shell_quoted("A=" + floppy.path().string()) +
        "; sh -c 'echo $$ > pid; exec \"$0\"' " + shell_quoted(program) +
        "; echo \"EXIT=$?\"; echo AFTER-RUN; sleep 60";
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(folder.path().string(), "sh -c " + shell_quoted(script)));
    ASSERT_NO_FATAL_FAILURE(first_run_to_main_menu(tmux));

    // "^D - list directory" of all of drive A: stops at the first "--More--".
    tmux.keys("C-d");
    ASSERT_TRUE(tmux.wait_for("Hit return for all files on disk A")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("--More--")) << tmux.screen();
    EXPECT_NE(tmux.screen().find(".TXT"), std::string::npos) << tmux.screen();
    int pid = std::atoi(test::read_file(folder / "pid").c_str());  // the program's (exec'd) pid
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGINT), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    tmux.keys("Space");
    ASSERT_TRUE(tmux.wait_for("Hit any key to return to menu...")) << tmux.screen();
    std::string stopped = tmux.screen();
    EXPECT_EQ(stopped.find("F050.TXT"), std::string::npos) << stopped;
    EXPECT_EQ(stopped.find("AFTER-RUN"), std::string::npos) << stopped;
    tmux.keys("Space");
    ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();

    // The next command runs normally: the flag was cleared on the way back to the menu.
    tmux.keys("C-d");
    ASSERT_TRUE(tmux.wait_for("Hit return for all files on disk A")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("--More--")) << tmux.screen();
    EXPECT_NE(tmux.screen().find(".TXT"), std::string::npos) << tmux.screen();
    tmux.keys("C-c");  // Ctrl-C at the pause stops the listing too
    ASSERT_TRUE(tmux.wait_for("Hit any key to return to menu...")) << tmux.screen();
    tmux.keys("Space");
    ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
    tmux.keys("C-q");
    ASSERT_TRUE(tmux.wait_for("AFTER-RUN")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("EXIT=0"), std::string::npos) << tmux.screen();
}

// "^F quick find" of a name on an indexed floppy image: the file is shown in the terminal, and Q
// at the end of the listing goes back to the menu.
TEST(Tmux, QuickFindShowsTheFileAndQReturnsToTheMenu) {
    if (!test::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    test::TempDir folder;
    const std::string image = test::fixture_path("indexing/testdisk.img").string();
    ASSERT_FALSE(image.empty());
    // The catalogue of the image, made and written in a headless run.
    test::HeadlessRun indexing;
    indexing.program = "dskvault";
    indexing.keys = " <Esc>ai<Space>x<Esc>w<Enter><C-q>";
    indexing.workdir = folder.path();
    indexing.env = {{"DKVDRIVES", "A=" + image}, {"DKVCLOCK", "2026-12-22 12:00:00"}};
    ASSERT_EQ(test::run_headless(indexing).status, 0);
    ASSERT_TRUE(std::filesystem::exists(folder / "DSKVAULT.DIR"));

    std::string program = test::bin_path("dskvault").string();
    std::string script = "export TERM=xterm-256color DKVDRIVES=A=" + shell_quoted(image) + "; " +
                         shell_quoted(program) + "; echo \"EXIT=$?\"; echo AFTER-RUN; sleep 60";
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(folder.path().string(), "sh -c " + shell_quoted(script)));
    ASSERT_TRUE(tmux.wait_for("Configuration unchanged")) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("database file name")) << tmux.screen();
    tmux.keys("Enter");  // the catalogue written above
    ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
    tmux.keys("C-f");
    ASSERT_TRUE(tmux.wait_for("Enter file selection specs (one per line):")) << tmux.screen();
    tmux.keys("README.TXT Enter Enter");
    ASSERT_TRUE(tmux.wait_for("Hit any key to return to menu...")) << tmux.screen();
    const std::string listing = tmux.screen();
    EXPECT_NE(listing.find("File Listing"), std::string::npos) << listing;
    EXPECT_NE(listing.find("README   TXT      20"), std::string::npos) << listing;
    EXPECT_NE(listing.find("TESTDISK"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("OLD      BAK"), std::string::npos) << listing;
    tmux.keys("q");
    ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
    tmux.keys("C-q");
    ASSERT_TRUE(tmux.wait_for("AFTER-RUN")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("EXIT=0"), std::string::npos) << tmux.screen();
}

// Push to DOS: the shell gets the terminal whole (its normal screen, cooked mode, no mouse
// reports) and a prompt that says how to come back; exit brings the menu back, redrawn, and the
// terminal modes after the run are as before it.
TEST(Tmux, PushToDosRunsTheShellAndExitRedrawsTheMenu) {
    if (!test::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    test::TempDir folder;
    ASSERT_TRUE(test::write_file(folder / "DSKVAULT.CNF", [] {
        Settings s;
        s.use_mouse = 1;  // reports on in the program, off in the shell
        return test::config_with_settings(s);
    }()));
    std::string program = test::bin_path("dskvault").string();
    std::string script =
        "export TERM=xterm-256color SHELL=/bin/sh; unset COMSPEC PROMPT PS1; "
        "stty -g > modes.before; " +
        shell_quoted(program) +
        "; echo \"EXIT=$?\"; stty -g > modes.after; echo AFTER-RUN; sleep 60";
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(folder.path().string(), "sh -c " + shell_quoted(script)));
    ASSERT_TRUE(tmux.wait_for("database file name")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
    EXPECT_EQ(pane_flag(tmux, "mouse_any_flag"), "1");
    tmux.keys("s");
    ASSERT_TRUE(tmux.wait_for("type exit to return to Dskvault")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Loading secondary command processor"), std::string::npos);
    EXPECT_EQ(pane_flag(tmux, "mouse_any_flag"), "0");
    EXPECT_EQ(pane_flag(tmux, "alternate_on"), "0");
    tmux.keys("'stty -g > modes.shell; echo SHELL-RAN' Enter");
    ASSERT_TRUE(tmux.wait_for("SHELL-RAN")) << tmux.screen();
    tmux.keys("exit Enter");
    ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("SHELL-RAN"), std::string::npos) << tmux.screen();
    EXPECT_EQ(pane_flag(tmux, "alternate_on"), "1");
    EXPECT_EQ(pane_flag(tmux, "mouse_any_flag"), "1");
    const std::string before = test::read_file(folder / "modes.before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(test::read_file(folder / "modes.shell"), before);  // cooked, as the shell found it
    tmux.keys("q");                                              // the program reads keys raw again
    ASSERT_TRUE(tmux.wait_for("Return to DOS?")) << tmux.screen();
    tmux.keys("y");
    ASSERT_TRUE(tmux.wait_for("AFTER-RUN")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("EXIT=0"), std::string::npos) << tmux.screen();
    EXPECT_EQ(test::read_file(folder / "modes.after"), before);
    EXPECT_EQ(pane_flag(tmux, "mouse_any_flag"), "0");
}

// The mouse in a real terminal: motion reports move the menu's selector, a left click is Space
// and opens the item.
TEST(Tmux, AMouseClickOpensTheMenuItemTheMotionReached) {
    if (!test::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    test::TempDir folder;
    ASSERT_TRUE(test::write_file(folder / "DSKVAULT.CNF", [] {
        Settings s;
        s.use_mouse = 1;
        s.mouse_sensitivity = 10;  // a row (16 mickeys) is one Down
        return test::config_with_settings(s);
    }()));
    std::string program = test::bin_path("dskvault").string();
    std::string script = "export TERM=xterm-256color; " + shell_quoted(program) +
                         "; echo \"EXIT=$?\"; echo AFTER-RUN; sleep 60";
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(folder.path().string(), "sh -c " + shell_quoted(script)));
    ASSERT_TRUE(tmux.wait_for("database file name")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
    tmux.keys("Home");  // "Add or label disks"
    // Two rows down, in the SGR form, then a left press and release where the pointer is.
    tmux.keys("-l " + shell_quoted("\033[<35;20;10M\033[<35;20;11M\033[<35;20;12M"));
    tmux.keys("-l " + shell_quoted("\033[<0;20;12M\033[<0;20;12m"));
    ASSERT_TRUE(tmux.wait_for("File/volume listing Menu")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
    tmux.keys("C-q");
    ASSERT_TRUE(tmux.wait_for("AFTER-RUN")) << tmux.screen();
    EXPECT_EQ(pane_flag(tmux, "mouse_any_flag"), "0");
}

}  // namespace
}  // namespace dkv
