#include "platform/signals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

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

SafeEnd safe_end = nullptr;                // set once at start-up
volatile std::sig_atomic_t end_asked = 0;  // the SIGTERM or SIGHUP noted for a safe end

// Notes the signal when a safe end is set up; ends at once when there is none. Asked again, the
// program did not get to its safe moment or is in it (writing its unsaved work): a SIGTERM then
// ends it at once. A SIGHUP does not, since one hang-up is told more than once (by the terminal,
// and again when the session's first process ends), and ending on that would cut the write short.
void on_end_asked(int signal_number) {
    if (safe_end == nullptr || (end_asked != 0 && signal_number == SIGTERM)) {
        on_end(signal_number);
        return;
    }
    if (end_asked == 0) end_asked = signal_number;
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
// First what the program needs with or without a terminal.
const SignalAction program_actions[] = {
    {SIGINT, on_break},  // Ctrl-Break
    // A printer pipe whose command ended must give a write error, not end the program.
    {SIGPIPE, SIG_IGN},
    // Asked to end: the terminal window closed, a logout, a shutdown, kill.
    {SIGTERM, on_end_asked},
    {SIGHUP, on_end_asked},
};
// Then what only a terminal in our hands needs: without one, each of these does what its
// default does (ending, stopping, or nothing), so a run without a terminal is spared the calls.
const SignalAction terminal_actions[] = {
    {SIGWINCH, on_resize},
    {SIGTSTP, on_stop},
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

void install_signal_handlers(void (*break_handler)(), bool with_terminal) {
    terminal.break_handler = break_handler;
    for (const SignalAction& s : program_actions) install(s.number, s.handler);
    if (!with_terminal) return;
    for (const SignalAction& s : terminal_actions) install(s.number, s.handler);
    // The real-time signals end a program by default too.
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s, on_end);
}

void set_safe_end(SafeEnd handler) { safe_end = handler; }

void end_if_asked() {
    const int signal_number = end_asked;
    if (signal_number == 0 || safe_end == nullptr) return;
    static bool ending = false;  // the handler's own file writes must not come back here
    if (ending) return;
    ending = true;
    const std::string said = safe_end();
    terminal_restore();
    if (!said.empty()) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, said.c_str());
        std::fflush(stderr);
    }
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    std::_Exit(128 + signal_number);  // not reached: the signal's default action ends the program
}

void end_as_hung_up() {
    if (safe_end == nullptr) return;
    if (end_asked == 0) end_asked = SIGHUP;
    end_if_asked();
}

}  // namespace dkv
