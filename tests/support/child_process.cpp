/*
 * Forks, lets the child run the body on the pipe's write end, and gathers the bytes in the parent
 * until end of file before collecting the wait status.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dkv::test {

ChildEnd run_in_child(const std::function<void(int write_fd)>& body) {
    ChildEnd end;
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return end;
    const pid_t child = fork();
    if (child < 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return end;
    }
    if (child == 0) {
        close(pipe_fds[0]);
        body(pipe_fds[1]);
        _exit(0);
    }
    // The parent must drop its own write end first, or read would never report end of file.
    close(pipe_fds[1]);
    char buffer[256];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        end.written.append(buffer, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) == child) end.status = status;
    return end;
}

}  // namespace dkv::test
