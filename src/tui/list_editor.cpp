// GET_LIST: editing a list of file specifications line by line or in the full-screen grid.
#include <algorithm>
#include <new>
#include <optional>

#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/list_editor.h"
#include "tui/screen.h"

namespace dkv {

namespace {

constexpr KeyCode key_ctrl_a = 1, key_ctrl_e = 5, key_ctrl_r = 18;

// The name and extension of "NAME.EXT" as the directory scanner splits them: a star in a name
// given without extension stands for any extension, so "*" means "*.*". (The scanner's own
// routine lives above this layer.)
void split_spec(const std::string& text, std::string& name, std::string& extension) {
    name.clear();
    extension.clear();
    std::size_t i = 0;
    bool star = false;
    for (; i < text.size() && text[i] != '.' && name.size() < 8; ++i) {
        if (text[i] == '*') star = true;
        name += text[i];
    }
    if (i < text.size() && text[i] == '*') {
        star = true;
        ++i;
    }
    std::size_t dot = text.find('.', i);
    if (dot != std::string::npos) extension.assign(text, dot + 1, 3);
    if (star && dot == std::string::npos && extension.empty()) extension = "*";
}

// The one list being edited.
struct ListEdit {
    FileSpecList incoming;  // the list passed in, until it is replaced or taken over
    FileSpecList list;      // the list being edited
    int n = 0;              // entries; position n is the free position after them
    int column = 0;         // 0..4
    int row = 0;            // 0..19
    int index = 0;          // column * 20 + row
    bool full_screen = false;
    bool stored_any = false;

