#include "indexing/indexing_hooks.h"

#include <algorithm>

#include "indexing/scan_state.h"
#include "output/channel/channel.h"
#include "tui/screen.h"

namespace dkv {

IndexingHooks indexing_hooks;

void reset_indexing_hooks() { indexing_hooks = IndexingHooks{}; }

void count_display_line() {
    // Below a menu only the rows under it show the listing (the menu stays put while they
    // scroll), so the first page is that much shorter; after the pause the screen is cleared.
    // The pause message needs a row of its own that does not scroll the page's first line away,
    // hence one line less than the rows shown.
    const int visible =
        screen.scroll_top < screen.rows ? screen.rows - screen.scroll_top : screen.rows;
    if (++scan.display_lines >= std::max(visible - 1, 2)) {
        more_pause();
        scan.display_lines = 1;
    }
}

}  // namespace dkv
