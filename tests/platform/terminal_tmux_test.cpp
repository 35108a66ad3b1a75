// dskvault in a real terminal (a tmux pane): the banner is drawn, and the terminal modes are
// back as they were after a normal end and after SIGTERM.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/keys.h"
#include "platform/terminal_session.h"
#include "support/shell.h"
#include "support/test_paths.h"
#include "support/tmux.h"

namespace dkv {
namespace {

namespace fs = std::filesystem;

// This test program doubles as a key probe: started with DKV_KEY_PROBE=FILE it takes the
// terminal as dskvault does and writes the PC key code of every key to FILE until 'q'. (An
// environment's set-up runs once main has started, after every global is constructed.)
class KeyProbe : public ::testing::Environment {
public:
    void SetUp() override {
        const char* out = std::getenv("DKV_KEY_PROBE");
        if (!out || !*out) return;
        if (console_session_start(nullptr) != 0) _exit(2);
        std::string codes;
        for (;;) {
            int byte = key_wait();
            int code = byte != 0 ? byte : key_wait() << 8;
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X\n", unsigned(code));
            codes += hex;
            test::write_file(out, codes);
            if (code == 'q') break;
        }
        console_session_end();
        _exit(0);
    }
};

::testing::Environment* const key_probe = ::testing::AddGlobalTestEnvironment(new KeyProbe);

std::string run(const std::string& command) { return test::command_output(command); }

class TmuxTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
        // The pane records the modes before and after, the exit status, and dskvault's pid.
        std::string script =
            "stty -g > before && "
            "(echo $BASHPID > pid; exec " +
            test::bin_path("dskvault").string() +
            ");"
            " echo $? > status; stty -g > after; sleep 30";
        test::write_file(dir_ / "pane.sh", script);
        tmux_.start(dir_.path().string(), "bash pane.sh", 100, 30);
    }
    std::string pane() const { return tmux_.screen(); }

