// Signals as DOS events: SIGINT is Ctrl-Break; SIGTSTP hands the terminal back while stopped and
// takes it again on continuing; SIGWINCH marks the terminal resized; SIGPIPE is ignored, so a
// write into a closed pipe fails with EPIPE instead. Every other signal whose default action ends
// a program (SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, the real-time signals ..., and
// crashes such as SIGSEGV or SIGABRT) restores the terminal, then ends the program by the same
// signal.
//
// SIGTERM and SIGHUP (a window closed, a logout, a shutdown) can instead end the program at a safe
// moment, so that work not yet saved is written somewhere first: see set_safe_end.
#pragma once

#include <string>

namespace dkv {

// Installs the handlers. The break handler runs inside the signal handler, so it may only set
// flags (volatile std::sig_atomic_t). Installing again replaces the break handler. A program that
// never takes a terminal (a headless run) passes with_terminal false: it gets only SIGINT, SIGPIPE,
// SIGTERM and SIGHUP, the others keeping their defaults, which then do the same.
void install_signal_handlers(void (*break_handler)(), bool with_terminal = true);

// What to do before the program ends on SIGTERM or SIGHUP (write what is unsaved, say), and the
// line it leaves on standard error ("" for none). With one set, the signal handler only notes the
// signal; the program ends at the next key read or poll (end_if_asked), a moment when no command
// is half-way through changing the program's data: the handler runs, the terminal is restored, its
// line is printed, and the program ends by the signal. A SIGTERM again before that (or while the
// handler runs) ends the program at once, as without one; a second SIGHUP does not (a hang-up
// comes more than once). nullptr: end at once.
using SafeEnd = std::string (*)();
void set_safe_end(SafeEnd handler);

// Ends the program as above when SIGTERM or SIGHUP came; otherwise returns at once. The key reads
// call it; it never returns once the signal came.
void end_if_asked();

// The terminal closed the program's input: a hang-up, whether or not its SIGHUP has come yet (the
// input closes first when the window goes). With a safe end set, ends the program as for SIGHUP;
// otherwise returns.
void end_as_hung_up();

}  // namespace dkv
