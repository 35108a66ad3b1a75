// Console output: lines and cursor on top of the screen driver, the message line, the message
// routine, prompts for screen readers and numbers in fields.
#include "tui/console.h"

#include <cstdio>

#include "platform/terminal_screen.h"
#include "tui/console_settings.h"

namespace dkv {

ConsoleState console;
volatile std::sig_atomic_t& abort_requested = console.abort_requested;

namespace {

bool dos_type() { return screen.display_type == display_dos; }

void dos_out(const char* text) { ansi_write(text); }

// Writes text as a prompt or in the highlight colour, as messages are written.
void message_text(const char* text) {
    if (cfg_dos_prompts())
        put_prompt(text);
    else
        scr_puts_hl(text);
}

}  // namespace

void reset_console() {
    console.pending_count = 0;
    console.cursor_row = console.cursor_column = 0;
    console.abort_requested = 0;
    console.paused = false;
    console.mouse_ready = false;
    console.recorded.clear();
}

void con_newline(int mode) {
    // The screen driver's newline: column 0 of the next row, scrolling when that is past the end.
    scr_puts("\n", mode ? 1 : 0);
}

void con_begin_line() { scr_puts("\x0B", 1); }

void con_where() {
    unsigned row_bytes = 2u * screen.columns;
    console.cursor_row = uint16_t(screen.cursor_offset / row_bytes);
    console.cursor_column = uint16_t((screen.cursor_offset - console.cursor_row * row_bytes) / 2);
}

void con_goto(int column, int row, int enable) {
    if (!enable) return;
    if (row > screen.rows - 1) row = screen.rows - 1;
    if (row < 0) row = 0;
    if (column < 0) column = 0;
    // The column is not limited (callers run on into the next row), but never past the screen.
    long offset = 2L * (long(row) * screen.columns + column);
    long end = 2L * screen.rows * screen.columns;
    screen.cursor_offset = uint16_t(offset > end ? end : offset);
    if (dos_type()) {
        char sequence[32];
        std::snprintf(sequence, sizeof sequence, "\033[%u;%uH", unsigned(row + 1),
                      unsigned(column + 1));
        dos_out(sequence);
    }
}

void con_forward(int n) {
    if (n <= 0) return;
    long offset = screen.cursor_offset + 2L * n;
    long end = 2L * screen.rows * screen.columns;
    screen.cursor_offset = uint16_t(offset > end ? end : offset);
    if (dos_type()) {
        char sequence[24];
        std::snprintf(sequence, sizeof sequence, "\033[%uC", unsigned(n));
        dos_out(sequence);
    }
}

void con_clear_rows(int first, int last) {
    for (int row = first; row <= last && row < screen.rows; ++row) {
        con_goto(0, row, 1);
        scr_clear_eol(1);
    }
    con_goto(0, first, 1);
}

void con_message_line() {
    con_where();
    if (console.cursor_row >= screen.next_message_row)
        screen.next_message_row =
            uint16_t(console.cursor_row + (console.cursor_column != 0 ? 1 : 0));
    scr_make_room(screen.columns);
    con_goto(0, screen.next_message_row, 1);
}

void con_beep() {
    // The bell goes to the terminal as it is; it neither writes a cell nor moves the cursor.
    if (cfg_alarm_enabled()) ++video.bells;
}

int show_message(const char* text, int flags) {
    if (console.recording) console.recorded.push_back({text ? text : "", flags});
    screen.below_menu_dirty = true;
    if (!(flags & msg_quiet)) con_beep();
    if (flags & msg_bottom) {
        scr_make_room(screen.columns - 1);
        con_goto(0, screen.rows - 1, 1);
    } else if (!(flags & msg_here)) {
        con_message_line();
        ++screen.next_message_row;
    }
    message_text(text ? text : "");
    scr_clear_eol(1);
    if (flags & msg_no_wait) return 0;
    message_text(" - hit any key");
    KeyCode key = get_key();
    if (key == key_ctrl_c) console.abort_requested = 1;
    if (!(flags & msg_bottom)) {
        con_newline(1);
        return 0;
    }
    return key;
}

int show_message(const std::string& text, int flags) { return show_message(text.c_str(), flags); }

int put_long(int32_t value, int width, int mode) {
    char digits[16];
    int length = std::snprintf(digits, sizeof digits, "%ld", long(value));
    if (width > length) scr_advance(width - length, mode ? 1 : 0);
    if (mode == 2)
        put_prompt(digits);
    else
        scr_puts(digits, mode);
    return length;
}

int put_int(int16_t value, int width, int mode) {
    char digits[8];
    int length = std::snprintf(digits, sizeof digits, "%d", int(value));
    int to_screen = mode ? 1 : 0;
    if (width > length) scr_advance(width - length, to_screen);
    if (mode == 2)
        put_prompt(digits);
    else
        scr_puts(digits, mode);
    if (width < 0 && -width > length) scr_advance(-width - length, to_screen);
    return width > length ? width : (width < 0 && -width > length ? -width : length);
}

void put_line(const char* text, int mode) {
    scr_puts(text, mode);
    con_newline(mode);
}

void put_line(const std::string& text, int mode) { put_line(text.c_str(), mode); }

void put_at_forward(int n, const char* text) {
    con_forward(n);
    scr_puts(text, 1);
}

namespace {

// A screen reader follows what goes through DOS: write the prompt as the DOS type would, at the
// cursor, then carry on in the direct type.
template <typename Write>
void through_dos(Write write) {
    scr_sync_cursor(1);
    int16_t type = screen.display_type;
    int16_t set = screen.current_colour_set;
    uint8_t attr = screen.current_attr;
    screen.display_type = display_dos;
    write();
    screen.display_type = type;
    screen.current_colour_set = set;
    screen.current_attr = attr;
}

}  // namespace

void put_prompt(const char* text) {
    if (!cfg_dos_prompts() || dos_type())
        scr_puts(text, 1);
    else
        through_dos([text] { scr_puts(text, 1); });
}

void put_prompt(const std::string& text) { put_prompt(text.c_str()); }

void put_prompt_char(char c) {
    // One character as scr_putc writes it: no control character is interpreted.
    if (!cfg_dos_prompts() || dos_type())
        scr_putc(c, 1);
    else
        through_dos([c] { scr_putc(c, 1); });
}

void put_strings(int as_prompt, std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        if (as_prompt)
            put_prompt(text);
        else
            scr_puts(text, 1);
    }
}

}  // namespace dkv
