#include "platform/presenter.h"

#include <algorithm>
#include <cstdio>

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

}  // namespace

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
    if (top != state.top_row) full = true;
    if (full) {
        out += "\033[0m\033[H\033[2J";
        state.shown.assign(v.cells.size(), 0);
        state.rows = v.rows;
        state.columns = v.columns;
        state.terminal_rows = look.rows;
        state.terminal_columns = look.columns;
        state.top_row = top;
    }
    int last_attr = -1;
    for (int r = 0; r < visible_rows; ++r) {
        int screen_row = r + top;
        int at = -1;  // column the terminal cursor is at, -1 unknown
        for (int c = 0; c < visible_columns; ++c) {
            size_t index = size_t(screen_row) * size_t(v.columns) + size_t(c);
            uint16_t cell = v.cells[index];
            if (!full && state.shown[index] == cell) continue;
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
    if (!out.empty())
        out = "\033[?25l" + out +
              "\033[0m\033[?25h";  // no cursor flying over the screen while drawing
    if (v.bells != state.bells_seen) {
        out += '\a';
        state.bells_seen = v.bells;
    }
    int cursor_row = std::clamp(v.cursor_row - top, 0, visible_rows - 1);
    int cursor_column = std::clamp(v.cursor_column, 0, visible_columns - 1);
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
