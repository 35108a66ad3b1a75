#include "platform/command_processor.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/terminal.h"

namespace dkv {

namespace {

// Signals the program must see as the terminal's own, as it would when started from a shell:
// our handlers (Ctrl-Break, the terminal restore) and ignored SIGPIPE are not inherited.
constexpr int child_defaults[] = {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH};

// While it runs, Ctrl-C and Ctrl-\ typed at its prompt must not count as Ctrl-Break here, nor end
// this program (they reach us too when the program does no job control).
struct IgnoreTerminalSignals {
    struct sigaction saved_int {
    }, saved_quit{};
    IgnoreTerminalSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &saved_int);
        sigaction(SIGQUIT, &ignore, &saved_quit);
    }
    ~IgnoreTerminalSignals() {
        sigaction(SIGINT, &saved_int, nullptr);
        sigaction(SIGQUIT, &saved_quit, nullptr);
    }
    IgnoreTerminalSignals(const IgnoreTerminalSignals&) = delete;
    IgnoreTerminalSignals& operator=(const IgnoreTerminalSignals&) = delete;
};

// In the child: default signals, then the program; on failure its errno goes up the pipe.
[[noreturn]] void exec_child(const std::string& program, int report_fd) {
    for (int s : child_defaults) std::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const char* argv[] = {program.c_str(), nullptr};
    execv(program.c_str(), const_cast<char* const*>(argv));
    int err = errno;
    ssize_t ignored = write(report_fd, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

// A shell with job control gives the terminal to its own process group and back when it ends;
// one that dies hard may not, so we take our group's place in the foreground again.
void take_terminal_back() {
    if (!isatty(terminal.in_fd)) return;
    struct sigaction ignore {
    }, saved{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &saved);
    tcsetpgrp(terminal.in_fd, getpgrp());
    sigaction(SIGTTOU, &saved, nullptr);
}

}  // namespace

std::string command_processor_name() {
    std::string name;
    if (get_environment("COMSPEC", name) && !name.empty()) return name;
    if (get_environment("SHELL", name) && !name.empty()) return name;
    return "/bin/sh";
}

bool get_environment(const char* name, std::string& value) {
    const char* v = std::getenv(name);
    if (!v) return false;
    value = v;
    return true;
}

void set_environment(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

bool run_command_processor(const std::string& program, const std::string& banner,
                           std::string& error) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    terminal_suspend();
    terminal_write(banner);
    IgnoreTerminalSignals quiet;
    pid_t child = fork();
    if (child == 0) exec_child(program, report[1]);
    close(report[1]);
    bool started = child > 0;
    if (!started) error = std::strerror(errno);
    if (started) {
        int err = 0;
        ssize_t n;
        while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {}
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        if (n == static_cast<ssize_t>(sizeof err)) {
            started = false;
            error = std::strerror(err);
        }
    }
    close(report[0]);
    take_terminal_back();
    terminal_resume();
    return started;
}

}  // namespace dkv
