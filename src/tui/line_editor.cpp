/*
 * Runs a single-line edit as a loop that scrolls the window to the cursor, repaints if needed,
 * reads a key and calls the handler bound to it. A handler changes the Field and returns either
 * nothing, to go on, or a key code that ends the edit and becomes the result of edit_line. Most
 * handlers leave drawing to the next pass by calling changed(). The caller's string is edited in
 * place, so after Esc it keeps the changes and only edit_aborted tells the caller. edit_state
 * outlives the edit, so insert mode carries over from one field to the next.
 */
#include "tui/line_editor.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "tui/console.h"
#include "tui/macros.h"
#include "tui/screen.h"

namespace dkv {

EditState edit_state;

void reset_edit_state() { edit_state = EditState{}; }

// A position past the end is pulled back to it. With a limit of 4, inserting X at 1 in "ABCD"
// gives "AXBC": the D is pushed off.
void insert_char(std::string& text, char c, std::size_t position, std::size_t max_length) {
    if (position > text.size()) position = text.size();
    text.insert(position, 1, c);
    if (text.size() > max_length) text.resize(max_length);
}

namespace {

constexpr KeyCode key_ctrl_j = 10, key_ctrl_r = 18;

// Ctrl+Left and Ctrl+Right stop at these, so that a path moves by drive, directory and name.
constexpr std::string_view kWordDelimiters = " .,;-\\/";

bool is_delimiter(char c) { return kWordDelimiters.find(c) != std::string_view::npos; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Extended keys have a zero low byte, so only typed letters change.
KeyCode upper_low_byte(KeyCode key) {
    auto low = static_cast<unsigned char>(upper(static_cast<char>(key & 0xFF)));
    return static_cast<KeyCode>((key & 0xFF00) | low);
}

// One edit in progress: the text, its window on the screen, the cursor index p and the index f
// of the first character shown.
struct Field {
    std::string& text;
    int max_length;
    int width;
    int column;
    int row;
    unsigned flags;
    // Runs from 0 to n(); at n() the cursor stands after the last character, so a handler must
    // test for that before it indexes text with p.
    int p = 0;
    int f = 0;
    bool redraw = true;
    bool placeholder = false;  // the caller's placeholder is still on screen

    int n() const { return static_cast<int>(text.size()); }
    bool has(unsigned bit) const { return (flags & bit) != 0; }
    // A width of 12 scrolls by 4. A width of 2 would give 0, and the loops in scroll_to_cursor
    // would then never end, hence the minimum of 1.
    int step() const { return std::max(1, width / 3); }  // narrow windows still move
    void changed() { redraw = true; }
};

using Outcome = std::optional<KeyCode>;  // a key: the edit ends and returns it
using KeyAction = Outcome (*)(Field&, KeyCode);

void beep() { con_beep(); }

// Also bound to Ctrl+J, and returns key_enter for both, so callers have one code to test.
Outcome on_enter(Field&, KeyCode) {
    con_newline(1);
    return key_enter;
}

Outcome on_return_key(Field&, KeyCode key) { return key; }

Outcome on_escape(Field&, KeyCode) {
    edit_state.edit_aborted = true;
    return key_esc;
}

Outcome on_home(Field& e, KeyCode key) {
    if (e.has(kEditNavigation) && e.p == 0) return key;
    e.p = 0;
    if (e.f != 0) e.changed();
    e.f = 0;
    return std::nullopt;
}

Outcome on_end(Field& e, KeyCode key) {
    if (e.has(kEditNavigation) && e.p == e.n()) return key;
    e.p = e.n();
    return std::nullopt;
}

Outcome on_left(Field& e, KeyCode key) {
    if (e.p > 0) {
        --e.p;
    } else if (e.has(kEditNavigation)) {
        return key;
    }
    return std::nullopt;
}

Outcome on_right(Field& e, KeyCode key) {
    if (e.p < e.n()) {
        ++e.p;
    } else if (e.has(kEditNavigation)) {
        return key;
    }
    return std::nullopt;
}

Outcome on_up_down(Field& e, KeyCode key) {
    if (e.has(kEditNavigation)) return key;
    return std::nullopt;
}

Outcome on_page_up(Field& e, KeyCode) {
    // Moves by the window less 5 cells, so some of the old text stays in view: 7 characters for a
    // width of 12. Narrow windows move by at least 1.
    e.p = std::max(0, e.p - std::max(1, e.width - 5));
    return std::nullopt;
}

Outcome on_page_down(Field& e, KeyCode) {
    e.p = std::min(e.n(), e.p + std::max(1, e.width - 5));
    return std::nullopt;
}

Outcome on_insert(Field&, KeyCode) {
    edit_state.insert_mode = !edit_state.insert_mode;
    // The status text has its own colours, so the set in use is saved here and put back before the
    // field is drawn again.
    int saved_set = screen.current_colour_set;
    con_goto(screen.columns - 13, screen.rows - 1, 1);
    set_colour(2);
    scr_puts(edit_state.insert_mode ? " INSERT  ON " : " INSERT OFF ", 1);
    set_colour(saved_set);
    return std::nullopt;  // the cursor goes back to the field before the next key
}

Outcome on_delete(Field& e, KeyCode) {
    if (e.p < e.n()) {
        e.text.erase(static_cast<std::size_t>(e.p), 1);
        e.changed();
    }
    return std::nullopt;
}

// Steps back once, skips delimiters, then runs to the start of the word. In "AB CD" the cursor
// goes from 5 to 3, and from 3 over the blank to 0.
Outcome on_word_left(Field& e, KeyCode key) {
    if (e.p > 0) {
        --e.p;
    } else if (e.has(kEditNavigation)) {
        return key;
    }
    while (e.p > 0 && is_delimiter(e.text[static_cast<std::size_t>(e.p)])) --e.p;
    while (e.p > 0 && !is_delimiter(e.text[static_cast<std::size_t>(e.p - 1)])) --e.p;
    return std::nullopt;
}

// Skips delimiters under the cursor, then the word, then one delimiter: in "AB CD" the cursor goes
// from 0 to 3, and from there to 5, the end.
Outcome on_word_right(Field& e, KeyCode key) {
    if (e.has(kEditNavigation) && e.p >= e.n()) return key;
    auto at = [&e] { return e.text[static_cast<std::size_t>(e.p)]; };
    while (e.p < e.n() && is_delimiter(at())) ++e.p;
    while (e.p < e.n() && !is_delimiter(at())) ++e.p;
    if (e.p < e.n()) ++e.p;  // past the delimiter that ends the word
    return std::nullopt;
}

Outcome on_cut_to_end(Field& e, KeyCode) {
    // With width 10, f 4, p 8 and 30 characters, 22 are cut but only the 6 cells from the cursor
    // to the window's edge are erased. That direct erase is why changed() isn't called.
    int cut = e.n() - e.p;
    if (cut <= 0) return std::nullopt;
    e.text.resize(static_cast<std::size_t>(e.p));
    // Only the cells of our window are blanked, however much text lay beyond it.
    int visible = std::min(cut, e.width - (e.p - e.f));
    if (visible > 0) {
        con_goto(e.column + e.p - e.f, e.row, 1);
        scr_erase(visible, 1);
    }
    return std::nullopt;
}

Outcome on_backspace(Field& e, KeyCode) {
    if (e.p == 0) return std::nullopt;
    e.text.erase(static_cast<std::size_t>(e.p - 1), 1);
    --e.p;
    // At the left edge the next characters to be erased would be out of sight, so the window moves
    // back a step: with f 8 and a step of 4, p reaching 8 makes f 4.
    if (e.p <= e.f) e.f = std::max(0, e.f - e.step());
    e.changed();
    return std::nullopt;
}

// The common fallback for control keys without a binding, for Tab, and for extended keys that no
// macro takes.
Outcome on_control(Field& e, KeyCode key) {
    if (!e.has(kEditRefuseControl)) return key;
    beep();
    return std::nullopt;
}

Outcome on_tab(Field& e, KeyCode key) {
    if (e.has(kEditTabEnds)) return key;
    return on_control(e, key);
}

Outcome on_character(Field& e, KeyCode key) {
    // The limit is on the cursor, not the length: in a full field, typing before the end still
    // overwrites, or in insert mode pushes the last character off.
    if (e.p > e.max_length - 1) {
        beep();
        return std::nullopt;
    }
    char c = static_cast<char>(key & 0xFF);
    auto pos = static_cast<std::size_t>(e.p);
    if (edit_state.insert_mode) {
        insert_char(e.text, c, pos, static_cast<std::size_t>(e.max_length));
    } else if (e.p == e.n()) {
        e.text.push_back(c);
    } else {
        e.text[pos] = c;
    }
    ++e.p;
    e.changed();
    return std::nullopt;
}

Outcome on_extended(Field& e, KeyCode key) {
    // Tested before the macros, so with both flags set an Alt+letter ends the edit instead of
    // adding its text.
    if (e.has(kEditExtendedEnds)) return key;
    if (e.has(kEditMacros)) {
        const std::string& macro = macro_text(macro_index_of_key(key));
        if (!macro.empty()) {
            // A macro always lands at the end of the text, wherever the cursor is.
            auto room = static_cast<std::size_t>(std::max(0, e.max_length - e.n()));
            // Text that doesn't fit is cut off: with 3 places left, a macro of 5 characters adds
            // its first 3. A full field takes the key without a beep.
            std::string add = macro.substr(0, std::min(room, macro.size()));
            if (e.has(kEditUpperCase)) std::transform(add.begin(), add.end(), add.begin(), upper);
            e.text += add;
            e.p = e.n();
            e.changed();
            return std::nullopt;
        }
    }
    return on_control(e, key);
}

struct KeyBinding {
    KeyCode key;
    KeyAction action;
    bool erases_placeholder;  // typing keys erase the placeholder, moving keys leave it
};

constexpr KeyBinding kBindings[] = {
    {key_enter, on_enter, false},
    {key_ctrl_j, on_enter, false},
    {key_ctrl_r, on_return_key, false},
    {key_esc, on_escape, false},
    {key_home, on_home, false},
    {key_end, on_end, false},
    {key_left, on_left, false},
    {key_right, on_right, false},
    {key_up, on_up_down, false},
    {key_down, on_up_down, false},
    {key_pgup, on_page_up, false},
    {key_pgdn, on_page_down, false},
    {key_ins, on_insert, false},
    {key_del, on_delete, false},
    {key_ctrl_left, on_word_left, false},
    {key_ctrl_right, on_word_right, false},
    {key_ctrl_end, on_cut_to_end, false},
    {key_backspace, on_backspace, true},
    {key_tab, on_tab, true},
};

// The table is searched first, so Enter, Tab and Backspace get their own handlers before the range
// test would treat them as plain control keys. Codes from 32 to 255 are typed characters, and
// those above are extended keys.
KeyBinding binding_for(KeyCode key) {
    for (const KeyBinding& b : kBindings)
        if (b.key == key) return b;
    if (key >= 32 && key <= 255) return {key, on_character, true};
    if (key < 32) return {key, on_control, true};
    return {key, on_extended, true};
}

// Keeps the cursor inside the window, scrolling it by a third of its width at a time.
void scroll_to_cursor(Field& e) {
    // With width 12, f 0 and p 12, one step of 4 puts the cursor in cell 8. When max_length fits
    // the window nothing scrolls right, and the cursor may stand one cell past the last character.
    int old_f = e.f;
    if (e.f < 0) e.f = 0;
    while (e.p < e.f) e.f = std::max(0, e.f - e.step());
    while (e.max_length > e.width && e.p - e.f >= e.width) e.f += e.step();
    if (e.f != old_f) e.changed();
}

void draw(Field& e) {
    con_goto(e.column, e.row, 1);
    std::string_view shown(e.text);
    shown.remove_prefix(std::min(shown.size(), static_cast<std::size_t>(e.f)));
    scr_put_field(e.width, std::string(shown), 1);
    e.redraw = false;
}

}  // namespace

KeyCode edit_line(int max_length, int width, int column, int row, std::string& text,
                  unsigned flags) {
    edit_state.edit_aborted = false;
    // Limits and text are brought into range before the cursor is derived from the text's length.
    if (max_length < 0) max_length = 0;
    if (text.size() > static_cast<std::size_t>(max_length))
        text.resize(static_cast<std::size_t>(max_length));
    if (column < 0) {
        con_where();
        column = console.cursor_column;
        row = console.cursor_row;
    }
    Field e{text, max_length, std::max(1, width), column, row, flags};
    e.p = e.has(kEditCursorAtEnd) ? e.n() : 0;
    // A first estimate that scroll_to_cursor corrects: p 30 in a width of 12 gives f 18, which
    // puts the cursor just outside, so the first pass moves f on to 22.
    e.f = e.p > e.width ? e.p - e.width : 0;
    // The caller has put its placeholder in the window; drawing the empty text would wipe it.
    e.placeholder = e.has(kEditPlaceholder) && text.empty();
    e.redraw = !e.placeholder;

    for (;;) {
        // The order matters: scrolling may ask for a redraw, and drawing moves the screen cursor,
        // so it is placed last before the key is read.
        scroll_to_cursor(e);
        if (e.redraw) draw(e);
        con_goto(e.column + e.p - e.f, e.row, 1);
        KeyCode key = get_key();
        if (e.has(kEditUpperCase)) key = upper_low_byte(key);
        KeyBinding b = binding_for(key);
        // The window is blanked before the action runs, so even a control key that is then refused
        // with a beep removes the placeholder.
        if (e.placeholder && b.erases_placeholder) {
            con_goto(e.column, e.row, 1);
            scr_erase(e.width, 1);
            e.placeholder = false;
        }
        if (Outcome end = b.action(e, key)) return *end;
        if (!e.text.empty()) e.placeholder = false;
    }
}

}  // namespace dkv
