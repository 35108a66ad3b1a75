// Page headers, cover tops and bottoms, and the printing of a laid-out page of columns.
#include "output/columns_page.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "catalog/catalogue.h"
#include "catalog/catalogue_ui.h"
#include "config/settings.h"
#include "output/channel/channel.h"
#include "output/file_line.h"
#include "output/listing.h"
#include "output/printer_definition.h"
#include "tui/console.h"

namespace dkv {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void newlines(int count, int to_screen) {
    for (int i = 0; i < count; ++i) con_newline(to_screen);
}

// A "box side" that is empty or only blanks is not drawn: two blanks stand on the left, nothing
// on the right.
bool side_drawn() {
    const std::string& side = printer.box_side;
    const size_t length = side.empty() ? 0 : std::min<size_t>(uint8_t(side[0]), side.size() - 1);
    return length > 0 && side.find_first_not_of(' ', 1) < 1 + length;
}

void left_side(int to_screen) {
    scr_advance(output.left_margin, to_screen);
    if (!side_drawn()) {
        scr_puts("  ", to_screen);
        return;
    }
    put_box_sequence(printer.box_side, to_screen, 1);
    scr_putc(' ', to_screen);
}

void right_side(int to_screen) {
    if (side_drawn()) put_box_sequence(printer.box_side, to_screen, 1);
}

// The date indexed in the "Date style": "%2u-%.3s-%2u" for dd-Mon-yy, else "%u/%2u/%2u" in the
// style's order.
void append_indexed_date(std::string& out, uint16_t date) {
    const unsigned day = date & 31u, month = (date >> 5) & 15u, year = ((date >> 9) + 80u) % 100u;
    if (settings.date_style == date_dd_mon_yy) {
        append_number(out, day, 2);
        out += '-';
        out += month >= 1 && month <= 12 ? kMonths[month - 1] : "???";
        out += '-';
        append_number(out, year, 2);
        return;
    }
    unsigned a = month, b = day, c = year;
    if (settings.date_style == date_dmy) a = day, b = month;
    if (settings.date_style == date_ymd) a = year, b = month, c = day;
    append_number(out, a);
    out += '/';
    append_number(out, b, 2);
    out += '/';
    append_number(out, c, 2);
}

// The comment of the disk's root .ID entry among the subset's entries of that disk from `entry`.
const RecordText* cover_comment(uint16_t disk, uint32_t entry) {
    for (uint32_t i = entry; i < file_subset.count; ++i) {
        const FileRecord& f = catalogue.files[file_subset.entries[i]];
        if (disk_of(f) != disk) break;
        if (is_id_entry(f) && f.subdir == 0 && !f.comment.empty()) return &f.comment;
    }
    return nullptr;
}

// The bytes a box sequence writes.
std::string_view sequence_bytes(std::string_view sequence) {
    if (sequence.empty()) return {};
    return sequence.substr(1, std::min<size_t>(uint8_t(sequence[0]), sequence.size() - 1));
}

// The box side's bytes, when it is drawn.
std::string_view side_bytes() { return side_drawn() ? sequence_bytes(printer.box_side) : ""; }

// Whether box sequences may go to the channel with the text as one text: a file or memory
// without PostScript (which wraps them in drawing code), and sequences without the byte 0x01
// (written as it is, where the text writer would start a continuation line with it).
bool box_whole(int to_screen, std::initializer_list<std::string_view> sequences) {
    if (to_screen || output.postscript_on) return false;
    for (std::string_view bytes : sequences)
        if (find_in_short(bytes, kContinuation) != std::string_view::npos) return false;
    return true;
}

// A line put together before it is written, kept from line to line: no allocation for each.
std::string& line_buffer() {
    static std::string line;
    return line;
}

// The bytes of a line that the channel does not take as they are: marks (NUL, where scr_puts
// stops, and the screen marks 0x09, 0x0B and 0x0C, which it drops) and breaks (the newline and
// 0x01, which out_string turns into line ends).
struct SpecialBytes {
    bool marks = false, breaks = false;
};

// Whether any of the 8 bytes of a word is below 13, all of them at once: a byte below 13 is the
// only kind whose subtraction borrows with its top bit clear.
bool has_byte_below_13(std::uint64_t word) {
    constexpr std::uint64_t kOnes = ~std::uint64_t(0) / 255, kTops = kOnes * 0x80;
    return ((word - kOnes * 13) & ~word & kTops) != 0;
}

SpecialBytes special_bytes(std::string_view text) {
    // Listing text seldom holds any byte below 13: eight at a time until one shows.
    std::size_t at = 0;
    for (std::uint64_t word; at + 8 <= text.size(); at += 8) {
        std::memcpy(&word, text.data() + at, 8);
        if (has_byte_below_13(word)) break;
    }
    constexpr unsigned kMarks = 1u << 0x00 | 1u << 0x09 | 1u << 0x0B | 1u << 0x0C;
    constexpr unsigned kBreaks = 1u << 0x01 | 1u << 0x0A;
    unsigned seen = 0;
    for (char c : text.substr(at))
        if (const auto byte = static_cast<unsigned char>(c); byte < 13) seen |= 1u << byte;
    return {(seen & kMarks) != 0, (seen & kBreaks) != 0};
}

// What the boxed lines of a cover share down the page, worked out once.
struct BoxedLineParts {
    bool whole = false;        // the lines may go to the channel as one text (box_whole)
    std::string_view side;     // the side's bytes; empty when it is not drawn
    bool side_breaks = false;  // the side holds a newline (written as a line end)
};

BoxedLineParts boxed_line_parts(int to_screen) {
    BoxedLineParts parts;
    parts.side = side_bytes();
    parts.whole = box_whole(to_screen, {parts.side});
    parts.side_breaks = find_in_short(parts.side, '\n') != std::string_view::npos;
    return parts;
}

// The margin, the side and a blank (two blanks where no side is drawn) that begin a boxed line.
void begin_boxed_line(std::string& line, const BoxedLineParts& parts) {
    line.assign(output.left_margin, ' ');
    if (parts.side.empty()) {
        line += "  ";
    } else {
        line += parts.side;
        line += ' ';
    }
}

// Ends the boxed line whose text begins at `text_start` (the text padded to the total width + 1
// and the side; trailing blanks cut where no side is drawn) and writes it whole: the bytes the
// piece-by-piece writers give. False, with nothing written, when the text holds marks.
bool finish_boxed_line(std::string& line, size_t text_start, int total_width,
                       const BoxedLineParts& parts) {
    const SpecialBytes special = special_bytes(std::string_view(line).substr(text_start));
    if (special.marks) return false;
    if (parts.side.empty()) {
        const size_t last = line.find_last_not_of(' ');
        line.resize(last == std::string::npos || last < text_start ? text_start : last + 1);
    } else {
        const size_t padded = text_start + size_t(total_width + 1);
        if (line.size() < padded) line.resize(padded, ' ');
        line += parts.side;
    }
    if (special.breaks || parts.side_breaks) {
        line += '\n';
        out_string(line);
    } else {
        out_line(line);
    }
    return true;
}

}  // namespace