    // Waits (up to 10 s, polling) until the pane shows text or the file exists.
    bool wait_for(const std::function<bool()>& done) const { return tmux_.wait_until(done, 10); }
    // A key dismisses "Configuration file ... not found", Esc leaves the catalogue load prompt,
    // Ctrl-Q quits (with nothing to save, without a question).
    void quit() const {
        tmux_.keys("x");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tmux_.keys("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!has("status")) tmux_.keys("C-q");
    }
    bool has(const std::string& name) const { return !test::read_file(dir_ / name).empty(); }

    test::TempDir dir_;
    test::TmuxSession tmux_;
};

TEST_F(TmuxTerminal, DrawsTheBannerAndRestoresTheModesAfterAKey) {
    ASSERT_TRUE(wait_for([&] {
        return pane().find("DSKVAULT disk indexing program") != std::string::npos;
    })) << pane();
    std::string screen = pane();
    EXPECT_NE(screen.find("DSKVAULT disk indexing program version 5.23 - July 15, 1992"),
              std::string::npos);
    EXPECT_NE(screen.find("Standard version for most MS/PC-DOS machines"), std::string::npos);
    quit();
    ASSERT_TRUE(wait_for([&] { return has("after"); })) << pane();
    EXPECT_EQ(test::read_file(dir_ / "status"), "0\n");
    EXPECT_EQ(test::read_file(dir_ / "after"), test::read_file(dir_ / "before"));
    // The alternate screen is left: the banner is gone from the pane.
    EXPECT_EQ(pane().find("DSKVAULT disk indexing program"), std::string::npos);
}

// Ending signals, those the program is asked to end by and those it has no use for: the terminal
// is restored, then the program dies of the signal.
class TmuxEndingSignal : public TmuxTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(TmuxEndingSignal, RestoresTheModes) {
    ASSERT_TRUE(wait_for([&] {
        return pane().find("DSKVAULT disk indexing program") != std::string::npos;
    })) << pane();
    ASSERT_TRUE(has("pid"));
    int pid = std::atoi(test::read_file(dir_ / "pid").c_str());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kill(pid, GetParam()), 0);
    ASSERT_TRUE(wait_for([&] { return has("after"); })) << pane();
    EXPECT_EQ(test::read_file(dir_ / "status"), std::to_string(128 + GetParam()) + "\n");
    EXPECT_EQ(test::read_file(dir_ / "after"), test::read_file(dir_ / "before"));
    EXPECT_EQ(pane().find("DSKVAULT disk indexing program"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, TmuxEndingSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string("SIG") + sigabbrev_np(info.param);
                         });

TEST_F(TmuxTerminal, SigintIsCtrlBreakAndDoesNotEndTheProgram) {
    ASSERT_TRUE(wait_for([&] {
        return pane().find("DSKVAULT disk indexing program") != std::string::npos;
    })) << pane();
    int pid = std::atoi(test::read_file(dir_ / "pid").c_str());
    ASSERT_GT(pid, 0);
    kill(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(has("status"));  // still running
    quit();
    ASSERT_TRUE(wait_for([&] { return has("after"); })) << pane();
    EXPECT_EQ(test::read_file(dir_ / "status"), "0\n");
    EXPECT_EQ(test::read_file(dir_ / "after"), test::read_file(dir_ / "before"));
}

TEST_F(TmuxTerminal, StoppedFromOutsideItHandsTheTerminalBackUntilContinued) {
    ASSERT_TRUE(wait_for([&] {
        return pane().find("DSKVAULT disk indexing program") != std::string::npos;
    })) << pane();
    int pid = std::atoi(test::read_file(dir_ / "pid").c_str());
    ASSERT_GT(pid, 0);
    const std::string tty = tmux_.tty();
    ASSERT_FALSE(tty.empty());
    auto modes = [&] { return run("stty -g -F " + tty); };
    ASSERT_NE(modes(), test::read_file(dir_ / "before"));  // raw while running
    kill(pid, SIGTSTP);
    EXPECT_TRUE(wait_for([&] { return modes() == test::read_file(dir_ / "before"); }));
    EXPECT_TRUE(wait_for([&] {
        return pane().find("DSKVAULT disk indexing program") == std::string::npos;
    })) << pane();
    kill(pid, SIGCONT);
    EXPECT_TRUE(wait_for([&] {
        return pane().find("DSKVAULT disk indexing program") != std::string::npos;
    })) << pane();
    EXPECT_NE(modes(), test::read_file(dir_ / "before"));
    quit();
    ASSERT_TRUE(wait_for([&] { return has("after"); })) << pane();
    EXPECT_EQ(test::read_file(dir_ / "status"), "0\n");
    EXPECT_EQ(test::read_file(dir_ / "after"), test::read_file(dir_ / "before"));
}

TEST(TmuxKeys, KeysThroughARealTerminalArriveAsPcKeys) {
    if (!test::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    test::TempDir dir;
    test::TmuxSession tmux;
    fs::path codes = dir / "codes";
    fs::path self = fs::read_symlink("/proc/self/exe");
    ASSERT_TRUE(tmux.start(dir.path().string(),
                           "DKV_KEY_PROBE=" + codes.string() + " " + self.string() + "; sleep 30"));
    // tmux's own names for the keys (or -H and the bytes), and what the program must see. Each
    // key is sent alone, so Escape is a lone Esc after the pause.
    struct Key {
        const char* tmux_name;
        unsigned code;
    };
    const Key keys[] = {
        {"Up", 0x4800},
        {"Down", 0x5000},
        {"Left", 0x4B00},
        {"Right", 0x4D00},
        {"Home", 0x4700},
        {"End", 0x4F00},
        {"PPage", 0x4900},
        {"NPage", 0x5100},
        {"IC", 0x5200},
        {"DC", 0x5300},
        {"F1", 0x3B00},
        {"F5", 0x3F00},
        {"F10", 0x4400},
        {"S-F1", 0x5400},
        {"M-F1", 0x6800},
        {"C-Left", 0x7300},
        {"C-Right", 0x7400},
        {"C-End", 0x7500},
        {"M-x", 0x2D00},
        {"C-a", 0x0001},
        {"C-c", 0x0003},
        {"C-s", 0x0013},
        {"BSpace", 0x0008},
        {"Enter", 0x000D},
        {"Escape", 0x001B},
        {"Tab", 0x0009},
        // Bytes as other terminals send them: rxvt's Ctrl+End and Ctrl+Home, and a window
        // title string (a terminal's reply) before a w, of which only the w is a key.
        {"-H 1b 5b 38 5e", 0x7500},
        {"-H 1b 5b 37 5e", 0x7700},
        {"-H 1b 5d 30 3b 74 69 74 6c 65 07 77", 0x0077},
        {"-H 1b 50 31 24 72 30 6d 1b 5c 77", 0x0077},
        {"q", 0x0071},
    };
    std::string expected;
    auto wait_lines = [&](size_t lines) {
        for (int i = 0; i < 200; ++i) {
            std::string got = test::read_file(codes);
            if (size_t(std::count(got.begin(), got.end(), '\n')) >= lines) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    size_t sent = 0;
    for (const Key& k : keys) {
        tmux.keys(k.tmux_name);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X\n", k.code);
        expected += hex;
        wait_lines(++sent);
    }
    EXPECT_EQ(test::read_file(codes), expected);
}

}  // namespace
}  // namespace dkv
