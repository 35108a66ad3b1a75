// Carrying out a menu item by its kind.
#include <string>

#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/list_editor.h"
#include "tui/menu.h"
#include "tui/prompts.h"
#include "tui/screen.h"

namespace dkv {

namespace {

int activate_drive(const MenuItem& item) {
    const KeyCode answer = get_answer_key(static_cast<uint8_t>(item.drive->letter()));
    const int letter = answer & 0xFF;
    // A refused key returns before set_letter, so the old drive stays; menu_do then beeps and
    // leaves the selector where it is.
    if (letter < 'A' || letter > 'Z') return menu_refuse;  // get_answer_key upper-cases
    item.drive->set_letter(static_cast<char>(letter));
    return menu_stay;
}

int activate_number(const MenuItem& item) {
    // Any 32-bit entry is accepted; plain numbers keep its low 16 bits. A maximum is compared with
    // the whole entry, so 70000 in a field limited to 1023 gives 1023, not 4464.
    const uint32_t entered = static_cast<uint32_t>(get_number(*item.number, item.value_width));
    // Checked before the store, so a failed entry leaves the old number in place.
    if (edit_state.number_error) return menu_refuse;
    if (item.kind == MenuKind::number_max && entered > item.maximum) {
        *item.number = item.maximum;
    } else {
        *item.number = static_cast<uint16_t>(entered);
    }
    return menu_stay;
}

// The string is edited through a reference to the setting itself, so there is no copy to write
// back, and the item reports menu_stay however the edit ended.
int activate_text(const MenuItem& item) {
    std::string& value = *item.string;
    const unsigned flags =
        kEditMacros | kEditRefuseControl | (value.empty() ? kEditPlaceholder : 0);
    edit_line(item.value_width, item.value_width, screen.centre_column + item.value_column,
              item.row, value, flags);
    return menu_stay;
}

int activate_choice(const MenuItem& item) {
    uint16_t next = static_cast<uint16_t>(*item.number + 1);
    // Counts the texts before the empty one. With the four date styles, index 2 steps to 3, and 3
    // steps to 4, which is past the end and becomes 0.
    int count = 0;
    while (item.choices[count][0] != '\0') ++count;
    if (next >= count) next = 0;  // past the last entry (or a damaged index): back to the first
    *item.number = next;
    return menu_stay;
}

int run_leaving_command(const MenuItem& item) {
    if (item.command_number == 0) return menu_leave;
    // Without a dispatcher (a program that runs no commands) the item simply leaves.
    const int result =
        menu_state.dispatch ? menu_state.dispatch(item.command_number, item.argument) : 0;
    // Only a result of exactly 1 keeps the menu open; any other value lets it close.
    return result == 1 ? menu_stay : menu_leave;
}

// The dirty flag must be set after the command, since prepare_output_area clears it; the next
// command then knows there is output to wipe. The command's own result is ignored here.
int run_command(const MenuItem& item) {
    prepare_output_area();
    con_goto(0, screen.below_menu_row, 1);
    if (menu_state.dispatch) menu_state.dispatch(item.command_number, item.argument);
    screen.below_menu_dirty = 1;
    return menu_stay;
}

}  // namespace

int activate_item(const MenuItem& item) {
    // menu_do paints the bar only at the top of its loop, so an item reached by hot key would
    // otherwise be edited without one.
    if (screen.display_type != 0) {
        con_goto(screen.centre_column + item.text_column + item.cursor_offset, item.row, 1);
        scr_paint_bar(item.bar_width);
    }
    // Comes after the bar so that input starts at the value column and not at the item's text.
    con_goto(screen.centre_column + item.value_column, item.row, 1);
    int result = menu_stay;
    switch (item.kind) {
        case MenuKind::drive:
        case MenuKind::drive_highlighted:
            result = activate_drive(item);
            break;
        case MenuKind::number:
        case MenuKind::number_max:
        case MenuKind::number_plain:
            result = activate_number(item);
            break;
        case MenuKind::text:
            result = activate_text(item);
            break;
        case MenuKind::list:
            // The list editor takes the full screen, so the caller has to draw the menu again.
            GET_LIST(*item.list, 1);
            return menu_redraw;
        // Both kinds flip the stored word alike: 0 becomes 1 and any other value becomes 0. They
        // differ only in how the word is shown.
        case MenuKind::yes_no:
        case MenuKind::yes_no_inverted:
            *item.number = *item.number ? 0 : 1;
            break;
        case MenuKind::choice:
            result = activate_choice(item);
            break;
        case MenuKind::submenu:
            // The nested loop runs with main 0, so after_command is not called inside it; it has
            // replaced the parent's screen when it returns.
            menu_do(item.submenu, 0);
            return menu_redraw;
        case MenuKind::command_leave:
            return run_leaving_command(item);
        case MenuKind::command:
            return run_command(item);
        case MenuKind::label:
            return menu_stay;
        default:
            show_message("Undefined case in menu_do", 0);
            return menu_leave;
    }
    // Shows the new value. This is reached after a refusal too, which puts the old value back over
    // the rejected input.
    draw_item(item);
    return result;
}

}  // namespace dkv
