// The menu engine: full-screen menus drawn from static tables of items around the screen centre,
// driven by cursor keys and hot keys. Settings are edited in place; commands go out through the
// dispatch hook that the program installs at start-up (the command routines live above this layer).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/settings.h"

namespace dkv {

enum class MenuKind : uint8_t {
    drive = 0,              // drive letter
    drive_highlighted = 1,  // drive letter shown in the highlight colour
    number = 2,             // 16-bit number
    number_max = 3,         // number lowered to a maximum
    number_plain = 4,       // number (same as 2)
    text = 5,               // string edited in place
    list = 6,               // file specification list, edited full-screen
    yes_no = 7,
    yes_no_inverted = 8,  // stored 1 shows " NO"
    choice = 9,           // index into a list of texts
    submenu = 10,
    command_leave = 11,  // command that leaves the menu (no command: just leave)
    command = 12,        // command whose output goes below the menu box
    label = 13,
};

// One item of a menu table. Item 0 is the header: its text is the title and its navigation fields
// hold the box (up = left column, down = top row, left = right column, right = bottom row) and
// cursor_offset the item the menu first opens on. The value fields used depend on the kind.
struct MenuItem {
    const char* text = "";
    uint8_t last = 0;         // non-zero on the last item
    uint8_t hot_key = 0;      // upper-case letter, digit or control code; 0 for none
    int8_t text_column = 0;   // relative to the screen centre
    int8_t value_column = 0;  // relative to the screen centre
    uint8_t row = 0;
    uint8_t bar_width = 0;                          // selector bar and drawn text width
    uint8_t cursor_offset = 0;                      // header: initial current item
    uint8_t up = 0, down = 0, left = 0, right = 0;  // right 0: cannot be selected
    uint8_t prefix_length = 0;                      // characters before the marked part
    uint8_t mark_length = 0;                        // characters drawn highlighted
    uint8_t value_width = 0;
    MenuKind kind = MenuKind::label;
    // The value, by kind:
    uint16_t* number = nullptr;                  // numbers, yes/no; choice: the index
    std::string* string = nullptr;               // text
    DriveSetting* drive = nullptr;               // drive letters
    std::vector<ExceptionSpec>* list = nullptr;  // list
    const MenuItem* submenu = nullptr;           // submenu
    const char* const* choices = nullptr;        // choice: texts, ended by an empty one
    uint16_t command_number = 0;                 // commands; 0 for a plain "leave"
    const uint16_t* argument = nullptr;          // commands: the argument word
    uint16_t maximum = 0;                        // number with maximum
};

// Results of activate_item.
enum : int { menu_stay = 0, menu_leave = 1, menu_redraw = 2, menu_refuse = 3 };

// How an item was activated (decides the automatic cursor motion afterwards).
enum class MenuMode : int { space = 0, enter = 1, hot_key = 2, typed = 3, none = -1 };

// Header box accessors (the header keeps the box in its navigation fields, as signed columns).
inline int box_left(const MenuItem* m) { return static_cast<int8_t>(m[0].up); }
inline int box_top(const MenuItem* m) { return m[0].down; }
inline int box_right(const MenuItem* m) { return static_cast<int8_t>(m[0].left); }
inline int box_bottom(const MenuItem* m) { return m[0].right; }

// Engine state: the item each menu shows when reopened, and the two calls up into the program.
struct MenuState {
    std::map<const MenuItem*, uint8_t> current;  // by menu header
    // dispatch_command of the program: runs a command, returns its result (1 keeps a leaving item's
    // menu open).
    int (*dispatch)(uint16_t command, const uint16_t* argument) = nullptr;
    void (*after_command)() = nullptr;  // run before each key in the main menu
};

extern MenuState menu_state;

// Forgets remembered items and hooks (tests).
void reset_menu_state();

// The item menu_do starts on for this menu: the remembered one, else the header's initial item.
int menu_current(const MenuItem* menu);

// Runs the menu until an item leaves it. With main set, after_command runs before every key.
void menu_do(const MenuItem* menu, int main);

// Draws an item's text and, for settings, its value.
void draw_item(const MenuItem& item);

// Carries out the item by kind: menu_stay, menu_leave, menu_redraw or menu_refuse.
int activate_item(const MenuItem& item);

// Draws the menu box (and its shadow on direct screens) and sets the rows below it.
void draw_frame(int left, int top, int right, int bottom);

// Clears the area under the menu box (or the screen without a menu) before a command writes there.
void prepare_output_area();

// The command-number constants 0..29 followed by -1: menu items point at these as arguments.
extern const uint16_t command_constants[31];

}  // namespace dkv
