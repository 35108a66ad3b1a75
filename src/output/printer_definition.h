// The printer definition file: what labels, covers and multi-column listings need to know about
// the printer and the stationery (control sequences, label and cover geometry, the characters of
// a cover's box). A user-editable text file: free comments up to a "----" line, the printer name,
// the label id line, then twenty fields, each a line of its own (its name, by convention)
// followed by its value in a small notation for byte strings (see parse_value_line). Read once on
// demand; it stays in effect for the run.
//
//   if (read_printer_definition(&mode0) != 0) return;   // not in effect (already said)
//   put_box_sequence(printer.label_init, to_screen, 0);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dkv {

struct LineReader;

// Length-prefixed byte strings: the first byte is the length (as put_box_sequence takes them).
constexpr std::size_t kControlStringBytes = 50;
constexpr std::size_t kCoverStringBytes = 70;

struct PrinterDefinition {
    bool printer_loaded = false;  // a complete read succeeded
    std::string file_name;        // the last file name used; empty until first use
    std::string label_id;         // the label id line (may be empty)
    std::string init_columns{'\0'}, init_label{'\0'}, init_cover{'\0'}, deinit{'\0'};
    std::uint8_t label_margin = 0, label_columns = 0, label_width = 0, label_separation = 0,
                 label_length = 0, label_printable = 0;
    std::uint8_t cover_margin = 0, cover_width = 0, cover_length = 0;
    std::string cover_page_advance{'\0'}, box_side{'\0'}, box_top{'\0'}, box_upper_left{'\0'},
        box_upper_right{'\0'}, box_lower_left{'\0'}, box_lower_right{'\0'};
};

extern PrinterDefinition printer;

// Nothing read, no file name (start of the run, tests).
void reset_printer_definition();

// Mode 0 reads the file only when no definition is in effect yet; any other mode always asks for
// the file name. 0 when the definition is in effect, 1 when it is not (or the user pressed Esc).
int read_printer_definition(const std::uint16_t* mode);

// How one value line ended.
struct ValueLine {
    enum Status { done, continued, too_long, bad } status = done;
    std::size_t error_at = 0;  // bad: the offending character's position (the line's length at
                               // its end)
};

// Scans one value line, appending each item's byte to `bytes` (at most max_bytes; for a one-byte
// field, max_bytes 1, the first item ends the field). Items are separated by blanks or commas:
// decimal numbers (1 to 9 first), octal (0 first), hexadecimal (0x), \B \C \E \F \N \R \S \T,
// \\, a backslash and a digit (that digit), a backslash and a blank or comma (a zero byte), and
// any other character standing for itself. A backslash at the very end continues the value.
ValueLine parse_value_line(std::string_view line, std::string& bytes, std::size_t max_bytes);

// Reads one field from an open file: skips the name line, then reads the value into destination
// (length-prefixed; emptied first). 0, or 1 after the message naming the field.
int parse_printer_field(LineReader& file, std::string& destination, std::size_t max_length,
                        const char* field_name);

}  // namespace dkv