void put_boxed_line(const std::string& text, int total_width, int to_screen) {
    const BoxedLineParts parts = boxed_line_parts(to_screen);
    if (parts.whole) {
        std::string& line = line_buffer();
        begin_boxed_line(line, parts);
        const size_t text_start = line.size();
        line += text;
        if (finish_boxed_line(line, text_start, total_width, parts)) return;
    }
    left_side(to_screen);
    std::string padded = text;
    if (side_drawn()) {
        padded.resize(size_t(std::max<int>(total_width + 1, int(text.size()))), ' ');
    } else {
        padded.erase(padded.find_last_not_of(' ') + 1);
    }
    scr_puts(padded, to_screen);
    right_side(to_screen);
    con_newline(to_screen);
}

void put_box_edge(const std::string& left, const std::string& right, int total_width,
                  int to_screen) {
    const std::string_view left_bytes = sequence_bytes(left), right_bytes = sequence_bytes(right),
                           top = sequence_bytes(printer.box_top);
    if (box_whole(to_screen, {left_bytes, top, right_bytes})) {
        // The bytes of the writers below, in one piece.
        std::string& line = line_buffer();
        line.assign(output.left_margin, ' ');
        line += left_bytes;
        for (int i = 0; i < total_width + 2; ++i) line += top;
        line += right_bytes;
        line += '\n';
        out_string(line);
        return;
    }
    scr_advance(output.left_margin, to_screen);
    put_box_sequence(left, to_screen, 1);
    for (int i = 0; i < total_width + 2; ++i) put_box_sequence(printer.box_top, to_screen, 1);
    put_box_sequence(right, to_screen, 1);
    con_newline(to_screen);
}

