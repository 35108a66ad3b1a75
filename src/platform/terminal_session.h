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

// Ends the process with `status` as exit() does, but for the destructors of what lives as long
// as the process (tables, menus, the drive table: memory the process gives back as a whole):
// the exit handlers the run set up still run (the terminal given back, a headless run's last
// dump), every DOS file still open is closed (a printer command's pipe waited for) and the
// standard streams are flushed. Without console_session_start first it is a plain exit().
[[noreturn]] void console_session_exit(int status);

}  // namespace dkv
