#include "platform/presenter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/terminal.h"
#include "platform/terminal_charset.h"

namespace dkv {

namespace {

// Adapter colour bits (blue 1, green 2, red 4) to the ANSI colour number.
constexpr int ansi_of_adapter[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void move_to(std::string& out, int row, int column) {
    char sequence[32];
    std::snprintf(sequence, sizeof sequence, "\033[%d;%dH", row + 1, column + 1);
    out += sequence;
}

// The first screen row to show on a terminal of terminal_rows, keeping the cursor in view.
int choose_top(const PresenterState& state, const VideoMemory& v, int terminal_rows) {
    if (terminal_rows >= v.rows) return 0;
    int top = std::clamp(state.top_row, 0, v.rows - terminal_rows);
    if (v.cursor_row < top)
        top = v.cursor_row;
    else if (v.cursor_row >= top + terminal_rows)
        top = v.cursor_row - terminal_rows + 1;
    return std::clamp(top, 0, v.rows - terminal_rows);
}

// The first and last column of a screen row that hold more than blanks, or -1, -1.
std::pair<int, int> row_extent(const VideoMemory& v, int row) {
    int first = -1, last = -1;
    for (int c = 0; c < v.columns; ++c) {
        const uint8_t ch = uint8_t(v.cells[size_t(row) * size_t(v.columns) + size_t(c)]);
        if (ch == ' ' || ch == 0 || ch == 0xFF) continue;
        if (first < 0) first = c;
        last = c;
    }
    return {first, last};
}

// The first screen column to show on a terminal of terminal_columns. The cursor stays in view
// with a few columns around it. If the whole of the cursor's row fits as well (a message written
// from the left edge, a menu box), it is shown, as near the screen's middle as can be, where the
// menus are drawn around the centre; otherwise the view is as far left as the cursor allows.
int choose_left(const VideoMemory& v, int terminal_columns) {
    const int widest = v.columns - terminal_columns;
    if (widest <= 0) return 0;
    const int margin = std::min(8, terminal_columns / 4);
    const int cursor = std::clamp(v.cursor_column, 0, v.columns - 1);
    const int lo = std::clamp(cursor - terminal_columns + 1 + margin, 0, widest);
    const int hi = std::clamp(cursor - margin, 0, widest);
    auto [first, last] = row_extent(v, std::clamp(v.cursor_row, 0, v.rows - 1));
    const int from = std::max(lo, last - terminal_columns + 1), to = std::min(hi, first);
    if (first >= 0 && from <= to) return std::clamp(widest / 2, from, to);
    return lo;
}

// The notice in reverse video on terminal row `row`, cut to the terminal's width.
void draw_notice(std::string& out, const Geometry& g, int row, int width) {
    std::string text = small_terminal_notice(g);
    if (int(text.size()) > width) text.resize(size_t(width));
    move_to(out, row, 0);
    out += "\033[0;7m" + text + "\033[0m\033[K";
}

}  // namespace

std::string small_terminal_notice(const Geometry& g) {
    char text[160];
    std::snprintf(text, sizeof text, "Terminal %dx%d is smaller than the screen: it needs %dx%d",
                  g.terminal_columns, g.terminal_rows, g.columns, g.rows);
    if (g.terminal_columns >= int(std::strlen(text))) return text;
    std::snprintf(text, sizeof text, "Terminal too small: needs %dx%d", g.columns, g.rows);
    return text;
}

void presenter_key_seen(PresenterState& state) {
    if (state.notice_row < 0) return;
    state.stale_row = state.notice_row;
    state.notice_row = -1;
}

std::string attribute_sgr(uint8_t attr, bool colours) {
    int fg = attr & 0x07, bg = attr >> 4 & 0x07;
    bool bright = attr & 0x08, blink = attr & 0x80;
    std::string sgr = "\033[0";
    if (colours) {
        char part[32];
        std::snprintf(part, sizeof part, ";%d;%d", (bright ? 90 : 30) + ansi_of_adapter[fg],
                      40 + ansi_of_adapter[bg]);
        sgr += part;
    } else {
        // Without colours, as a monochrome adapter shows them: bright is bold, a light
        // background is reverse video; same colour both ways is invisible.
        if (bright) sgr += ";1";
        if (bg > fg)
            sgr += ";7";
        else if (bg == fg)
            sgr += ";8";
    }
    if (blink) sgr += ";5";
    return sgr + "m";
}

std::string present_frame(PresenterState& state, const VideoMemory& v, const TerminalLook& look) {
    std::string out;
    if (v.rows <= 0 || v.columns <= 0 || v.cells.size() != size_t(v.rows) * size_t(v.columns))
        return out;  // no screen set up yet
    bool full = state.shown.size() != v.cells.size() || state.rows != v.rows ||
                state.columns != v.columns || state.terminal_rows != look.rows ||
                state.terminal_columns != look.columns;
    int visible_rows = std::min(v.rows, std::max(look.rows, 1));
    int visible_columns = std::min(v.columns, std::max(look.columns, 1));
    int top = choose_top(state, v, visible_rows);  // a terminal of no rows still shows one
    int left = choose_left(v, visible_columns);
    if (top != state.top_row || left != state.left_column) full = true;
    if (full) {
        out += "\033[0m\033[H\033[2J";
        state.shown.assign(v.cells.size(), 0);
        state.rows = v.rows;
        state.columns = v.columns;
        state.terminal_rows = look.rows;
        state.terminal_columns = look.columns;
        state.top_row = top;
        state.left_column = left;
    }
    // Too small a terminal is told so once for each size, on a row away from the cursor; a
    // frame drawn anew draws the notice again while no key has been read.
    const Geometry geometry{v.rows, v.columns, look.rows, look.columns};
    bool draw_the_notice = full && state.notice_row >= 0;
    if (look.rows >= v.rows && look.columns >= v.columns) {
        state.noticed = Geometry{};
        state.notice_row = -1;
        draw_the_notice = false;
    } else if (geometry != state.noticed) {
        state.noticed = geometry;
        draw_the_notice = visible_rows >= 2;  // a single row is the cursor's
    }
    if (draw_the_notice) {
        const int cursor_row = std::clamp(v.cursor_row - top, 0, visible_rows - 1);
        state.notice_row = cursor_row == visible_rows - 1 ? 0 : visible_rows - 1;
    }
    int last_attr = -1;
    for (int r = 0; r < visible_rows; ++r) {
        if (r == state.notice_row) continue;  // the screen gets this row back at the next key
        int screen_row = r + top;
        int at = -1;  // column the terminal cursor is at, -1 unknown
        for (int c = 0; c < visible_columns; ++c) {
            size_t index = size_t(screen_row) * size_t(v.columns) + size_t(c + left);
            uint16_t cell = v.cells[index];
            if (!full && r != state.stale_row && state.shown[index] == cell) continue;
            if (at != c) move_to(out, r, c);
            uint8_t attr = uint8_t(cell >> 8);
            if (attr != last_attr) {
                out += attribute_sgr(attr, look.colours);
                last_attr = attr;
            }
            if (look.utf8)
                out += cp437_to_utf8(uint8_t(cell & 0xFF));
            else
                out += cp437_to_ascii(uint8_t(cell & 0xFF));
            state.shown[index] = cell;
            at = c + 1;
        }
    }
    state.stale_row = -1;
    if (draw_the_notice) draw_notice(out, geometry, state.notice_row, visible_columns);
    if (!out.empty())
        out = "\033[?25l" + out +
              "\033[0m\033[?25h";  // no cursor flying over the screen while drawing
    if (v.bells != state.bells_seen) {
        out += '\a';
        state.bells_seen = v.bells;
    }
    int cursor_row = std::clamp(v.cursor_row - top, 0, visible_rows - 1);
    int cursor_column = std::clamp(v.cursor_column - left, 0, visible_columns - 1);
    if (!out.empty() || full || cursor_row != state.cursor_row ||
        cursor_column != state.cursor_column)
        move_to(out, cursor_row, cursor_column);
    state.cursor_row = cursor_row;
    state.cursor_column = cursor_column;
    return out;
}

void present() {
    if (!terminal.active || terminal.suspended) return;
    if (terminal.resized) {
        terminal.resized = 0;
        terminal_query_size();
        terminal.presenter.shown.clear();
    }
    TerminalLook look{terminal.rows, terminal.columns, terminal.colours, terminal.utf8};
    std::string frame = present_frame(terminal.presenter, video, look);
    video.dirty = false;
    if (!frame.empty()) terminal_write(frame);
}

}  // namespace dkv
