// The host terminal: raw mode on open and its guaranteed restore (normal end, fatal error,
// SIGTERM, SIGHUP), reading bytes with a timeout, writing, and its size and colour ability.
#pragma once

#include <termios.h>
#include <csignal>
#include <string>

#include "platform/presenter.h"

namespace dkv {

struct TerminalState {
    bool active = false;     // raw mode is on and the screen is ours
    bool suspended = false;  // handed back for a while (DOS shell)
    bool mouse_on = false;   // mouse reports asked for
    int in_fd = 0;
    int out_fd = 1;
    termios saved{};      // modes at open, put back on every way out
    bool colours = true;  // the terminal shows the 8 PC colours
    bool utf8 = true;     // the locale's character set is UTF-8
    int rows = 25;        // its size in cells
    int columns = 80;
    unsigned char dos_console_info = 0xD3;   // device information of the DOS console (bit 5: raw)
    volatile std::sig_atomic_t resized = 0;  // SIGWINCH seen: the presenter redraws everything
    void (*break_handler)() = nullptr;       // SIGINT (Ctrl-Break); runs inside the signal handler
    void (*fatal_hook)() = nullptr;          // runs first on a fatal end (headless: final dump)
    PresenterState presenter;                // what the terminal shows now
};

extern TerminalState terminal;

// Makes stdin/stdout the program's screen: raw keys (Ctrl-C as key 3), the alternate screen,
// restore registered with atexit and on SIGTERM/SIGHUP/SIGQUIT. False when stdin or stdout is
// not a terminal.
bool terminal_open();

// Puts the terminal back as it was at open. Safe to call more than once and from a signal handler.
void terminal_restore();

// Hands the terminal back for a while (DOS shell) and takes it again.
void terminal_suspend();
void terminal_resume();

// Reads what is available, waiting up to timeout_ms (-1: no limit). Returns the byte count,
// 0 on timeout, -1 when input is closed.
int terminal_read(std::string& bytes, int timeout_ms);

// Writes everything (retrying short writes).
void terminal_write(const std::string& bytes);

// Asks the terminal for mouse reports (button presses, releases and all motion), or stops them.
// The reports arrive in key_input.decoder.mouse_reports. Leaving, suspending and every fatal end
// stop them too.
void terminal_mouse(bool on);

// Whether a terminal of this TERM shows the PC colours: not without TERM, for "dumb" or the DEC
// "vt..." terminals, nor with NO_COLOR set (then the screen is shown as a monochrome one).
bool terminal_shows_colours(const char* term, const char* no_color);

// Whether a terminal of this TERM can place the cursor, as drawing the screen needs: not "dumb"
// (an editor's shell buffer, a serial line), which would print every sequence as it comes.
bool terminal_addresses_cursor(const char* term);

// Re-reads the terminal's size.
void terminal_query_size();

// Ends the program after a failure nothing can recover from: terminal restored, the message on
// standard error, exit status 3.
[[noreturn]] void terminal_fatal(const char* message);

}  // namespace dkv
