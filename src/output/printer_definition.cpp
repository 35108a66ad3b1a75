// Reading the printer definition file: the prompt for its name, the comment block, the printer
// name and label id, and the twenty fields in their fixed order.
#include "output/printer_definition.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "catalog/catalogue_file.h"
#include "catalog/catalogue_ui.h"
#include "catalog/startup.h"
#include "config/settings.h"
#include "platform/dos.h"
#include "tui/console.h"
#include "tui/file_names.h"
#include "tui/line_editor.h"

namespace dkv {

// Fills the global `printer` from a text file that is read strictly by position.
// read_printer_definition settles the name, opens the file and hands a LineReader to
// read_definition, which passes over the comments and walks kFields; each row goes to
// parse_printer_field, which feeds lines to parse_value_line until the value is complete. The same
// reader serves all these steps, so each must consume exactly its own lines. Read and parse
// failures show a message where they are found and travel up as 1.
PrinterDefinition printer;

void reset_printer_definition() { printer = PrinterDefinition{}; }

namespace {

// Lines longer than this are cut; the rest of such a line is skipped.
constexpr std::size_t kLineChars = 255;
constexpr int kNameLength = 60;
constexpr unsigned kNameFlags = 0x93;  // macros, control keys refused, Tab ends (the popup)

// The twenty fields in file order: a string of at most max_bytes, or a one-byte number.
struct FieldRow {
    // Used in messages alone; the name line in the file is skipped without being compared with it.
    const char* name;
    std::string PrinterDefinition::*text;
    std::uint8_t PrinterDefinition::*number;
    // For strings this must stay above 1, because parse_value_line takes a limit of 1 to mean that
    // the first item ends the field.
    std::size_t max_bytes;
};

using P = PrinterDefinition;
// The row order is the file format: a row moved or inserted here makes the later fields of
// existing files land in the wrong members.
constexpr FieldRow kFields[] = {
    {"printer 1,2,... init", &P::init_columns, nullptr, kControlStringBytes},
    {"printer label init", &P::init_label, nullptr, kControlStringBytes},
    {"printer cover init", &P::init_cover, nullptr, kControlStringBytes},
    {"printer deinit", &P::deinit, nullptr, kControlStringBytes},
    {"label margin", nullptr, &P::label_margin, 1},
    {"label columns", nullptr, &P::label_columns, 1},
    {"label width", nullptr, &P::label_width, 1},
    {"label separation", nullptr, &P::label_separation, 1},
    {"label length", nullptr, &P::label_length, 1},
    {"label printable length", nullptr, &P::label_printable, 1},
    {"cover margin", nullptr, &P::cover_margin, 1},
    {"cover width", nullptr, &P::cover_width, 1},
    {"cover length", nullptr, &P::cover_length, 1},
    {"cover page advance", &P::cover_page_advance, nullptr, kCoverStringBytes},
    {"box side", &P::box_side, nullptr, kCoverStringBytes},
    {"box top", &P::box_top, nullptr, kCoverStringBytes},
    {"box upper left", &P::box_upper_left, nullptr, kCoverStringBytes},
    {"box upper right", &P::box_upper_right, nullptr, kCoverStringBytes},
    {"box lower left", &P::box_lower_left, nullptr, kCoverStringBytes},
    {"box lower right", &P::box_lower_right, nullptr, kCoverStringBytes},
};

// One text line (CR LF or LF), cut at kLineChars; false at the end of the file. strip masks each
// byte to 7 bits.
bool read_definition_line(LineReader& file, std::string& line, bool strip) {
    line.clear();
    // False needs an empty start: a last line without LF is still returned, and the next call
    // reports the end.
    if (file.pos == file.end && !file.fill()) return false;
    // The line is taken from the buffer a run at a time, up to the LF memchr finds.
    for (;;) {
        const char* start = file.buffer.data() + file.pos;
        const std::size_t available = file.end - file.pos;
        const void* lf = std::memchr(start, '\n', available);
        const std::size_t run = lf ? std::size_t(static_cast<const char*>(lf) - start) : available;
        const std::size_t from = line.size();
        if (from < kLineChars) line.append(start, std::min(run, kLineChars - from));
        // The line end was already found in the raw bytes, so a masked 0x8A becomes an LF inside
        // the line, not the end of one.
        if (strip)
            for (std::size_t i = from; i < line.size(); ++i) line[i] = char(line[i] & 0x7F);
        // Moves past the whole run, kept or not, so that the tail of a cut line is not taken for
        // the next line.
        file.pos += run;
        if (lf) {
            ++file.pos;
            break;
        }
        if (!file.fill()) break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

struct Escape {
    char letter;
    char byte;
};
constexpr Escape kEscapes[] = {{'B', 8},  {'C', 44}, {'E', 27}, {'F', 12},
                               {'N', 10}, {'R', 13}, {'S', 32}, {'T', 9}};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A tab is not a separator: between items it stands for itself, and inside a number it is an
// error.
bool separator(char c) { return c == ' ' || c == ','; }

void field_message(const char* format, const char* field) {
    show_message(format_text(format, field), msg_no_wait);
}

}  // namespace

// A state machine that begins afresh in `between` on each call; across continued lines only
// `bytes` carries over, so no number or escape can span two lines.
ValueLine parse_value_line(std::string_view line, std::string& bytes, std::size_t max_bytes) {
    // leading_zero has seen a lone 0, which may still turn out to be zero, octal or hexadecimal;
    // hex_first has seen 0x and needs at least one digit.
    enum State { between, escape, decimal, leading_zero, octal, hex_first, hex } state = between;
    unsigned value = 0;
    const auto bad = [](std::size_t at) { return ValueLine{ValueLine::bad, at}; };
    // Appends one finished item; true when the field is complete (a one-byte field's first item).
    bool full = false, over = false;
    const auto add = [&](char byte) {
        if (bytes.size() >= max_bytes) {
            over = true;
            return;
        }
        bytes += byte;
        if (max_bytes == 1) full = true;
    };
    // Runs one step past the text with a blank standing in for the end, so a number that closes
    // the line is finished like the others: "27" is added at i = 2.
    for (std::size_t i = 0; i <= line.size() && !full && !over; ++i) {
        const bool end = i == line.size();
        const char c = end ? ' ' : line[i];
        switch (state) {
            case between:
                if (end || separator(c)) break;
                if (c == '\\') {
                    // Because a final backslash returns here, the escape state always has a real
                    // character to look at.
                    if (i + 1 == line.size()) return {ValueLine::continued, 0};
                    state = escape;
                } else if (c >= '1' && c <= '9') {
                    value = unsigned(c - '0');
                    state = decimal;
                } else if (c == '0') {
                    value = 0;
                    state = leading_zero;
                } else {
                    // Plain characters need no separator between them: AB gives two bytes, while
                    // 65B fails because B is no decimal digit.
                    add(c);
                }
                break;
            case escape: {
                state = between;
                if (separator(c)) {
                    add('\0');
                    break;
                }
                // A backslash and 5 give the character 5, byte 53, where a bare 5 gives byte 5.
                if (c == '\\' || (c >= '0' && c <= '9')) {
                    add(c);
                    break;
                }
                const char upper = char(c >= 'a' && c <= 'z' ? c - 32 : c);
                const Escape* found = nullptr;
                for (const Escape& e : kEscapes)
                    if (e.letter == upper) found = &e;
                if (!found) return bad(i);
                add(found->byte);
                break;
            }
            case decimal:
            case octal:
            case hex:
            case hex_first:
            case leading_zero: {
                if (end || separator(c)) {
                    // 0x without a digit is refused. At the end i is one past the text, so the
                    // last character is reported instead.
                    if (state == hex_first) return bad(end ? line.size() - 1 : i);
                    add(char(value));
                    state = between;
                    break;
                }
                // A backslash that ends the line continues the value after this number.
                if (c == '\\' && i + 1 == line.size() && state != hex_first) {
                    // The number is stored before returning, since its value would be lost with
                    // this call; that may itself exceed the limit.
                    add(char(value));
                    return over ? ValueLine{ValueLine::too_long, 0}
                                : ValueLine{ValueLine::continued, 0};
                }
                if (state == leading_zero && (c == 'x' || c == 'X')) {
                    state = hex_first;
                    break;
                }
                if (state == decimal && c >= '0' && c <= '9') {
                    value = value * 10 + unsigned(c - '0');
                } else if ((state == leading_zero || state == octal) && c >= '0' && c <= '7') {
                    // 033 gives 3 * 8 + 3 = 27. An 8 or 9 matches no branch here and is refused,
                    // so decimal numbers cannot be padded with zeros.
                    value = value * 8 + unsigned(c - '0');
                    state = octal;
                } else if ((state == hex || state == hex_first) && hex_digit(c) >= 0) {
                    value = value * 16 + unsigned(hex_digit(c));
                    state = hex;
                } else {
                    return bad(i);
                }
                // Checked after each digit, so value cannot overflow, and 256 is refused at its 6
                // (position 2).
                if (value > 255) return bad(i);
                break;
            }
        }
    }
    // When a one-byte field was filled the rest of the line went unread, so "12 columns" gives 12.
    if (over) return {ValueLine::too_long, 0};
    return {};
}

// Collects the value in `bytes` and writes the destination at the end, so a failed read leaves an
// empty string (a lone zero length byte), not a partial one.
int parse_printer_field(LineReader& file, std::string& destination, std::size_t max_length,
                        const char* field_name) {
    destination.assign(1, '\0');
    std::string line;
    const bool strip = settings.strip_high_bit != 0;
    if (!read_definition_line(file, line, false)) {
        field_message("Error reading %s field from printer config file", field_name);
        return 1;
    }
    std::string bytes;
    for (;;) {
        if (!read_definition_line(file, line, strip)) {
            field_message("Error reading %s field from printer config file", field_name);
            return 1;
        }
        // `bytes` grows over the continued lines, so the limit holds for the whole value, not for
        // one line.
        const ValueLine result = parse_value_line(line, bytes, max_length);
        if (result.status == ValueLine::too_long) {
            field_message("Field %s in printer configuration file is too long", field_name);
            return 1;
        }
        if (result.status == ValueLine::bad) {
            show_message(line.substr(0, result.error_at + 1) +
                             format_text("\nError interpreting %s field from printer config file",
                                         field_name) +
                             "\nError detected after scanning characters shown above",
                         msg_no_wait);
            return 1;
        }
        if (result.status == ValueLine::done) break;
    }
    // The count has to fit in one byte; the limits in kFields, at most 70, ensure that.
    destination[0] = char(bytes.size());
    destination += bytes;
    return 0;
}

namespace {

// The name prompt; false after Esc. Tab opens the file selection window when there is one.
bool ask_definition_name() {
    // Goes round again after Tab only; the name is edited in place, so the next round starts from
    // what was typed or selected.
    for (;;) {
        const bool popup = edit_state.file_popup && edit_state.file_select != nullptr;
        put_strings(
            1, {"Enter/edit printer configuration file name", popup ? ", TAB popup" : "", ":\n"});
        const KeyCode key =
            edit_line(kNameLength, kNameLength, -1, 0, printer.file_name, kNameFlags);
        if (key == key_esc || edit_state.edit_aborted) return false;
        if (key != key_tab) return true;
        if (popup) edit_state.file_select(printer.file_name);
        con_newline(1);
    }
}

// Everything after the name prompt, on the open file. 0 when every field was read.
int read_definition(LineReader& file) {
    std::string line;
    for (;;) {
        if (!read_definition_line(file, line, false)) {
            show_message("Unable to find string ---- marking end of comments", msg_no_wait);
            return 1;
        }
        // Only the first four characters count, so a longer rule of dashes ends the comments too;
        // a shorter or empty line compares unequal.
        if (line.compare(0, 4, "----") == 0) break;
    }
    // The first line is skipped and the second kept, and || guarantees that order. The printer
    // name is shown but not stored.
    if (!read_definition_line(file, line, false) || !read_definition_line(file, line, false)) {
        show_message("Error reading printer name field", msg_no_wait);
        return 1;
    }
    put_strings(1, {"Configured for ", line.c_str(), "\n"});
    if (!read_definition_line(file, line, false) || !read_definition_line(file, line, false)) {
        show_message("Error reading label id field", msg_no_wait);
        return 1;
    }
    try {
        printer.label_id = line;
    } catch (const std::bad_alloc&) {
        show_message("Out of memory reading printer configuration", msg_no_wait);
        return 1;
    }
    for (const FieldRow& row : kFields) {
        if (row.text) {
            if (parse_printer_field(file, printer.*row.text, row.max_bytes, row.name) != 0)
                return 1;
            continue;
        }
        std::string one;
        // Cleared first, so a field that fails to parse leaves 0, not the number of an earlier
        // definition.
        printer.*row.number = 0;
        if (parse_printer_field(file, one, 1, row.name) != 0) return 1;
        // one[0] is the length and one[1] the value; a blank value line leaves just the length and
        // gives 0.
        printer.*row.number = one.size() > 1 ? std::uint8_t(one[1]) : 0;
    }
    return 0;
}

}  // namespace

// A printer definition file is a page or two: one read takes the shipped ones whole, and no
// larger buffer is cleared and faulted in for nothing.
constexpr std::size_t kReadBlock = 8192;

int read_printer_definition(const std::uint16_t* mode) {
    if ((!mode || *mode == 0) && printer.printer_loaded) return 0;
    if (!printer.printer_loaded && printer.file_name.empty()) {
        const char* env = std::getenv("DKVPRINT");
        printer.file_name =
            merge_path(env ? host_text_to_cp437(env) : std::string(), "DKVPRINT.DEF");
    }
    if (!ask_definition_name()) return 1;
    if (run_drive_check(printer.file_name) != 0) return 1;
    uint16_t handle = 0;
    if (dos_open(printer.file_name, 0, handle) != 0) {
        show_message(format_text("File %s not found", printer.file_name.c_str()), msg_no_wait);
        return 1;
    }
    LineReader file(
        [handle](char* out, std::size_t n) -> long {
            uint32_t done = 0;
            if (dos_read(handle, out, uint32_t(n), done) != 0) return -1;
            return long(done);
        },
        kReadBlock);
    const int result = read_definition(file);
    // Closed before the result is looked at, so a failed parse does not leave the handle open.
    dos_close(handle);
    if (result == 0) printer.printer_loaded = true;
    return result;
}

}  // namespace dkv
