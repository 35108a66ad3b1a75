// The end of a program run in a child process: the exit status, the exit handlers the run set up,
// and the output still on its way to a printer command, all as a plain exit would leave them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/terminal_session.h"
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
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);  // not held open by the printer command
    const std::string text(3000, 'p');         // less than a stdio buffer: still in it at the end
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_fds[0]);
        handler_fd = pipe_fds[1];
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
    }
    close(pipe_fds[1]);
    std::string reported;
    char buffer[64];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        reported.append(buffer, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(reported, "handled");
    EXPECT_EQ(test::read_file(printed), text);
}

}  // namespace
}  // namespace dkv
