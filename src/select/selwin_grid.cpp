/*
 * Turns a key code into a new cursor position on a page filled column by column, and an entry
 * number into the page, column and row that hold it. The helpers work out from page_offset how
 * many entries the current page holds, so moves stay on filled cells even when the last page is
 * only partly full. Nothing is drawn here: the returned GridMove tells the caller whether
 * page_offset changed and the page must be painted again. The grid needs at least one column and
 * one row, since positions come from dividing by them.
 */
#include "select/selwin_grid.h"

#include <algorithm>

namespace dkv {

namespace {

// Entries on the cursor's page.
int page_entries(const SelwinGrid& g, const SelwinCursor& c) {
    // Without this test the unsigned subtraction below would wrap for an offset beyond the
    // entries.
    if (c.page_offset >= g.entries) return 0;
    return static_cast<int>(std::min<std::size_t>(g.entries - c.page_offset, g.per_page()));
}

bool has_entry(const SelwinGrid& g, const SelwinCursor& c, int column, int row) {
    return column * g.rows + row < page_entries(g, c);
}

// The last row of a column that holds an entry (0 when none does).
int last_row_of(const SelwinGrid& g, const SelwinCursor& c, int column) {
    // With 23 rows and 30 entries on the page, column 1 leaves n = 7, so its last row is 6; the
    // clamp holds column 0 to row 22.
    const int n = page_entries(g, c) - column * g.rows;
    return std::clamp(n - 1, 0, g.rows - 1);
}

// The last column that holds an entry in a row (0 when none does).
int last_column_of(const SelwinGrid& g, const SelwinCursor& c, int row) {
    int last = 0;
    for (int column = 0; column < g.columns; ++column)
        if (has_entry(g, c, column, row)) last = column;
    return last;
}

void last_entry_of_page(const SelwinGrid& g, SelwinCursor& c) {
    const int last = std::max(page_entries(g, c) - 1, 0);
    c.column = last / g.rows;
    c.row = last % g.rows;
}

}  // namespace

SelwinCursor selwin_cursor_on(const SelwinGrid& grid, std::size_t n) {
    SelwinCursor c;
    const std::size_t page = static_cast<std::size_t>(grid.per_page());
    // The division rounds down to a page start: with 5 columns of 23 rows, entry 130 gives offset
    // 115, and the remaining 15 is column 0, row 15.
    c.page_offset = n / page * page;
    const int within = static_cast<int>(n - c.page_offset);
    c.column = within / grid.rows;
    c.row = within % grid.rows;
    return c;
}

GridMove move_selwin_cursor(const SelwinGrid& g, SelwinCursor& c, KeyCode key) {
    switch (key) {
        case key_home:
            c.column = c.row = 0;
            return GridMove::moved;
        case key_up:
            c.row = c.row == 0 ? last_row_of(g, c, c.column) : c.row - 1;
            return GridMove::moved;
        case key_down:
            // Wraps to the top of the same column, at the grid's edge or after the column's last
            // entry.
            c.row = c.row + 1 >= g.rows || !has_entry(g, c, c.column, c.row + 1) ? 0 : c.row + 1;
            return GridMove::moved;
        case key_left:
            c.column = c.column == 0 ? last_column_of(g, c, c.row) : c.column - 1;
            return GridMove::moved;
        case key_right:
            c.column = c.column + 1 >= g.columns || !has_entry(g, c, c.column + 1, c.row)
                           ? 0
                           : c.column + 1;
            return GridMove::moved;
        case key_ctrl_left:
            c.column = 0;
            return GridMove::moved;
        case key_ctrl_right:
            c.column = last_column_of(g, c, c.row);
            return GridMove::moved;
        case key_end:
            c.row = last_row_of(g, c, c.column);
            return GridMove::moved;
        case key_ctrl_end:
            last_entry_of_page(g, c);
            return GridMove::moved;
        case key_pgup:
            c.column = c.row = 0;
            if (c.page_offset == 0) return GridMove::moved;
            // The offset is unsigned, so the step is cut to what lies before it.
            c.page_offset -= std::min<std::size_t>(c.page_offset, g.per_page());
            return GridMove::new_page;
        case key_pgdn:
            if (c.page_offset + g.per_page() >= g.entries) {
                last_entry_of_page(g, c);
                return GridMove::moved;
            }
            c.page_offset += g.per_page();
            c.column = c.row = 0;
            return GridMove::new_page;
        default:
            return GridMove::unknown_key;
    }
}

}  // namespace dkv
