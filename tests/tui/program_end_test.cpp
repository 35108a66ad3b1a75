// The one way a program ends: the display restored, then the process gone with its status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/state_reset.h"
#include "tui/console_testing.h"
#include "tui/program_end.h"

namespace dkv {
namespace {

class ProgramEnd : public ::testing::Test {
protected:
    void SetUp() override { test::reset_all_state(); }
    void TearDown() override { reset_program_end(); }
};

// Says on standard error whether the screen was cleared by the time the process ended.
void report_screen_at_exit() {
    std::fputs(screen_text().empty() ? "screen cleared" : "screen kept", stderr);
}

TEST_F(ProgramEnd, RestoresTheDisplayThenEndsWithTheStatus) {
    for (int status : {0, 1}) {
        EXPECT_EXIT(
            {
                scr_puts("Return to DOS? Y", 1);
                std::atexit(report_screen_at_exit);
                end_program(status);
            },
            ::testing::ExitedWithCode(status), "screen cleared")
            << status;
    }
}

TEST_F(ProgramEnd, ATestSeesTheEndAndTheScreenAsLeft) {
    int seen = -1;
    program_end.instead = [&seen](int status) { seen = status; };
    scr_puts("Return to DOS? Y", 1);
    end_program(1);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(screen_line(0), "Return to DOS? Y");
}

}  // namespace
}  // namespace dkv
