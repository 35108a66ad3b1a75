// A piece of a test run in a child process of its own, for what the test process must not do
// itself: end by a signal, exit through the program's own end, give up its user.
#pragma once

#include <functional>
#include <string>

namespace dkv::test {

struct ChildEnd {
    std::string written;  // everything the child wrote to the pipe it was handed
    int status = -1;      // its wait status; -1 when it could not be started
};

// Runs body(write_fd) in a forked child, which exits with 0 when body returns. The pipe is
// close-on-exec, so no command the child starts keeps it open after the child is gone.
ChildEnd run_in_child(const std::function<void(int write_fd)>& body);

}  // namespace dkv::test
