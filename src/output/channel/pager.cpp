// The screen pager and the pauses of the output channel.
#include <algorithm>
#include <string>

#include "output/channel/channel.h"
#include "tui/console_settings.h"

namespace dkv {

namespace {

// The last page-start mark before entry `before` (0 when there is none).
size_t page_start_before(std::span<const uint8_t> page_starts, size_t before) {
    for (size_t i = std::min(before, page_starts.size()); i > 0;) {
        --i;
        if (page_starts[i]) return i;
    }
    return 0;
}

std::string pager_prompt(bool at_end, bool first_page) {
    // get_key exchanges the two keys when their meaning is inverted; the prompt names the keys
    // to press.
    const bool inverted = cfg_inverted_pgup_pgdn();
    const std::string back = inverted ? "PgDn" : "PgUp";
    const std::string on = inverted ? "PgUp" : "PgDn";
    std::string text = at_end       ? "---End: " + back
                       : first_page ? "---Top: " + on
                                    : "---" + back + "/" + on;
    return text + " or Q for menu---";
}

}  // namespace

int screen_pager(uint32_t& entry, uint16_t& page, int at_end,
                 std::span<const uint8_t> page_starts) {
    // The page number has moved past the header of the page on the screen.
    const bool first_page = page <= 2;
    if (at_end && first_page) {
        wait_for_menu_key();
        return 1;
    }
    con_goto(0, screen.rows - 1, 1);
    set_colour(colour_highlight);
    scr_puts(pager_prompt(at_end, first_page), 1);
    set_colour(colour_normal);
    for (;;) {
        const KeyCode key = get_key();
        switch (key) {
            case key_esc:
            case 'Q':
            case 'q':
                return 1;
            case key_home:
                page = 1;
                entry = 0;
                return 0;
            case key_pgup: {
                if (first_page) break;
                const size_t shown = page_start_before(page_starts, entry);
                entry = uint32_t(page_start_before(page_starts, shown));
                page = uint16_t(page - 2);
                return 0;
            }
            case key_pgdn:
                if (at_end) break;
                return 0;
            default:
                break;
        }
    }
}

void ready_printer() {
    show_message("Ready printer", msg_quiet | msg_no_wait);
    get_key();
    con_where();
    con_clear_rows(console.cursor_row, console.cursor_row);
}

void more_pause() {
    show_message("--More--", msg_quiet | msg_no_wait);
    // Ctrl-C at the pause stops the listing, as at any message.
    if (get_key() == key_ctrl_c) abort_requested = 1;
    scr_clear(1);
}

KeyCode wait_for_menu_key() {
    show_message("Hit any key to return to menu...", msg_here | msg_quiet | msg_no_wait);
    KeyCode key;
    do {
        key = get_key();
    } while (key == key_up || key == key_down || key == key_left || key == key_right);
    return key;
}

void what() {
    console.pending_count = 0;
    while (poll_key() >= 0) {}
    show_message("What?", 0);
}

}  // namespace dkv
