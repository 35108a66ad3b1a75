// Signals in a child process: every signal whose default would end the program puts the terminal
// back first and still ends it by that signal; SIGPIPE stays a write error.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/signals.h"
#include "platform/terminal.h"
#include "support/child_process.h"

namespace dkv {
namespace {

// Signals whose default action does not end a program (ignored, stop or continue), and the two
// nobody can catch.
bool ends_a_program_by_default(int s) {
    for (int other :
         {SIGCHLD, SIGCONT, SIGURG, SIGWINCH, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGKILL})
        if (s == other) return false;
    return !(s > 31 && s < SIGRTMIN);  // the C library's own real-time signals
}

std::vector<int> ending_signals() {
    std::vector<int> all;
    for (int s = 1; s <= SIGRTMAX; ++s)
        if (ends_a_program_by_default(s)) all.push_back(s);
    return all;
}

TEST(Signals, EverySignalThatEndsTheProgramHasAHandler) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        install_signal_handlers(nullptr);
        int missing = 0;
        for (int s : ending_signals()) {
            struct sigaction now {};
            sigaction(s, nullptr, &now);
            bool wrong = s == SIGPIPE ? now.sa_handler != SIG_IGN : now.sa_handler == SIG_DFL;
            if (wrong && missing == 0) missing = s;
        }
        _exit(missing);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "no handler for signal " << WEXITSTATUS(status);
}

// A run that never takes a terminal handles Ctrl-Break, SIGPIPE and the two asks to end; every
// other signal is left as it was (its default, which does what the terminal-restoring handler
// would).
TEST(Signals, WithoutATerminalOnlyTheProgramsOwnSignalsAreHandled) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::vector<struct sigaction> before(SIGRTMAX + 1);
        for (int s = 1; s <= SIGRTMAX; ++s) sigaction(s, nullptr, &before[s]);
        install_signal_handlers(nullptr, false);
        int wrong_signal = 0;
        for (int s = 1; s <= SIGRTMAX && wrong_signal == 0; ++s) {
            if (s == SIGKILL || s == SIGSTOP || (s > 31 && s < SIGRTMIN)) continue;
            struct sigaction now {};
            sigaction(s, nullptr, &now);
            const bool handled = s == SIGINT || s == SIGTERM || s == SIGHUP;
            const bool right = s == SIGPIPE ? now.sa_handler == SIG_IGN
                               : handled    ? now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN
                                            : now.sa_handler == before[s].sa_handler;
            if (!right) wrong_signal = s;
        }
        _exit(wrong_signal);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << WEXITSTATUS(status) << " set up wrongly";
}

// The child takes a pipe for its terminal, marks it active and gets the signal: what the pipe
// receives is what a terminal would, and the child must die of that very signal.
struct Ending {
    std::string written;
    int signal = 0;
};

Ending end_by(int signal_number) {
    const test::ChildEnd end = test::run_in_child([signal_number](int write_fd) {
        install_signal_handlers(nullptr);
        terminal.out_fd = write_fd;
        terminal.active = true;
        raise(signal_number);  // returning is surviving it
    });
    return {end.written, end.status != -1 && WIFSIGNALED(end.status) ? WTERMSIG(end.status) : 0};
}

class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, LeavesTheAlternateScreenThenEndsByTheSignal) {
    Ending ending = end_by(GetParam());
    EXPECT_EQ(ending.signal, GetParam());
    EXPECT_NE(ending.written.find("\033[?1049l"), std::string::npos);  // the shell's screen back
    EXPECT_NE(ending.written.find("\033[?25h"), std::string::npos);    // with its cursor
}

std::string signal_name(const ::testing::TestParamInfo<int>& info) {
    if (info.param >= SIGRTMIN) return "SIGRTMIN" + std::to_string(info.param - SIGRTMIN);
    return std::string("SIG") + sigabbrev_np(info.param);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                           SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGRTMIN,
                                           SIGRTMIN + 5, SIGABRT),
                         signal_name);

TEST(Signals, SigpipeIsAWriteErrorNotAnEnd) {
    Ending ending = end_by(SIGPIPE);
    EXPECT_EQ(ending.signal, 0);
    EXPECT_EQ(ending.written, "");  // nothing restored: the program goes on
}

}  // namespace
}  // namespace dkv
