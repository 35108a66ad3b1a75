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

struct SignalAction {
    int number;
    void (*handler)(int);
};

// What each signal does. Every signal whose default action ends the program ends it through
// on_end, so no way out leaves the terminal raw on the alternate screen.
const SignalAction signal_actions[] = {
    {SIGINT, on_break},  // Ctrl-Break
    {SIGWINCH, on_resize},
    {SIGTSTP, on_stop},
    // A printer pipe whose command ended must give a write error, not end the program.
    {SIGPIPE, SIG_IGN},
    // Asked to end: the terminal window closed, a logout, a shutdown, kill.
    {SIGTERM, on_end},
    {SIGHUP, on_end},
    {SIGQUIT, on_end},
    // Signals nothing here uses, whose default still ends a program: timers, the user signals,
    // the CPU and file size limits, I/O and power events.
    {SIGALRM, on_end},
    {SIGVTALRM, on_end},
    {SIGPROF, on_end},
    {SIGUSR1, on_end},
    {SIGUSR2, on_end},
    {SIGXCPU, on_end},
    {SIGXFSZ, on_end},
    {SIGIO, on_end},
    {SIGPWR, on_end},
    {SIGSTKFLT, on_end},
    // Crashes.
    {SIGABRT, on_end},
    {SIGSEGV, on_end},
    {SIGBUS, on_end},
    {SIGFPE, on_end},
    {SIGILL, on_end},
    {SIGTRAP, on_end},
    {SIGSYS, on_end},
};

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
    for (const SignalAction& s : signal_actions) install(s.number, s.handler);
    // The real-time signals end a program by default too.
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s, on_end);
}

}  // namespace dkv
