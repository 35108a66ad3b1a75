// The cursor of the file selection window: entries run down a column, then on to the next, a page
// at a time; the keys move the cursor over the entries of the page.
#pragma once

#include <cstddef>

#include "tui/console.h"  // KeyCode

namespace dkv {

struct SelwinGrid {
    int columns = 5;          // screen columns / 15
    int rows = 23;            // entries per column: screen rows - 2
    std::size_t entries = 0;  // subdirectories and files together
    int per_page() const { return columns * rows; }
};

struct SelwinCursor {
    std::size_t page_offset = 0;  // the number of the page's first entry
    int column = 0;
    int row = 0;
    std::size_t entry(const SelwinGrid& g) const {
        return page_offset + static_cast<std::size_t>(column * g.rows + row);
    }
};

// What a key did: moved the cursor (perhaps to another page), or nothing it knows.
enum class GridMove { moved, new_page, unknown_key };

// Moves the cursor for one key (Home, the arrows, Ctrl+Left/Right, End, Ctrl+End, PgUp, PgDn).
GridMove move_selwin_cursor(const SelwinGrid& grid, SelwinCursor& cursor, KeyCode key);

// The cursor on entry number n (the page holding it).
SelwinCursor selwin_cursor_on(const SelwinGrid& grid, std::size_t n);

}  // namespace dkv
