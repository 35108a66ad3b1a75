#include "indexing/indexing_hooks.h"

#include <algorithm>

#include "indexing/scan_state.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

IndexingHooks indexing_hooks;

void reset_indexing_hooks() { indexing_hooks = IndexingHooks{}; }

void call_more_pause() {
    if (indexing_hooks.more_pause) {
        indexing_hooks.more_pause();
        return;
    }
    show_message("--More--", msg_quiet);
    scr_clear(1);
}

void call_wait_for_menu_key() {
    if (indexing_hooks.wait_for_menu_key) {
        indexing_hooks.wait_for_menu_key();
        return;
    }
    // The arrow keys are how users scroll back through a listing, so they do not end the pause.
    show_message("Hit any key to return to menu...", msg_here | msg_quiet | msg_no_wait);
    KeyCode key;
    do {
        key = get_key();
    } while (key == key_up || key == key_down || key == key_left || key == key_right);
}

void count_display_line() {
    // Below a menu only the rows under it show the listing (the menu stays put while they
    // scroll), so the first page is that much shorter; after the pause the screen is cleared.
    // The pause message needs a row of its own that does not scroll the page's first line away,
    // hence one line less than the rows shown.
    const int visible =
        screen.scroll_top < screen.rows ? screen.rows - screen.scroll_top : screen.rows;
    if (++scan.display_lines >= std::max(visible - 1, 2)) {
        call_more_pause();
        scan.display_lines = 1;
    }
}

}  // namespace dkv
