// One entry of a file listing as text: the line of fields that the output settings switch on
// (name, duplicate mark, size, date, time, disk name, then subdirectory, archive, comment and
// category wrapped onto continuation lines), and the same entry as an export record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/catalogue.h"

namespace dkv {

// The byte that separates continuation lines inside an entry's text; the output channel and the
// screen writer turn it into a newline and the wrap indentation.
inline constexpr char kContinuation = 0x01;

// Where byte c first stands in a short text, npos when nowhere: a plain loop, which on the few
// bytes of an entry or a box sequence costs less than a call to the library's search.
inline size_t find_in_short(std::string_view text, char c) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == c) return i;
    return std::string_view::npos;
}

// A number appended in decimal, right-aligned in `width` columns (printf's "%*lu"), or with
// leading zeros ("%0*lu"): the listings, the covers and dkfind build their lines by hand, which
// costs less than a formatted print for each field.
inline void append_number(std::string& out, unsigned long value, int width = 0,
                          bool zeros = false) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (n < width) out.append(size_t(width - n), zeros ? '0' : ' ');
    while (n > 0) out += digits[--n];
}

// An entry being built: its text, where its current physical line begins, and the columns a
// physical line may take (continuation lines also lose the wrap indentation).
struct LineBuffer {
    std::string text;
    size_t line_start = 0;
    int width = 80;

    int length() const { return int(text.size() - line_start); }
    void clear() {
        text.clear();
        line_start = 0;
    }
    // Ends the physical line (its trailing blanks dropped) and begins a continuation line.
    void break_line();
};

// What stays the same for the whole of one listing.
struct ListingLayout {
    bool volume = true;   // the disk-name column ("Volume" as it was when the listing began)
    int name_width = 12;  // the name column: name, duplicate mark, size, date and time
};

// The layout of a listing from the output settings.
ListingLayout listing_layout(bool volume);

// Appends one field with word wrapping: two blanks, then the field (delimited, cut or padded to
// fixed_width when that is not 0), breaking at blanks onto continuation lines while
// "MaX wrapped print lines per file" allows. lines_used: continuation lines this entry already
// has. Returns the continuation lines added.
int wrap_field(LineBuffer& line, std::string_view text, int delimiter, bool on, bool new_line,
               bool may_wrap, int fixed_width, int lines_used);

// Builds the entry of file record `record` into line (cleared first). previous: the record of the
// listing's previous entry, for the duplicate mark (null for the first). Returns the number of
// output lines the entry takes.
int format_file_line(LineBuffer& line, uint32_t record, const FileRecord* previous,
                     const ListingLayout& layout);

// The export record of file record `record` (without its line end), with the separator and
// quotes of the output channel.
std::string export_record(uint32_t record, const FileRecord* previous, const ListingLayout& layout);

// Appends the separator and a comment or category of an export record: quoted when quotes are on
// or when it holds the separator or a quote, each quote inside doubled.
void add_export_text(std::string& out, std::string_view text);

// A record's subdirectory text ("Root" or a full path; for a member: its archive's), and the name
// of its disk.
std::string subdirectory_text(const FileRecord& file);
std::string disk_name_text(const FileRecord& file);

// .ID entries: records with an empty name that are not archive members.
inline bool is_id_entry(const FileRecord& file) { return file.name[0] == 0 && !is_member(file); }

}  // namespace dkv
