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
#include "support/child_process.h"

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
    const test::ChildEnd end = test::run_in_child([&c](int write_fd) {
        report_fd = write_fd;
        dup2(write_fd, 2);  // standard error to the test too
        program_invocation_short_name = const_cast<char*>("safe_end_test");
        install_signal_handlers(nullptr);
        set_safe_end(c.handler);
        reset_key_input();
        std::raise(c.signal);
        report("[noted]");  // still running: the signal only asked
        key_poll();         // the next key read
        report("[survived]");
    });
    ASSERT_NE(end.status, -1);
    EXPECT_EQ(end.written, c.reported);
    ASSERT_TRUE(WIFSIGNALED(end.status)) << "exit status " << WEXITSTATUS(end.status);
    EXPECT_EQ(WTERMSIG(end.status), c.signal);
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeEnd, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dkv
