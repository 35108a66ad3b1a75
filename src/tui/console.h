// The console layer: lines, cursor and the message line on top of the screen driver, the one
// message routine, prompts that can go through DOS for screen readers, numbers in fields, key
// reading (pending keys, mouse, keyboard), Ctrl-C / Ctrl-S polling, one-key answers and yes/no
// questions, and three small string helpers.
#pragma once

#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tui/screen.h"

namespace dkv {

// A key: its character (1..255), or scan code x 256 for an extended key.
using KeyCode = uint16_t;

inline constexpr KeyCode key_backspace = 8, key_tab = 9, key_enter = 13, key_esc = 27;
inline constexpr KeyCode key_ctrl_c = 3, key_ctrl_s = 19;
inline constexpr KeyCode key_home = 0x4700, key_up = 0x4800, key_pgup = 0x4900, key_left = 0x4B00,
                         key_right = 0x4D00, key_end = 0x4F00, key_down = 0x5000, key_pgdn = 0x5100,
                         key_ins = 0x5200, key_del = 0x5300;
inline constexpr KeyCode key_f1 = 0x3B00, key_f2 = 0x3C00, key_f3 = 0x3D00, key_f4 = 0x3E00,
                         key_f5 = 0x3F00, key_f6 = 0x4000, key_f7 = 0x4100, key_f8 = 0x4200,
                         key_f9 = 0x4300, key_f10 = 0x4400;
inline constexpr KeyCode key_shift_f1 = 0x5400, key_ctrl_f1 = 0x5E00, key_alt_f1 = 0x6800;
inline constexpr KeyCode key_ctrl_left = 0x7300, key_ctrl_right = 0x7400, key_ctrl_end = 0x7500,
                         key_ctrl_home = 0x7700;

// show_message flag bits.
inline constexpr int msg_bottom = 1;   // on the last row, return the key, no newline afterwards
inline constexpr int msg_quiet = 2;    // no alarm
inline constexpr int msg_no_wait = 4;  // do not wait for a key
inline constexpr int msg_here = 8;     // at the cursor, no new message line

inline constexpr int pending_keys_max = 19;

// A message as show_message was given it. The console keeps them only while recording: a test
// (console_testing.h; the screen shows a message's text, but not whether it waited or beeped),
// or dkfind, which draws no screen and passes the loader's messages on to standard error.
struct ShownMessage {
    std::string text;
    int flags = 0;
};

struct ConsoleState {
    uint8_t pending_keys[pending_keys_max] = {};
    uint16_t pending_count = 0;
    uint16_t cursor_row = 0;  // set by con_where
    uint16_t cursor_column = 0;
    volatile std::sig_atomic_t abort_requested = 0;  // also set by the Ctrl-Break handler
    bool paused = false;
    bool mouse_ready = false;  // the mouse was set up and its reports are on (tui/mouse.h)
    bool recording = false;    // keep every message in `recorded` (tests, dkfind)
    std::vector<ShownMessage> recorded;
};

extern ConsoleState console;

// The flag by its usual name: `abort_requested = 1;`, `if (abort_requested)`.
extern volatile std::sig_atomic_t& abort_requested;

void reset_console();

// Output.
void con_newline(int mode);
void con_begin_line();
void con_where();
void con_goto(int column, int row, int enable);
void con_forward(int n);
void con_clear_rows(int first, int last);
void con_message_line();
void con_beep();
int show_message(const char* text, int flags);
int show_message(const std::string& text, int flags);
int put_long(int32_t value, int width, int mode);
int put_int(int16_t value, int width, int mode);
void put_line(const char* text, int mode);
void put_line(const std::string& text, int mode);
void put_at_forward(int n, const char* text);
void put_prompt(const char* text);
void put_prompt(const std::string& text);
void put_prompt_char(char c);
void put_strings(int as_prompt, std::initializer_list<const char*> texts);

// Input.
int read_key();
KeyCode get_key();
void push_key(uint8_t byte);
void push_key_code(KeyCode key);  // an extended key as 0 and its scan code
int poll_key();
void check_interrupt();
int get_answer_key(int default_char);
int ask_yes_no(int default_answer);

// Strings (CP437 bytes).
size_t append_strings(std::string& destination, size_t max_length,
                      std::initializer_list<const char*> texts);
size_t append_strings(char* destination, size_t max_length,
                      std::initializer_list<const char*> texts);
size_t trim_right(std::string& text);
size_t trim_right(char* text);
void strip_line_end(std::string& text);
void strip_line_end(char* text);

}  // namespace dkv
