#include "select/selwin.h"

#include <algorithm>
#include <new>
#include <vector>

#include "indexing/entry_filter.h"
#include "indexing/scanner.h"
#include "platform/dos.h"
#include "select/selwin_grid.h"
#include "tui/console.h"
#include "tui/file_names.h"
#include "tui/line_editor.h"
#include "tui/screen.h"

namespace dkv {

namespace {

constexpr int kColumnWidth = 15;
constexpr int kBarWidth = 12;

// What the window shows: the directory's subdirectories first, then its matching files.
struct Listing {
    std::string search_path;        // "C:\CAT\*.CNF"
    std::string directory_pattern;  // "C:\CAT\*.*"
    std::vector<std::string> names;
    std::size_t subdir_count = 0;
    std::size_t size() const { return names.size(); }
    bool is_subdir(std::size_t i) const { return i < subdir_count; }
};

// The drive and directory of a path ("C:\CAT\" of "C:\CAT\*.CNF").
std::string directory_part(const std::string& path) {
    const FileNameParts parts = split_file_name(path);
    return parts.drive + parts.directory;
}

std::string file_part(const std::string& path) {
    const FileNameParts parts = split_file_name(path);
    return parts.base + parts.extension;
}

// The names a search finds (empty when the drive or directory cannot be read).
std::vector<std::string> names_of(const std::string& spec, int attribute) {
    std::optional<DirResult> found = FILEDIRX(spec, attribute, scan_names);
    return found ? found->names : std::vector<std::string>{};
}

// Reads both lists for the search path; false when memory ran out.
bool read_listing(Listing& l) {
    try {
        l.directory_pattern = directory_part(l.search_path) + "*.*";
        std::vector<std::string> dirs = names_of(l.directory_pattern, search_dirs);
        std::vector<std::string> files = names_of(l.search_path, search_files);
        l.subdir_count = dirs.size();
        l.names = std::move(dirs);
        l.names.insert(l.names.end(), files.begin(), files.end());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The current directory of the path's drive (or of the current drive), absolute: "C:\WORK\".
std::string absolute_current(const std::string& drive) {
    uint8_t number = dos_get_current_drive();
    if (drive.size() == 2) number = static_cast<uint8_t>((drive[0] & 0x1F) - 1);
    std::string current;
    if (dos_get_current_dir(number, current) != DOS_OK) current.clear();
    return drive + "\\" + (current.empty() ? "" : current + "\\");
}

// The directory above a drive-and-directory part ("C:\CAT\" of "C:\CAT\OLD\").
std::string parent_of(const std::string& dir) {
    const FileNameParts parts = split_file_name(dir + "X");
    std::string rest = parts.directory;
    // No directory typed at all: go up from the drive's current directory, which ".." leaves.
    if (rest.empty()) {
        rest = absolute_current(parts.drive).substr(parts.drive.size());
        if (rest.size() <= 1) return parts.drive + rest;
    }
    rest.pop_back();  // the separator that ends the directory part
    const std::size_t last = rest.find_last_of("\\/");
    const std::string component = last == std::string::npos ? rest : rest.substr(last + 1);
    // A typed ".." is kept and one more added: the directory above it.
    if (component == "..") return parts.drive + rest + "\\..\\";
    if (last != std::string::npos) return parts.drive + rest.substr(0, last + 1);
    return absolute_current(parts.drive);  // one relative component: its parent is current
}

void draw_entry(const Listing& l, std::size_t i, int column, int row) {
    con_goto(column * kColumnWidth, row, 1);
    if (l.is_subdir(i))
        scr_puts("[" + l.names[i] + "]", 1);
    else
        scr_puts(l.names[i], 1);
}

void draw_page(const Listing& l, const SelwinGrid& g, const SelwinCursor& c) {
    scr_clear(1);
    for (int column = 0; column < g.columns; ++column) {
        for (int row = 0; row < g.rows; ++row) {
            const std::size_t i = c.page_offset + static_cast<std::size_t>(column * g.rows + row);
            if (i >= l.size()) break;
            draw_entry(l, i, column, row);
        }
    }
    con_goto(0, screen.rows - 2, 1);
    scr_puts("Files matching " + l.search_path, 1);
    con_goto(0, screen.rows - 1, 1);
    scr_puts("Space/enter - select, arrows or PgUp/PgDn - move cursor", 1);
}

// Moves the bar onto the cursor's entry; the cursor of the terminal goes there too, so that the
// choice is visible where no bar can be painted (through DOS).
void place_bar(const SelwinGrid& g, const SelwinCursor& c, bool paint) {
    con_goto(c.column * kColumnWidth, c.row, 1);
    if (c.entry(g) >= g.entries) return;
    if (paint)
        scr_paint_bar(kBarWidth);
    else
        scr_paint_normal(kBarWidth);
}

enum class Choice { file, directory, refused };

// Carries out Enter or Space on entry i: a file's full name, or a new directory to list.
Choice choose(Listing& l, std::size_t i, std::string& chosen) {
    if (i >= l.size()) return Choice::refused;
    const std::string dir = directory_part(l.directory_pattern);
    if (!l.is_subdir(i)) {
        chosen = dir + l.names[i];
        // The name prompts hold 60 characters: a longer name would be another file's.
        return chosen.size() <= kMaxFileNameLength ? Choice::file : Choice::refused;
    }
    const std::string next = l.names[i] == ".." ? parent_of(dir) : dir + l.names[i] + "\\";
    const std::size_t drive = split_file_name(next).drive.size();
    if (next.size() - drive > kMaxDirectoryLength) return Choice::refused;  // deeper than DOS goes
    l.search_path = next + file_part(l.search_path);
    return Choice::directory;
}

SelwinGrid grid_for(const Listing& l) {
    SelwinGrid g;
    g.columns = std::max(1, screen.columns / kColumnWidth);
    g.rows = std::max(1, screen.rows - 2);
    g.entries = l.size();
    return g;
}

// The cursor starts on the first file, on the page that holds it; without files on the first
// entry.
SelwinCursor first_cursor(const Listing& l, const SelwinGrid& g) {
    return selwin_cursor_on(g, l.subdir_count < l.size() ? l.subdir_count : 0);
}

}  // namespace

int selwin(std::string& name) {
    Listing l;
    try {
        l.search_path = build_file_name("*", name, "");
    } catch (const std::bad_alloc&) {
        show_message("Out of memory in selwin", 0);
        return 1;
    }
    for (;;) {
        if (!read_listing(l)) {
            show_message("Out of memory in selwin", 0);
            return 1;
        }
        const SelwinGrid g = grid_for(l);
        SelwinCursor c = first_cursor(l, g);
        draw_page(l, g, c);
        bool listed_again = false;
        while (!listed_again) {
            place_bar(g, c, true);
            const KeyCode key = get_key();
            if (key == key_esc) {
                scr_clear(1);
                edit_state.edit_aborted = true;
                return 1;
            }
            if (key == key_enter || key == ' ') {
                std::string chosen;
                const Choice choice = choose(l, c.entry(g), chosen);
                if (choice == Choice::file) {
                    scr_clear(1);
                    name = chosen;
                    return 0;
                }
                if (choice == Choice::directory) listed_again = true;
                if (choice == Choice::refused) con_beep();
                continue;
            }
            place_bar(g, c, false);
            const GridMove move = move_selwin_cursor(g, c, key);
            if (move == GridMove::new_page) draw_page(l, g, c);
            if (move == GridMove::unknown_key) con_beep();
        }
    }
}

void install_file_selection_window() {
    set_file_select_hook([](std::string& name) { selwin(name); });
}

}  // namespace dkv