    void go_to(int position) {
        column = position / kListRows;
        row = position % kListRows;
    }
};

void show_grid(ListEdit& s) {
    redraw_list(s.list.get());
    s.full_screen = true;
    s.column = 0;
    s.row = 0;
}

// Stores the field's text at the current index and moves the index on by one. False when memory
// ran out (editing then ends as with Esc).
bool store_entry(ListEdit& s, const std::string& field) {
    if (field.empty()) return true;
    FileSpecList node;
    try {
        node = std::make_unique<FileSpecNode>();
        split_spec(field, node->name, node->extension);
    } catch (const std::bad_alloc&) {
        show_message("Out of memory in GET_LIST", 1);
        edit_state.edit_aborted = true;
        return false;
    }
    s.stored_any = true;
    if (!s.list) {
        s.list = std::move(node);
        s.incoming.reset();
        s.n = 1;
    } else if (s.index < s.n) {
        FileSpecNode* at = find_list(s.index, s.list.get());
        at->name = std::move(node->name);
        at->extension = std::move(node->extension);
    } else if (!node->deleted()) {
        find_list(s.n - 1, s.list.get())->next = std::move(node);
        ++s.n;
    }
    ++s.index;
    return true;
}

// The last column holding an entry in this row. A list longer than the grid (from a
// configuration file) stops at the grid's last column.
int last_column_in_row(const ListEdit& s, int row) {
    return std::min(kListColumns - 1, (s.n - row - 1) / kListRows);
}

// Where a cursor key moves the grid cursor, with the wrap rules.
void move_cursor(ListEdit& s, KeyCode key) {
    const int old_column = s.column, old_row = s.row;
    switch (key) {
        case key_home:
            s.column = 0;
            s.row = 0;
            break;
        case key_end:
            s.go_to(std::min(s.n, kListPositions - 1));
            break;
        case key_up:
            --s.row;
            break;
        case key_down:
            ++s.row;
            break;
        case key_left:
            --s.column;
            break;
        case key_right:
            ++s.column;
            break;
        case key_ctrl_left:
            s.column = 0;
            break;
        case key_ctrl_right:
            s.column = last_column_in_row(s, s.row);
            break;
        case key_enter:
            s.go_to(old_column * kListRows + old_row + 1);
            break;
        default:
            break;
    }
    if (s.row < 0) s.row = kListRows - 1;
    if (s.row >= kListRows) s.row = 0;
    if (s.column < 0) s.column = last_column_in_row(s, s.row);
    if (s.column >= kListColumns) s.column = 0;
    if (s.column * kListRows + s.row > s.n) {
        switch (key) {
            case key_right:
                s.column = 0;
                break;
            case key_down:
                s.row = 0;
                break;
            case key_up:
                s.row = s.n - kListRows * s.column;
                break;
            default:
                s.column = old_column;
                s.row = old_row;
                break;
        }
    }
}

bool is_cursor_key(KeyCode key) {
    switch (key) {
        case key_home:
        case key_end:
        case key_up:
        case key_down:
        case key_left:
        case key_right:
        case key_ctrl_left:
        case key_ctrl_right:
            return true;
        default:
            return false;
    }
}

enum class Step { next, done, done_keep_screen };

Step full_screen_key(ListEdit& s, KeyCode key, const std::string& field) {
    switch (key) {
        case key_tab:
            return Step::next;
        case key_esc:
            return Step::done;
        case key_ctrl_a:
            free_list(s.list);
            s.n = 0;
            show_grid(s);
            return Step::next;
        case key_ctrl_e:
            if (s.index < s.n) {
                FileSpecNode* at = find_list(s.index, s.list.get());
                at->name.clear();
                at->extension.clear();
                con_goto(s.column * kListColumnWidth, s.row, 1);
                scr_put_field(kListFieldLength, "(deleted)", 1);
            }
            return Step::next;
        case key_ctrl_r:
            s.list = compact_list(std::move(s.list));
            s.n = count_list(s.list.get());
            show_grid(s);
            return Step::next;
        case key_f10:
            store_entry(s, field);
            return Step::done;
        default:
            break;
    }
    if (!store_entry(s, field)) return Step::done;
    if (key == key_enter || is_cursor_key(key)) {
        move_cursor(s, key);
    } else {
        con_beep();
    }
    return Step::next;
}

Step line_mode_key(ListEdit& s, KeyCode key, const std::string& field) {
    switch (key) {
        case key_tab:
            if (!s.stored_any) {
                s.list = std::move(s.incoming);
                s.n = count_list(s.list.get());
            }
            show_grid(s);
            return Step::next;
        case key_esc:
            if (!s.stored_any) s.list = std::move(s.incoming);  // nothing typed: keep the old list
            return Step::done;
        case key_enter:
            if (field.empty()) return Step::done_keep_screen;
            s.index = s.n;
            return store_entry(s, field) ? Step::next : Step::done;
        default:
            con_beep();
            return Step::next;
    }
}

KeyCode edit_field(ListEdit& s, std::string& field) {
    if (!s.full_screen) {
        put_prompt("Filespec:");
        con_where();
        return edit_line(kListFieldLength, kListFieldLength, 10, console.cursor_row, field,
                         kEditMacros | kEditUpperCase);
    }
    s.index = s.column * kListRows + s.row;
    const FileSpecNode* node = s.index < s.n ? find_list(s.index, s.list.get()) : nullptr;
    bool deleted = node != nullptr && node->deleted();
    if (node != nullptr && !deleted) field = node->name + "." + node->extension;
    unsigned flags = kEditMacros | kEditUpperCase | kEditNavigation;
    if (deleted) flags |= kEditPlaceholder;  // the first key erases "(deleted)"
    return edit_line(kListFieldLength, kListFieldLength, s.column * kListColumnWidth, s.row, field,
                     flags);
}

}  // namespace

FileSpecList GET_LIST(FileSpecList incoming, int full_screen) {
    ListEdit s;
    if (full_screen != 0) {
        s.list = std::move(incoming);
        s.n = count_list(s.list.get());
        show_grid(s);
    } else {
        s.incoming = std::move(incoming);
        put_prompt("Hit TAB to edit filespec's in full-screen display\n");
    }
    edit_state.edit_aborted = false;

    Step step = Step::next;
    while (step == Step::next) {
        if (!s.full_screen && s.n >= kListPositions) show_grid(s);
        std::string field;
        KeyCode key = edit_field(s, field);
        step = s.full_screen ? full_screen_key(s, key, field) : line_mode_key(s, key, field);
    }
    // A "." typed as the first line is stored as a deleted entry; the caller never sees one.
    if (step != Step::done_keep_screen) scr_clear(1);
    return compact_list(std::move(s.list));
}

void GET_LIST(std::vector<ExceptionSpec>& specs, int full_screen) {
    FileSpecList edited = GET_LIST(list_from_specs(specs), full_screen);
    specs = specs_from_list(edited.get());
}

}  // namespace dkv
