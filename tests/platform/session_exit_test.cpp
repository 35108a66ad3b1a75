// The end of a program run in a child process: the exit status, the exit handlers the run set up,
// and the output still on its way to a printer command, all as a plain exit would leave them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/terminal_session.h"
#include "support/child_process.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

int handler_fd = -1;

void say_handled() {
    const char said[] = "handled";
    ssize_t ignored = write(handler_fd, said, sizeof said - 1);
    (void)ignored;
}

TEST(SessionExit, HandlersRunAndAPrinterCommandGetsEverything) {
    test::TempDir dir;
    const std::string keys = (dir / "keys").string(), printed = (dir / "printed").string();
    ASSERT_TRUE(test::write_file(keys, "<Esc>"));
    const std::string text(3000, 'p');  // less than a stdio buffer: still in it at the end
    const test::ChildEnd end = test::run_in_child([&](int write_fd) {
        handler_fd = write_fd;  // close-on-exec: not held open by the printer command
        setenv("DKVKEYS", keys.c_str(), 1);
        // A printer command slower than the program's end.
        setenv("DKVPORTS", ("PRN=|sleep 0.2 && cat > '" + printed + "'").c_str(), 1);
        drives_configure("", dir.path().string());
        if (console_session_start(nullptr) != 0) _exit(100);
        std::atexit(say_handled);
        uint16_t handle = 0;
        uint32_t done = 0;
        if (dos_create("PRN", 0, handle) != 0 ||
            dos_write(handle, text.data(), static_cast<uint32_t>(text.size()), done) != 0)
            _exit(101);
        console_session_exit(3);  // the printer's handle still open
    });
    ASSERT_NE(end.status, -1);
    ASSERT_TRUE(WIFEXITED(end.status));
    EXPECT_EQ(WEXITSTATUS(end.status), 3);
    EXPECT_EQ(end.written, "handled");
    EXPECT_EQ(test::read_file(printed), text);
}

}  // namespace
}  // namespace dkv
