#include "indexing/file_viewer.h"

#include <algorithm>
#include <string>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_io.h"
#include "config/settings.h"
#include "indexing/drive_check.h"
#include "indexing/entry_filter.h"
#include "indexing/readers/readers.h"
#include "indexing/scanner.h"
#include "platform/dos.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

namespace {

constexpr int kFirstTextRow = 14;
constexpr std::size_t kLineLimit = 80;  // a screen line holds 79 characters of the file

// The file's path on the first indexing drive: its root, the subdirectory, the name.
std::string path_of(const FileRecord& file) {
    std::string path = settings.index_drive1.root;
    if (file.subdir != 0 && file.subdir < catalogue.subdir_count) {
        std::string dir(catalogue.subdirs[file.subdir].name);
        if (!dir.empty() && (dir.front() == '\\' || dir.front() == '/') && !path.empty() &&
            (path.back() == '\\' || path.back() == '/'))
            dir.erase(0, 1);
        path += dir + "\\";
    }
    path += file.name;
    if (file.extension[0] != '\0') path += std::string(".") + file.extension;
    return path;
}

// The disk in the drive is the file's, or has no label to tell.
bool right_disk(const FileRecord& file) {
    std::optional<DirResult> found = FILEDIRX(settings.index_drive1.root, search_label, scan_names);
    if (!found || found->label.empty()) return true;
    std::string label = found->label;
    std::string expected =
        disk_of(file) < catalogue.disk_count ? catalogue.disks[disk_of(file)].name : "";
    pad_disk_name(label);
    pad_disk_name(expected);
    if (label == expected) return true;
    show_message("Wrong disk, label is " + found->label, msg_bottom | msg_quiet);
    return false;
}

void start_page_area() {
    con_clear_rows(screen.rows - 1, screen.rows - 1);
    con_goto(10, screen.rows - 1, 1);
    scr_puts_hl("HOME for top-of-file, F10 to return, any other to continue");
    scr_clear_eol(1);
    con_clear_rows(kFirstTextRow, screen.rows - 2);
}

// One screen line: the 8th bit stripped when set up so, the carriage return of a CR LF file
// removed, blanks and invisible bytes collapsed.
void show_line(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    collapse_blanks(line);
    if (line.size() >= screen.columns) line.resize(screen.columns - 1u);
    scr_puts(line, 1);
    con_newline(1);
}

enum class PageEnd { more, end_of_file };

// The next screen line of the file: up to its line end, or 79 characters of a longer line, whose
// rest comes as the next screen lines (no character is lost at the split). False at the end of
// the file (a read error ends it too) with nothing read.
struct ScreenLineReader {
    LineReader& file;
    bool after_split = false;  // the last line was cut at 79 characters

    bool next(std::string& line) {
        const bool strip = settings.strip_high_bit != 0;
        for (;;) {
            line.clear();
            bool ended = false;  // by its line end
            for (int c; line.size() < kLineLimit - 1;) {
                if ((c = file.get()) < 0) break;
                if (c == '\n') {
                    ended = true;
                    break;
                }
                line.push_back(static_cast<char>(strip ? (c & 0x7F) : c));
            }
            const bool split_before = after_split;
            after_split = !ended && line.size() == kLineLimit - 1;
            if (!ended && line.empty()) return false;
            // A line of exactly 79 characters: its line end is not another, empty line.
            if (split_before && ended && (line.empty() || line == "\r")) continue;
            return true;
        }
    }
};

PageEnd show_page(ScreenLineReader& reader) {
    const int lines = std::max(1, screen.rows - 16);
    for (int shown = 0; shown < lines; ++shown) {
        std::string line;
        if (!reader.next(line)) return PageEnd::end_of_file;
        show_line(line);
    }
    // A file that ends with the page says so now, not after an empty page.
    const bool more = reader.file.pos < reader.file.end || reader.file.fill();
    return more ? PageEnd::more : PageEnd::end_of_file;
}

// Pages until F10. Home reopens the file at its start.
void page_through(DosFile& file) {
    LineReader lines = dos_line_reader(file);
    ScreenLineReader reader{lines};
    start_page_area();
    for (;;) {
        const PageEnd end = show_page(reader);
        if (end == PageEnd::end_of_file)
            show_message("At end-of-file, HOME for top-of-file or F10 to return",
                         msg_bottom | msg_quiet | msg_no_wait);
        KeyCode key = get_key();
        while (end == PageEnd::end_of_file && key != key_f10 && key != key_home) {
            con_beep();
            key = get_key();
        }
        if (key == key_f10) return;
        if (key == key_home) {
            uint32_t position = 0;
            dos_seek(file.handle, 0, DOS_SEEK_SET, position);
            lines = dos_line_reader(file);
            reader.after_split = false;
            start_page_area();
            continue;
        }
        con_clear_rows(kFirstTextRow, screen.rows - 2);
    }
}

}  // namespace

int view_file(std::uint16_t index) {
    if (index >= catalogue.file_count) return 1;
    const FileRecord& file = catalogue.files[index];
    if (is_member(file)) {
        show_message("Sorry, viewing member of archive members not implemented",
                     msg_bottom | msg_quiet);
        return 1;
    }
    if (check_drive(settings.index_drive1.root) != 0) return 1;
    if (!right_disk(file)) return 1;
    const std::string path = path_of(file);
    DosFile opened;
    if (dos_open(path, DOS_OPEN_READ, opened.handle) != DOS_OK) {
        show_message("File " + path + " not found", msg_bottom | msg_quiet);
        return 1;
    }
    opened.open = true;
    page_through(opened);
    return 0;
}

}  // namespace dkv