void ColumnRun::start_page(uint32_t entry) {
    header_lines = 0;
    const int total = page.total_width;
    if (covers) {
        if (output.destination == dest_printer && printer.cover_page_advance.size() > 0 &&
            printer.cover_page_advance[0] == 0)
            ready_printer();
        put_box_edge(printer.box_upper_left, printer.box_upper_right, total, to_screen);
        if (output.headers_on && disk < catalogue.disk_count) {
            const DiskRecord& d = catalogue.disks[disk];
            // "%11s  %luK,  %luK free"
            const std::string_view name(d.name, strnlen(d.name, sizeof d.name));
            std::string top(name.size() < 11 ? 11 - name.size() : 0, ' ');
            top += name;
            top += "  ";
            append_number(top, d.bytes_total / 1000);
            top += "K,  ";
            append_number(top, d.bytes_free / 1000);
            top += "K free";
            put_boxed_line(top, total, to_screen);
            // "%s  %d files" and ",  %d subdirs"
            top.clear();
            append_indexed_date(top, d.indexed);
            top += "  ";
            append_number(top, d.files);
            top += " files";
            if (d.subdirs != 0) {
                top += ",  ";
                append_number(top, d.subdirs);
                top += " subdirs";
            }
            put_boxed_line(top, total, to_screen);
            put_boxed_line("", total, to_screen);
            header_lines = 3;
            if (const RecordText* comment = cover_comment(disk, entry)) {
                put_boxed_line(comment->str().substr(0, size_t(total)), total, to_screen);
                put_boxed_line("", total, to_screen);
                header_lines += 2;
            }
        }
    } else if (output.headers_on) {
        if (!to_screen) {
            if (output.destination == dest_printer && settings.pause_at_breaks)
                ready_printer();
            else if (page_number > 1)
                settings.use_form_feeds ? out_char('\f') : newlines(settings.bottom_margin, 0);
            newlines(settings.top_margin, 0);
        }
        scr_advance(output.left_margin, to_screen);
        scr_puts(title_line(title, page_number, total), to_screen);
        con_newline(to_screen);
        ++header_lines;
        if (!to_screen) {
            newlines(settings.blank_between_headers, 0);
            header_lines += settings.blank_between_headers;
        }
        std::string titles = column_titles(layout);
        titles.resize(size_t(page.column_width), ' ');
        std::string line;
        for (int c = 0; c < page.columns; ++c) line += (c ? "  " : "") + titles;
        line.erase(line.find_last_not_of(' ') + 1);
        scr_advance(output.left_margin, to_screen);
        scr_puts(line, to_screen);
        con_newline(to_screen);
        ++header_lines;
        if (!to_screen) {
            newlines(settings.blank_after_headers, 0);
            header_lines += settings.blank_after_headers;
        }
    }
    ++page_number;
    page.lines = std::max(int(output.lines_per_page) - header_lines, 1);
    page.clear();
}

void ColumnRun::print_page(int columns_used) {
    columns_used = std::clamp(columns_used, 1, page.columns);
    const size_t width = size_t(page.column_width);
    // A cover's row is put together inside its boxed line, when that may be written whole.
    const BoxedLineParts parts = covers ? boxed_line_parts(to_screen) : BoxedLineParts{};
    std::string line;
    for (int row = 0; row < page.lines && !stopped; ++row) {
        line.clear();
        if (parts.whole) begin_boxed_line(line, parts);
        const size_t text_start = line.size();
        for (int c = 0; c < columns_used; ++c) {
            const auto& column = page.text[size_t(c)];
            const size_t start = line.size();
            if (size_t(row) < column.size()) line += column[size_t(row)];
            // Every column but the last is padded to its width and the gap.
            if (c + 1 < columns_used && line.size() - start < width + 2)
                line.append(width + 2 - (line.size() - start), ' ');
        }
        if (covers) {
            if (!parts.whole || !finish_boxed_line(line, text_start, page.total_width, parts))
                put_boxed_line(line.substr(text_start), page.total_width, to_screen);
        } else {
            line.erase(line.find_last_not_of(' ') + 1);
            scr_advance(output.left_margin, to_screen);
            scr_puts(line, to_screen);
            con_newline(to_screen);
        }
        if (out_error()) {
            stopped = true;
            break;
        }
        check_interrupt();
        if (abort_requested && abort_confirmed()) stopped = true;
    }
    if (covers && !stopped) {
        put_box_edge(printer.box_lower_left, printer.box_lower_right, page.total_width, to_screen);
        const std::string& advance = printer.cover_page_advance;
        const bool none =
            advance.size() < 2 || advance[0] == 0 || (advance[0] == 1 && advance[1] == 0);
        if (!to_screen && !none) {
            if (output.postscript_on) {
                // PostScript code of its own: written as it is, between the shown line and the
                // next string.
                output.postscript_on = false;
                out_string(") L\n");
                out_string(std::string_view(advance).substr(1, uint8_t(advance[0])));
                out_string("\n(");
                output.postscript_on = true;
            } else {
                put_box_sequence(advance, 0, 0);
            }
        }
    }
    page.clear();
}

}  // namespace dkv
