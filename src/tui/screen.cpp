// The writers of the screen driver: cells in video memory for the direct types, an ANSI text
// stream for the DOS type. cursor_offset is kept as if the screen were memory-mapped in every
// type, so that all layout arithmetic is the same.
#include "tui/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "output/stream/output_stream.h"
#include "platform/terminal_screen.h"
#include "tui/console_settings.h"

namespace dkv {

ScreenState screen;

namespace {

bool dos_type() { return screen.display_type == display_dos; }

size_t cell_count() { return size_t(screen.rows) * size_t(screen.columns); }

size_t cursor_cell() { return screen.cursor_offset / 2; }

// The video memory always has the screen's geometry; a mismatch (tests poking at rows and
// columns) is mended before any write, so a write can never land outside the buffer.
void ensure_video() {
    if (video.rows != screen.rows || video.columns != screen.columns ||
        video.cells.size() != size_t(screen.rows) * screen.columns)
        video_reset(screen.rows, screen.columns);
    video.dirty = true;
}

void put_cell(size_t index, uint8_t ch, uint8_t attr) {
    if (index < video.cells.size()) video.cells[index] = uint16_t(attr << 8 | ch);
}

void dos_out(const std::string& text) { ansi_write(text); }

std::string cursor_sequence() {
    unsigned row = screen.cursor_offset / 2 / screen.columns;
    unsigned column = screen.cursor_offset / 2 % screen.columns;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "\033[%u;%uH", row + 1, column + 1);
    return buffer;
}

// One printable character at the cursor, in attr; the cursor advances.
void put_char_at_cursor(uint8_t ch, uint8_t attr) {
    if (dos_type()) {
        // The terminal wraps and scrolls by itself past the last cell; cursor_offset follows it
        // there instead of stopping at the end of the screen.
        if (cursor_cell() >= cell_count()) scr_make_room(0);
        dos_out(std::string(1, char(ch)));
    } else {
        ensure_video();
        put_cell(cursor_cell(), ch, attr);
    }
    if (cursor_cell() < cell_count()) screen.cursor_offset = uint16_t(screen.cursor_offset + 2);
}

void fill_cells(size_t from, size_t count, uint16_t value) {
    ensure_video();
    size_t end = std::min(from + count, video.cells.size());
    for (size_t i = from; i < end; ++i) video.cells[i] = value;
}

void paint(int n, uint8_t attr) {
    if (dos_type()) return;
    ensure_video();
    size_t count = n <= 0 ? 1 : size_t(n);
    size_t end = std::min(cursor_cell() + count, video.cells.size());
    for (size_t i = cursor_cell(); i < end; ++i)
        video.cells[i] = uint16_t((video.cells[i] & 0xFF) | attr << 8);
}

void newline_on_screen() {
    size_t row_bytes = 2 * size_t(screen.columns);
    size_t next = (screen.cursor_offset / row_bytes + 1) * row_bytes;
    screen.cursor_offset = uint16_t(std::min<size_t>(next, 2 * cell_count()));
    if (dos_type()) dos_out("\r\n");
    scr_make_room(0);
}

void listing_text(std::string_view text) { out_string(text); }

// The text a listing gets for a screen text: no highlight marks, 0x0B as "\n" (the listing
// keeps no column to test). 0x01 stays: the channel turns it into a continuation line.
std::string listing_form(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case 0x0C:
            case 0x09:
                break;
            case 0x0B:
                out += '\n';
                break;
            default:
                out += *p;
        }
    }
    return out;
}

// Cells the run of characters up to the next line break takes (highlight marks take none).
int run_length(const char* p) {
    int n = 0;
    for (; *p && *p != 0x0A && *p != 0x0B && *p != 0x01; ++p)
        if (*p != 0x0C && *p != 0x09) ++n;
    return n;
}

// The DOS type shows the highlight colour by its rendition; the current set stays what it was.
void dos_highlight_on() {
    int16_t kept = screen.current_colour_set;
    set_colour(colour_highlight);
    screen.current_colour_set = kept;
}

