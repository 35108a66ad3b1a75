// The menu loop: drawing, cursor motion, hot keys and activation.
#include "tui/menu.h"

#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

// Stays empty of entries until a menu has taken a key; the map is keyed by table address, so each
// table must stay at one place while the program runs.
MenuState menu_state;

void reset_menu_state() { menu_state = MenuState{}; }

// Looks up without inserting, so a menu not yet remembered falls back to its header;
// primary_config_menu, for instance, first opens on item 12.
int menu_current(const MenuItem* menu) {
    auto it = menu_state.current.find(menu);
    return it != menu_state.current.end() ? it->second : menu[0].cursor_offset;
}

namespace {

int item_count(const MenuItem* menu) {
    // Starts past the header, whose own last flag is ignored. The flag is the sole bound, so a
    // table without one would be read past its end.
    int n = 1;
    while (!menu[n].last) ++n;
    return n;  // index of the last item
}

// Index 0 is the header and right == 0 marks a label, so both are refused, as is an index beyond
// the last item.
bool selectable(const MenuItem* menu, int c) {
    return c >= 1 && c <= item_count(menu) && menu[c].right != 0;
}

void draw_menu(const MenuItem* menu) {
    scr_clear(1);
    for (int i = 0;; ++i) {
        draw_item(menu[i]);
        if (i > 0 && menu[i].last) break;
    }
    // The frame comes before the lines below because draw_frame sets below_menu_row, from which
    // scroll_top is taken.
    draw_frame(box_left(menu), box_top(menu), box_right(menu), box_bottom(menu));
    screen.scroll_top = screen.below_menu_row;
    screen.below_menu_dirty = 0;
    screen.menu_drawn = 1;
}

void paint_selection(const MenuItem& item) {
    con_goto(screen.centre_column + item.text_column + item.cursor_offset, item.row, 1);
    scr_paint_bar(item.bar_width);
}

// After an activation the selector moves down by itself, unless the user asked for manual motion.
bool moves_after(MenuMode mode, MenuKind kind) {
    if (settings.manual_cursor) return false;
    switch (mode) {
        case MenuMode::enter:
        case MenuMode::typed:
            return true;
        case MenuMode::space:
            return kind == MenuKind::yes_no || kind == MenuKind::yes_no_inverted;
        case MenuMode::hot_key:
            // Values edited or toggled in place move on; drives, lists, choices, submenus and
            // commands keep the selector, so repeated presses of a hot key step through a choice.
            switch (kind) {
                case MenuKind::number:
                case MenuKind::number_max:
                case MenuKind::number_plain:
                case MenuKind::text:
                case MenuKind::yes_no:
                case MenuKind::yes_no_inverted:
                    return true;
                default:
                    return false;
            }
        case MenuMode::none:
            return false;
    }
    return false;
}

int hot_key_item(const MenuItem* menu, KeyCode key) {
    int letter = key & 0xFF;
    if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
    for (int i = 1;; ++i) {
        // Item 0 is the header, so 0 can stand for no match; if two items share a key, the lower
        // index wins.
        if (menu[i].hot_key != 0 && menu[i].hot_key == letter) return i;
        if (menu[i].last) return 0;
    }
}

int first_leaving_item(const MenuItem* menu) {
    for (int i = 1;; ++i) {
        // The kind is tested before the end flag because the leaving item may itself be the last
        // one.
        if (menu[i].kind == MenuKind::command_leave) return i;
        if (menu[i].last) return 0;
    }
}

// What a key asks for: a new current item, and whether (and how) to activate it.
struct KeyAction {
    int item;
    MenuMode mode = MenuMode::none;
    bool activate = false;
    bool leave = false;  // Esc in a menu without a leaving item
};

KeyAction action_for_key(const MenuItem* menu, int c, KeyCode key) {
    switch (key) {
        case key_up:
            return {menu[c].up};
        case key_down:
            return {menu[c].down};
        case key_left:
            return {menu[c].left};
        case key_right:
            return {menu[c].right};
        case key_home:
            // Labels have right == 0 and are passed over: in fields_menu, whose item 1 is a label,
            // Home gives 2.
            for (int i = 1; i <= item_count(menu); ++i)
                if (menu[i].right != 0) return {i};
            return {c};
        case key_end:
            return {item_count(menu)};
        case key_enter:
            return {c, MenuMode::enter, true};
        case ' ':
            return {c, MenuMode::space, true};
        case key_esc: {
            // No automatic motion after it: if the command keeps the menu open, the selector stays.
            const int leaving = first_leaving_item(menu);
            if (leaving == 0) return {c, MenuMode::none, false, true};
            return {leaving, MenuMode::none, true};
        }
        default:
            break;
    }
    if ((key & 0xFF) == 0) return {c};  // other extended keys are ignored
    // Hot keys are tried before typing, so '1' in indexing_config_menu picks item 1 instead of
    // starting an edit.
    if (const int hot = hot_key_item(menu, key)) return {hot, MenuMode::hot_key, true};
    // Relies on the order of MenuKind: drive to list (0 to 6) take typed input, yes_no and above
    // do not.
    if (static_cast<int>(menu[c].kind) < static_cast<int>(MenuKind::yes_no)) {
        push_key(static_cast<uint8_t>(key & 0xFF));  // the key becomes the first one of the edit
        return {c, MenuMode::typed, true};
    }
    con_beep();
    return {c};
}

}  // namespace

// c is the wanted item and q the one last drawn with the bar. When they differ, q is redrawn plain
// before c gets the bar, and q also serves as the fallback when a move lands on something
// unselectable.
void menu_do(const MenuItem* menu, int main) {
    screen.menu_drawn = 0;
    int c = menu_current(menu);
    int q = c;
    bool redraw_selection = true;
    for (;;) {
        if (!screen.menu_drawn) {
            draw_menu(menu);
            redraw_selection = true;
        }
        if (main && menu_state.after_command) menu_state.after_command();
        if (redraw_selection) {
            if (q != c) draw_item(menu[q]);
            q = c;
            draw_item(menu[c]);
            paint_selection(menu[c]);
            redraw_selection = false;
        }

        const KeyAction action = action_for_key(menu, c, get_key());
        if (action.leave) return;
        c = action.item;
        if (action.activate) {
            if (c != q) {
                draw_item(menu[q]);
                q = c;
            }
            const int result = activate_item(menu[c]);
            if (result == menu_leave) return;  // the menu reopens on the item selected before
            if (result == menu_redraw) screen.menu_drawn = 0;
            if (result == menu_refuse) {
                con_beep();
            } else if (moves_after(action.mode, menu[c].kind)) {
                c = menu[c].down;
            }
            redraw_selection = true;
        }

        // A neighbour index may name the header or a label; going back to q keeps c selectable
        // before it is remembered.
        if (!selectable(menu, c)) c = q;
        menu_state.current[menu] = static_cast<uint8_t>(c);
        if (c != q) redraw_selection = true;
    }
}

// Without a menu the whole screen is cleared and messages start at row 0; with one, the rows under
// the box are cleared only if an earlier command wrote there, and otherwise nothing is touched.
void prepare_output_area() {
    if (!screen.menu_drawn) {
        scr_clear(1);
        screen.next_message_row = 0;
    } else if (screen.below_menu_dirty) {
        con_clear_rows(screen.below_menu_row, screen.rows - 1);
        screen.next_message_row = screen.below_menu_row;
    }
    screen.below_menu_dirty = 0;
}

}  // namespace dkv
