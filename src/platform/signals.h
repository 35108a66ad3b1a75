// Signals as DOS events: SIGINT is Ctrl-Break; SIGTSTP hands the terminal back while stopped and
// takes it again on continuing; SIGWINCH marks the terminal resized; SIGPIPE is ignored, so a
// write into a closed pipe fails with EPIPE instead. Every other signal whose default action ends
// a program (SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, the real-time signals ..., and
// crashes such as SIGSEGV or SIGABRT) restores the terminal, then ends the program by the same
// signal.
#pragma once

namespace dkv {

// Installs the handlers. The break handler runs inside the signal handler, so it may only set
// flags (volatile std::sig_atomic_t). Installing again replaces the break handler.
void install_signal_handlers(void (*break_handler)());

}  // namespace dkv
