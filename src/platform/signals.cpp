#include "platform/signals.h"

#include <csignal>

#include "platform/terminal.h"

namespace dkv {

namespace {

void on_break(int) {
    if (terminal.break_handler) terminal.break_handler();
}

void on_resize(int) { terminal.resized = 1; }

// Put the terminal back, then die of the same signal so the parent sees why.
void on_end(int signal_number) {
    terminal_restore();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// A stop from outside (kill -TSTP; Ctrl-Z itself is a key here): the shell gets its terminal
// back while we are stopped, and we take it again, redrawn, when continued.
void on_stop(int) {
    bool ours = terminal.active && !terminal.suspended;
    if (ours) terminal_suspend();
    std::raise(SIGSTOP);
    if (ours) terminal_resume();
}

void install(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked key read returns and looks at the flags
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_signal_handlers(void (*break_handler)()) {
    terminal.break_handler = break_handler;
    install(SIGINT, on_break);
    install(SIGWINCH, on_resize);
    install(SIGTSTP, on_stop);
    // A printer pipe whose command ended must give a write error, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // A crash must not leave the terminal raw either.
    for (int s : {SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        install(s, on_end);
}

}  // namespace dkv
