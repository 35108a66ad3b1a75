// Drawing menu items and the menu box.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "tui/console.h"
#include "tui/menu.h"
#include "tui/screen.h"

namespace dkv {

namespace {

bool has_value(MenuKind kind) {
    return static_cast<int>(kind) <= static_cast<int>(MenuKind::choice);
}

// The current text of a choice; an index past the list (a damaged file) shows nothing.
const char* choice_text(const MenuItem& item) {
    for (int i = 0; item.choices[i][0] != '\0'; ++i)
        if (i == *item.number) return item.choices[i];
    return "";
}

// The value column, kept clear of the item's own text: the exception list's column lies inside
// its label, where "(none)" would overwrite part of it.
int value_column(const MenuItem& item) {
    return std::max<int>(item.value_column, item.text_column + item.bar_width + 1);
}

// Numbers are shown signed, as they were typed (-5 stays -5, not 65531), right-aligned in their
// field. One that needs more cells than its field has (1000 in a field of 3, from an edited
// configuration file) fills the field with '*' rather than run over the menu's border.
void draw_number(const MenuItem& item) {
    const auto value = static_cast<int16_t>(*item.number);
    const int width = item.value_width;
    if (static_cast<int>(std::to_string(value).size()) > width) {
        scr_put_field(width, std::string(static_cast<size_t>(width), '*').c_str(), 1);
    } else {
        put_int(value, width, 1);
    }
}

void draw_value(const MenuItem& item) {
    con_goto(screen.centre_column + value_column(item), item.row, 1);
    switch (item.kind) {
        case MenuKind::drive:
        case MenuKind::drive_highlighted: {
            const char letter[2] = {item.drive->letter(), '\0'};
            if (item.kind == MenuKind::drive_highlighted) {
                scr_put_field_hl(1, letter);
            } else {
                scr_put_field(1, letter, 1);
            }
            if (item.value_width > 1 || item.kind == MenuKind::drive_highlighted)
                scr_put_field(1, " ", 1);
            break;
        }
        case MenuKind::number:
        case MenuKind::number_max:
        case MenuKind::number_plain:
            draw_number(item);
            break;
        case MenuKind::text:
            scr_put_field(item.value_width, item.string->empty() ? "(none)" : item.string->c_str(),
                          1);
            break;
        case MenuKind::list:
            if (item.list->empty()) scr_put_field(6, "(none)", 1);
            break;
        case MenuKind::yes_no:
            scr_put_field(3, *item.number ? "YES" : " NO", 1);
            break;
        case MenuKind::yes_no_inverted:
            scr_put_field(3, *item.number ? " NO" : "YES", 1);
            break;
        case MenuKind::choice:
            scr_put_field(item.value_width, choice_text(item), 1);
            break;
        default:
            break;
    }
}

}  // namespace

void draw_item(const MenuItem& item) {
    con_goto(screen.centre_column + item.text_column, item.row, 1);
    const std::string text = item.text;
    const size_t prefix = std::min<size_t>(item.prefix_length, text.size());
    const size_t mark = std::min<size_t>(item.mark_length, text.size() - prefix);
    scr_put_field(static_cast<int>(prefix), text.substr(0, prefix).c_str(), 1);
    if (mark != 0) {
        set_colour(1);
        scr_put_field(static_cast<int>(mark), text.substr(prefix, mark).c_str(), 1);
        set_colour(0);
    }
    scr_put_field(item.bar_width - static_cast<int>(prefix + mark),
                  text.substr(prefix + mark).c_str(), 1);
    if (has_value(item.kind)) draw_value(item);
}

void draw_frame(int left, int top, int right, int bottom) {
    screen.below_menu_row = screen.next_message_row = static_cast<uint16_t>(bottom + 1);
    if (screen.display_type == 0) return;  // through DOS: no box
    screen.below_menu_row = screen.next_message_row = static_cast<uint16_t>(bottom + 2);
    const int w = right - left + 1;
    const int x = screen.centre_column + left;
    // Shadow cells right of the border, kept on the screen. The shadow falls one row below the box,
    // so the top line has none.
    const int side = std::clamp(screen.columns - (screen.centre_column + right + 1), 0, 2);
    const bool shadow = w < screen.columns && side > 0;
    auto line = [&](int row, char first, char fill, char end, bool shadowed) {
        con_goto(x, row, 1);
        scr_putc(first, 1);
        for (int i = 0; i < w - 2; ++i) scr_putc(fill, 1);
        scr_putc(end, 1);
        if (shadowed) scr_paint_shadow(side);
    };
    line(top, '\xC9', '\xCD', '\xBB', false);
    for (int row = top + 1; row < bottom; ++row) {
        con_goto(x, row, 1);
        scr_putc('\xBA', 1);
        con_goto(screen.centre_column + right, row, 1);
        scr_putc('\xBA', 1);
        if (shadow) scr_paint_shadow(side);
    }
    line(bottom, '\xC8', '\xCD', '\xBC', shadow);
    if (bottom + 1 < screen.rows) {
        con_goto(x + 2, bottom + 1, 1);
        scr_paint_shadow(std::min(w, screen.columns - 2));
    }
}

}  // namespace dkv