// Back from the highlight to the current set's rendition (colour set 0 when no set 0..3 is
// current).
void dos_highlight_off() {
    int16_t set = screen.current_colour_set;
    set_colour(
        set >= colour_normal && set <= colour_selector ? set : static_cast<int16_t>(colour_normal));
    screen.current_colour_set = set;
}

}  // namespace

ColourSet default_colours() {
    return ColourSet{{kind_plain, kind_bright, kind_plain, kind_plain, kind_plain},
                     {7, 7, 0, 0, 0},
                     {0, 0, 7, 5, 0}};
}

uint16_t video_segment_of(int type) {
    switch (type) {
        case display_mda:
            return 0xB000;
        case display_cga:
        case display_ega:
        case display_vga:
            return 0xB800;
        default:
            return 0;
    }
}

uint8_t adapter_colour(unsigned ansi) {
    static constexpr uint8_t table[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return table[ansi & 7];
}

void reset_screen() {
    screen = ScreenState{};
    video_reset(screen.rows, screen.columns);
}

void scr_clear(int enable) {
    if (!enable) return;
    screen.cursor_offset = 0;
    screen.scroll_top = 0;
    screen.next_message_row = 0;
    screen.below_menu_row = 0;
    screen.below_menu_dirty = false;
    screen.menu_drawn = false;
    if (dos_type()) {
        dos_out("\033[H\033[2J");
        return;
    }
    screen.blank_cell = uint16_t(screen.current_attr << 8 | 0x20);
    fill_cells(0, cell_count(), screen.blank_cell);
}

void scr_clear_eol(int enable) {
    if (!enable) return;
    if (dos_type()) {
        dos_out("\033[K");
        return;
    }
    size_t columns = screen.columns;
    size_t cell = cursor_cell();
    if (cell >= cell_count()) return;
    fill_cells(cell, columns - cell % columns, screen.blank_cell);
}

void scr_erase(int n, int enable) {
    if (!enable || n <= 0) return;
    if (dos_type()) {
        dos_out(std::string(size_t(n), ' ') + cursor_sequence());
        return;
    }
    fill_cells(cursor_cell(), size_t(n), screen.blank_cell);
}

void scr_sync_cursor(int enable) {
    if (!enable || dos_type()) return;
    size_t cell = std::min(cursor_cell(), cell_count() - 1);
    video.cursor_row = int(cell / screen.columns);
    video.cursor_column = int(cell % screen.columns);
    // There is one cursor, the BIOS one: output through DOS (prompts for screen readers)
    // continues where the direct writes left it.
    video.ansi_row = video.cursor_row;
    video.ansi_column = video.cursor_column;
}

void scr_set_cga_regs(uint8_t mode_value, uint8_t colour_value) {
    screen.cga_colour_register = colour_value;
    screen.cga_mode_register = mode_value;
}

void scr_make_room(int n) {
    if (cursor_cell() + size_t(std::max(n, 0)) >= cell_count()) {
        if (dos_type()) {
            screen.menu_drawn = false;
        } else {
            ensure_video();
            size_t columns = screen.columns;
            size_t top = std::min<size_t>(screen.scroll_top, screen.rows - 1u);
            auto first = video.cells.begin() + long(top * columns);
            std::copy(first + long(columns), video.cells.end(), first);
            std::fill(video.cells.end() - long(columns), video.cells.end(), screen.blank_cell);
        }
        screen.cursor_offset = uint16_t(screen.cursor_offset >= 2 * screen.columns
                                            ? screen.cursor_offset - 2 * screen.columns
                                            : 0);
        if (screen.scroll_top == 0) screen.menu_drawn = false;
    }
    scr_sync_cursor(1);
}

void scr_advance(int n, int to_screen) {
    if (!to_screen) {
        if (n > 0) listing_text(std::string(size_t(n), ' '));
        return;
    }
    if (n >= 0) {
        scr_make_room(n);
        for (int i = 0; i < n; ++i) put_char_at_cursor(' ', screen.current_attr);
        return;
    }
    int back = std::min<int>(-n, screen.cursor_offset / 2);
    screen.cursor_offset = uint16_t(screen.cursor_offset - 2 * back);
    if (dos_type()) dos_out(std::string(size_t(back), '\b'));
}

void scr_putc(char c, int to_screen) {
    if (!to_screen) {
        out_char(c);
        return;
    }
    scr_make_room(1);
    put_char_at_cursor(uint8_t(c), screen.current_attr);
}

void scr_puts(const char* text, int to_screen) {
    if (!text) return;
    if (!to_screen) {
        // Listing lines seldom carry screen marks: those go to the channel as they are.
        const char* p = text;
        while (*p && *p != 0x0C && *p != 0x09 && *p != 0x0B) ++p;
        if (*p == 0)
            listing_text(std::string_view(text, size_t(p - text)));
        else
            listing_text(listing_form(text));
        return;
    }
    uint8_t attr = screen.current_attr;
    bool room_checked = false;
    for (const char* p = text; *p; ++p) {
        uint8_t ch = uint8_t(*p);
        switch (ch) {
            case 0x0B:
                if (cursor_cell() % screen.columns == 0) break;
                [[fallthrough]];
            case 0x0A:
                newline_on_screen();
                room_checked = false;
                break;
            case 0x01:
                newline_on_screen();
                scr_advance(cfg_wrap_indent(), 1);
                room_checked = false;
                break;
            case 0x0C:
                attr = screen.highlight_attr;
                if (dos_type()) dos_highlight_on();
                break;
            case 0x09:
                attr = screen.current_attr;
                if (dos_type()) set_colour(colour_normal);
                break;
            default:
                if (!room_checked) {
                    scr_make_room(run_length(p));
                    room_checked = true;
                }
                put_char_at_cursor(ch, attr);
        }
    }
}

void scr_puts(const std::string& text, int to_screen) { scr_puts(text.c_str(), to_screen); }

void scr_puts_hl(const char* text) {
    if (!text) return;
    if (dos_type()) dos_highlight_on();
    bool room_checked = false;
    for (const char* p = text; *p; ++p) {
        if (*p == 0x0A) {
            newline_on_screen();
            room_checked = false;
            continue;
        }
        if (!room_checked) {
            int n = 0;
            while (p[n] && p[n] != 0x0A) ++n;
            scr_make_room(n);
            room_checked = true;
        }
        put_char_at_cursor(uint8_t(*p), screen.highlight_attr);
    }
    if (dos_type()) dos_highlight_off();
}

void scr_puts_hl(const std::string& text) { scr_puts_hl(text.c_str()); }

namespace {

void put_field(int width, const char* text, int to_screen, bool highlight) {
    uint8_t text_attr = highlight ? screen.highlight_attr : screen.current_attr;
    if (width <= 0) return;
    size_t length = text ? strnlen(text, size_t(width)) : 0;
    if (!to_screen) {
        std::string line(text ? text : "", length);
        line.append(size_t(width) - length, ' ');
        listing_text(line);
        return;
    }
    scr_make_room(width);
    bool dos_highlight = dos_type() && highlight && length > 0;
    if (dos_highlight) dos_highlight_on();
    for (size_t i = 0; i < length; ++i) put_char_at_cursor(uint8_t(text[i]), text_attr);
    if (dos_highlight) dos_highlight_off();
    for (size_t i = length; i < size_t(width); ++i) put_char_at_cursor(' ', screen.current_attr);
}

}  // namespace

void scr_put_field(int width, const char* text, int to_screen) {
    put_field(width, text, to_screen, false);
}
void scr_put_field(int width, const std::string& text, int to_screen) {
    put_field(width, text.c_str(), to_screen, false);
}
void scr_put_field_hl(int width, const char* text) { put_field(width, text, 1, true); }
void scr_put_field_hl(int width, const std::string& text) {
    put_field(width, text.c_str(), 1, true);
}

void scr_paint_bar(int n) { paint(n, screen.selector_attr); }
void scr_paint_shadow(int n) { paint(n, 0x00); }
void scr_paint_normal(int n) { paint(n, screen.normal_attr); }

}  // namespace dkv
