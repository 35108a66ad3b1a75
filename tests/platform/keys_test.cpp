// The key sources as the console reads them: idle waits stop when no key can come.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/keys.h"
#include "platform/mouse_driver.h"
#include "platform/terminal.h"

namespace dkv {
namespace {

TEST(KeyInput, IdleWaitSaysWhenNoKeyCanEverCome) {
    // A poll loop (the mouse's) must hand over to the blocking read, which reports the end,
    // instead of spinning on a queue that is empty or an input that has closed.
    reset_key_input();
    EXPECT_FALSE(key_idle(20));
    queue_key_code('a');
    EXPECT_TRUE(key_idle(20));

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int saved_in = terminal.in_fd;
    reset_key_input();
    key_input.source = KeySource::terminal;
    terminal.in_fd = fds[0];
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(key_idle(20));
    EXPECT_EQ(key_poll(), 'x');
    close(fds[1]);
    EXPECT_FALSE(key_idle(20));
    EXPECT_EQ(key_poll(), -1);
    close(fds[0]);
    terminal.in_fd = saved_in;
    reset_key_input();
}

TEST(KeyInput, AMouseReportEndsAnIdleWaitWithoutAKey) {
    // The key reader sleeps in key_idle(-1) with the mouse on: a report must wake it (no key
    // comes), and must count only while the driver is reset.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int saved_in = terminal.in_fd;
    reset_key_input();
    reset_mouse_driver();
    key_input.source = KeySource::terminal;
    terminal.in_fd = fds[0];
    mouse_driver.active = true;
    const char reports[] = "\033[<35;1;1M\033[<35;1;5M";
    ASSERT_EQ(write(fds[1], reports, sizeof reports - 1), ssize_t(sizeof reports - 1));
    EXPECT_TRUE(key_idle(-1));
    EXPECT_EQ(key_poll(), -1);
    mouse_count_next_report();
    mouse_count_next_report();
    int x = 0, y = 0;
    mouse_motion_counters(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 4 * mickeys_per_row);
    close(fds[1]);
    close(fds[0]);
    terminal.in_fd = saved_in;
    reset_key_input();
    reset_mouse_driver();
}

}  // namespace
}  // namespace dkv
