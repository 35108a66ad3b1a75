// The console of a whole program run: headless when DKVKEYS names a key script, the terminal
// otherwise. Every program calls console_session_start first.
#pragma once

namespace dkv {

// Sets up the key source, the presenter and the signal handlers (break_handler runs on SIGINT,
// Ctrl-Break, and may only set flags). Returns 0, or 1 after printing why the program cannot run
// (no terminal and no key script, a terminal that cannot place the cursor, or a bad key script).
int console_session_start(void (*break_handler)());

// Draws the last frame and gives the terminal back (also done at exit and on SIGTERM/SIGHUP).
void console_session_end();

}  // namespace dkv
