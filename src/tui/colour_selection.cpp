/*
 * Runs a small table editor that works directly on screen.colours. Each pass of the loop in
 * colour_selection redraws the table, paints a bar over the current cell and waits for a key,
 * which either changes that cell through cycle or moves the bar. Because draw_table recomputes the
 * attributes before drawing, a change shows on the next pass. The rows depend on the display type,
 * so the display is set before they are collected.
 */
#include "tui/colour_selection.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include "config/settings.h"
#include "tui/console.h"
#include "tui/menu.h"
#include "tui/screen.h"

namespace dkv {

namespace {

// Indexed by the low two bits of a kind: 1 is bold, 2 is blink and 3 is both.
const char* const kind_names[] = {"none", "bold", "blink", "bold+blink"};
const char* const colour_names[] = {"black", "red",     "green", "yellow",
                                    "blue",  "magenta", "cyan",  "white"};

// The rows of the table in order; the selector bar has no meaning through DOS, the border none
// on a monochrome adapter.
struct ColourRow {
    int set;
    const char* label;
    int16_t hidden_on;  // the display type that does not show the row, or -2
};
constexpr ColourRow colour_rows[] = {
    {colour_normal, "  Normal text  ", -2},
    {colour_highlight, "  Highlights   ", -2},
    {colour_status, "  Status info  ", -2},
    {colour_selector, "  Selector bar ", display_dos},
    {colour_border, "  Border color ", display_mda},
};
constexpr int kFixedRows = 3;  // Normal text, Highlights and Status info are always there

enum Column { kind_column = 0, foreground_column = 1, background_column = 2 };

// The border's kind is only plain or bright: a stored blink counts as plain, bright blink as
// bright.
int border_kind(uint16_t kind) { return kind & 1; }

std::vector<ColourRow> shown_rows() {
    std::vector<ColourRow> rows;
    for (const ColourRow& r : colour_rows)
        if (r.hidden_on != screen.display_type) rows.push_back(r);
    return rows;
}

// Returns a reference into the live colours, so writing through it edits them at once; there is no
// copy to restore on Esc.
uint16_t& value_at(int set, int column) {
    ColourSet& c = screen.colours;
    if (column == kind_column) return c.kind[set];
    return column == foreground_column ? c.foreground[set] : c.background[set];
}

// + (step 1) or - (step -1) on one cell, wrapping at the column's range.
void cycle(int set, int column, int step) {
    uint16_t& value = value_at(set, column);
    // Four kinds, but only two for the border, and eight colours.
    int count = column == kind_column ? (set == colour_border ? 2 : 4) : 8;
    int current =
        column == kind_column && set == colour_border ? border_kind(value) : value % count;
    // Adding count keeps the sum from going negative: stepping back from colour 0 gives (0 - 1 +
    // 8) % 8 = 7. A border kind stored as 3 is read as 1, so + gives (1 + 1 + 2) % 2 = 0.
    value = static_cast<uint16_t>((current + step + count) % count);
}

void draw_heading() {
    const int centre = screen.centre_column;
    scr_clear(1);
    put_at_forward(centre - 8, "Color Selection\n");
    con_newline(1);
    put_at_forward(centre - 32, "Use + and - keys to cycle forward and backward through colors,\n");
    put_at_forward(centre - 34,
                   "cursor arrow keys to select which item is to be changed, and ENTER\n");
    put_at_forward(centre - 36,
                   "when done.  On a monochrome system, blue on black will give underline.\n");
}

void draw_table(const std::vector<ColourRow>& rows) {
    const int centre = screen.centre_column;
    compute_attributes(0);
    con_clear_rows(6, screen.rows - 1);
    con_goto(centre - 9, 7, 1);
    scr_put_field(55, "Attribute   Foreground  Background", 1);
    // draw_colour_line moves forward from the cursor and ends with a newline, so starting at
    // column 0 of row 9 puts one table row on each screen line.
    con_goto(0, 9, 1);
    for (const ColourRow& r : rows) draw_colour_line(r.set, r.label, r.set == colour_border);
    draw_frame(-29, 6, 27, 12 + static_cast<int>(rows.size()) - kFixedRows);
}

}  // namespace

void draw_colour_line(int set, const char* label, bool border) {
    const ColourSet& c = screen.colours;
    set_colour(border ? colour_normal : set);
    // The labels are 15 characters and four spaces follow, so the first value starts at centre -
    // 28 + 19 = centre - 9, where the heading and the bar also start. Changing a label's length or
    // the 12-wide fields means changing those positions too.
    con_forward(screen.centre_column - 28);
    scr_puts(label, 1);
    scr_puts("    ", 1);
    set_colour(colour_normal);
    // The masks here and below keep a stored value with higher bits set from indexing past the
    // name tables.
    const int kind = border ? border_kind(c.kind[set]) : c.kind[set] & 3;
    scr_put_field(12, kind_names[kind], 1);
    scr_put_field(12, colour_names[c.foreground[set] & 7], 1);
    if (!border) scr_put_field(10, colour_names[c.background[set] & 7], 1);
    con_newline(1);
}

void colour_selection() {
    int16_t method = static_cast<int16_t>(settings.screen_method);
    set_display(&method);
    set_colour(colour_normal);
    draw_heading();
    const std::vector<ColourRow> rows = shown_rows();
    const int last_row = static_cast<int>(rows.size()) - 1;
    int r = 0, column = kind_column;
    for (;;) {
        draw_table(rows);
        con_goto(screen.centre_column - 9 + 12 * column, 9 + r, 1);
        scr_paint_bar(10);
        const int set = rows[static_cast<std::size_t>(r)].set;
        const KeyCode key = get_key();
        if (key == key_enter || key == key_esc) break;
        // The border row has no background cell: no move lands there.
        auto allowed = [&](int row, int col) {
            return col != background_column ||
                   rows[static_cast<std::size_t>(row)].set != colour_border;
        };
        if (key == ' ' || key == '+') {
            cycle(set, column, 1);
        } else if (key == '-') {
            cycle(set, column, -1);
        } else if (key == key_home) {
            r = 0;
            column = kind_column;
        } else if (key == key_up || key == key_down) {
            const int to = key == key_up ? r - 1 : r + 1;
            // The range test must come first, since allowed indexes rows with the new position. A
            // refused move, such as Down from the selector bar's background to the border, leaves
            // the bar in place without a beep.
            if (to >= 0 && to <= last_row && allowed(to, column)) r = to;
        } else if (key == key_left || key == key_right) {
            const int to = key == key_left ? column - 1 : column + 1;
            if (to >= kind_column && to <= background_column && allowed(r, to)) column = to;
        } else {
            con_beep();
        }
    }
    con_goto(0, 14, 1);
}

}  // namespace dkv
