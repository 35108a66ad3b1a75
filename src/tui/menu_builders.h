// Compact constructors for menu table rows, so each table reads like the menu it describes:
// text, hot key with the position of its mark, row and column, kind-specific value, neighbours.
#pragma once

#include <string_view>

#include "tui/command_numbers.h"
#include "tui/menu.h"

namespace dkv::menu_rows {

using cmd = CommandId;  // the tables name commands as cmd::quit

// Indices into the same table, with the header as 0. An item at an edge names itself, and right
// must be non-zero or the engine treats the item as a label.
struct Nav {
    uint8_t up, down, left, right;
};

// The length is cut to 8 bits, so a text must stay below 256 characters for its bar to fit.
constexpr uint8_t text_width(const char* t) {
    return static_cast<uint8_t>(std::string_view(t).size());
}

// Reuses the navigation fields for the box, so the header must stay at index 0, where the box
// accessors look; initial is an item index, not a screen row.
constexpr MenuItem header(const char* title, int row, int column, int left, int top, int right,
                          int bottom, int initial) {
    MenuItem m;
    m.text = title;
    m.row = static_cast<uint8_t>(row);
    m.text_column = static_cast<int8_t>(column);
    m.bar_width = text_width(title);
    m.cursor_offset = static_cast<uint8_t>(initial);
    // The column goes through int8_t so that box_left can recover the sign: -18 is stored as 238
    // and read back as -18.
    m.up = static_cast<uint8_t>(static_cast<int8_t>(left));
    m.down = static_cast<uint8_t>(top);
    m.left = static_cast<uint8_t>(static_cast<int8_t>(right));
    m.right = static_cast<uint8_t>(bottom);
    m.kind = MenuKind::label;
    return m;
}

// Leaves the navigation fields and hot key at 0, which is what keeps the cursor and the keyboard
// from reaching it.
constexpr MenuItem label(const char* text, int row, int column) {
    MenuItem m;
    m.text = text;
    m.row = static_cast<uint8_t>(row);
    m.text_column = static_cast<int8_t>(column);
    m.bar_width = text_width(text);
    m.kind = MenuKind::label;
    return m;
}

// A selectable item; hot keys below 0x20 are control keys shown as "^X" (two marked characters).
constexpr MenuItem item(const char* text, int hot_key, int mark_at, int row, int column,
                        MenuKind kind, Nav nav) {
    // mark_at counts from 0: in "SiZe limits" the value 2 marks the Z. The mark is given
    // separately from hot_key, so the two must be kept in step by hand.
    MenuItem m = label(text, row, column);
    m.hot_key = static_cast<uint8_t>(hot_key);
    m.prefix_length = static_cast<uint8_t>(mark_at);
    m.mark_length = hot_key < 0x20 ? 2 : 1;
    m.kind = kind;
    m.up = nav.up;
    m.down = nav.down;
    m.left = nav.left;
    m.right = nav.right;
    return m;
}

// Works on a copy, so it can wrap another builder's result inside one expression.
constexpr MenuItem valued(MenuItem m, int value_column, int width) {
    m.value_column = static_cast<int8_t>(value_column);
    m.value_width = static_cast<uint8_t>(width);
    return m;
}

// Three columns hold "YES" or " NO". The row keeps the pointer and not the value, so the word must
// outlive the table.
constexpr MenuItem yes_no(const char* t, int hot, int at, int row, int col, int vcol, uint16_t* v,
                          Nav n) {
    MenuItem m = valued(item(t, hot, at, row, col, MenuKind::yes_no, n), vcol, 3);
    m.number = v;
    return m;
}

constexpr MenuItem yes_no_inverted(const char* t, int hot, int at, int row, int col, int vcol,
                                   uint16_t* v, Nav n) {
    // Only the kind changes; toggling still stores 0 or 1 in the same word.
    MenuItem m = yes_no(t, hot, at, row, col, vcol, v, n);
    m.kind = MenuKind::yes_no_inverted;
    return m;
}

// The width is handed to get_number and does not limit the value; the low 16 bits of the entry are
// stored.
constexpr MenuItem number(const char* t, int hot, int at, int row, int col, int vcol, int width,
                          uint16_t* v, Nav n) {
    MenuItem m = valued(item(t, hot, at, row, col, MenuKind::number, n), vcol, width);
    m.number = v;
    return m;
}

// A larger entry is lowered to the maximum and accepted, not refused.
constexpr MenuItem number_max(const char* t, int hot, int at, int row, int col, int vcol, int width,
                              uint16_t maximum, uint16_t* v, Nav n) {
    MenuItem m = number(t, hot, at, row, col, vcol, width, v, n);
    m.kind = MenuKind::number_max;
    m.maximum = maximum;
    return m;
}

constexpr MenuItem text(const char* t, int hot, int at, int row, int col, int vcol, int width,
                        std::string* v, Nav n) {
    MenuItem m = valued(item(t, hot, at, row, col, MenuKind::text, n), vcol, width);
    m.string = v;
    return m;
}

constexpr MenuItem drive(const char* t, int hot, int at, int row, int col, int vcol,
                         DriveSetting* v, Nav n) {
    MenuItem m = valued(item(t, hot, at, row, col, MenuKind::drive, n), vcol, 2);
    m.drive = v;
    return m;
}

// choices must end with an empty text, because activate_choice counts up to it. The width should
// fit the longest text, such as 13 for "Only comments".
constexpr MenuItem choice(const char* t, int hot, int at, int row, int col, int vcol, int width,
                          const char* const* choices, uint16_t* index, Nav n) {
    MenuItem m = valued(item(t, hot, at, row, col, MenuKind::choice, n), vcol, width);
    m.choices = choices;
    m.number = index;
    return m;
}

// Has width 0 because the list is edited on its own full screen, not in the row.
constexpr MenuItem list(const char* t, int hot, int at, int row, int col, int vcol,
                        std::vector<ExceptionSpec>* v, Nav n) {
    MenuItem m = valued(item(t, hot, at, row, col, MenuKind::list, n), vcol, 0);
    m.list = v;
    return m;
}

// Only the address of the other table is stored, so that table may be defined later than the row
// that names it.
constexpr MenuItem submenu(const char* t, int hot, int at, int row, int col, const MenuItem* sub,
                           Nav n) {
    MenuItem m = item(t, hot, at, row, col, MenuKind::submenu, n);
    m.submenu = sub;
    return m;
}

// A command whose output goes below the box; the argument defaults to the constant 0.
constexpr MenuItem command(const char* t, int hot, int at, int row, int col, CommandId id, Nav n,
                           const uint16_t* argument = &command_constants[0]) {
    // The argument is kept as a pointer, so a command bound to a setting gets its value at the
    // moment of activation.
    MenuItem m = item(t, hot, at, row, col, MenuKind::command, n);
    m.command_number = command_number(id);
    m.argument = argument;
    return m;
}

// An item that leaves the menu, running the command first when one is given.
constexpr MenuItem leave(const char* t, int hot, int at, int row, int col, Nav n,
                         CommandId id = CommandId::none,
                         const uint16_t* argument = &command_constants[0]) {
    // Built as a command and then given the leaving kind, which is also what Esc searches for.
    MenuItem m = command(t, hot, at, row, col, id, n, argument);
    m.kind = MenuKind::command_leave;
    return m;
}

// Goes around the final row of a table; the engine's loops over items stop at nothing else.
constexpr MenuItem last(MenuItem m) {
    m.last = 1;
    return m;
}

// Valid for 0 to 30: up to 29 the constant equals n, while 30 points at the closing -1.
constexpr const uint16_t* arg(int n) { return &command_constants[n]; }

// Expects an upper-case letter: 'A' is 65 and '@' is 64, so ctrl('A') gives 1.
constexpr int ctrl(char letter) { return letter - '@'; }

}  // namespace dkv::menu_rows
