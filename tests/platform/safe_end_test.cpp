// SIGTERM and SIGHUP with a safe end set up, in a child process: the signal is only noted, the
// program ends at its next key read after the safe end has run and printed its line, and a second
// SIGTERM while the safe end runs ends it at once.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ostream>
#include <string>

#include "platform/keys.h"
#include "platform/signals.h"

namespace dkv {
namespace {

int report_fd = -1;  // the child's pipe to the test

void report(const char* text) {
    (void)!write(report_fd, text, std::char_traits<char>::length(text));
}

std::string rescue() {
    report("[rescue]");
    return "kept in RESCUE.SAV";
}

// Asked again while the unsaved work is being written.
template <int Signal>
std::string rescue_told_again() {
    report("[rescue]");
    std::raise(Signal);
    report("[rescue went on]");
    return "kept in RESCUE.SAV";
}

struct SafeEndCase {
    const char* name;
    int signal;
    std::string (*handler)();
    const char* reported;  // what the child reports, its standard error included
};

std::ostream& operator<<(std::ostream& os, const SafeEndCase& c) { return os << c.name; }

const SafeEndCase kCases[] = {
    {"TermEndsAtTheNextKeyRead", SIGTERM, rescue,
     "[noted][rescue]safe_end_test: kept in RESCUE.SAV\n"},
    {"HangUpEndsAtTheNextKeyRead", SIGHUP, rescue,
     "[noted][rescue]safe_end_test: kept in RESCUE.SAV\n"},
    {"ASecondTermEndsAtOnce", SIGTERM, rescue_told_again<SIGTERM>, "[noted][rescue]"},
    // A hang-up comes from the terminal and again when the session ends: the work is kept.
    {"AHangUpToldTwiceStillKeepsTheWork", SIGHUP, rescue_told_again<SIGHUP>,
     "[noted][rescue][rescue went on]safe_end_test: kept in RESCUE.SAV\n"},
};

class SafeEnd : public ::testing::TestWithParam<SafeEndCase> {};

TEST_P(SafeEnd, TheProgramEndsByTheSignal) {
    const SafeEndCase& c = GetParam();
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_fds[0]);
        report_fd = pipe_fds[1];
        dup2(pipe_fds[1], 2);  // standard error to the test too
        program_invocation_short_name = const_cast<char*>("safe_end_test");
        install_signal_handlers(nullptr);
        set_safe_end(c.handler);
        reset_key_input();
        std::raise(c.signal);
        report("[noted]");  // still running: the signal only asked
        key_poll();         // the next key read
        report("[survived]");
        _exit(0);
    }
    close(pipe_fds[1]);
    std::string reported;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        reported.append(buffer, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(reported, c.reported);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeEnd, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dkv
