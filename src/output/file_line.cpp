/*
 * Builds the text of one listing entry, which may spread over several physical lines held in a
 * single LineBuffer. format_file_line first lays down the fixed columns, or a label for an .ID
 * entry, then passes subdirectory, archive, category and comment to wrap_field one after another.
 * Each of those calls is told how many continuation lines the entry has used so far, so that they
 * share one limit. The widths counted in listing_layout must agree with what file_columns prints,
 * since labels are padded to that width. What is shown, and how, comes from the global settings,
 * and the records come from the global catalogue.
 */
#include "output/file_line.h"

#include <algorithm>
#include <cstdio>

#include "config/settings.h"

namespace dkv {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Delimiters {
    const char* open;
    const char* close;
};
// Indexed by the delimiter setting; wrap_field turns a value outside 0 to 3 into 0, no delimiters.
constexpr Delimiters kDelimiters[] = {{"", ""}, {"(", ")"}, {"<", ">"}, {"[", "]"}};

struct DateParts {
    unsigned day, month, year;
};

// Splits a packed date: 23143 gives day 7, month 3 and 45 years after 1980, shown as (45 + 80) %
// 100 = 25.
DateParts date_parts(uint16_t date) {
    return {date & 31u, (date >> 5) & 15u, ((date >> 9) + 80u) % 100u};
}

// The stored month has 4 bits, so 0 and 13 to 15 can occur and must not index the table.
const char* month_name(unsigned month) {
    return month >= 1 && month <= 12 ? kMonths[month - 1] : "???";
}

// The three date numbers in the order of "Date style" (style 3: day, month, year).
void style_order(const DateParts& d, unsigned out[3]) {
    switch (settings.date_style) {
        case date_mdy:
            out[0] = d.month, out[1] = d.day, out[2] = d.year;
            break;
        case date_ymd:
            out[0] = d.year, out[1] = d.month, out[2] = d.day;
            break;
        default:
            out[0] = d.day, out[1] = d.month, out[2] = d.year;
    }
}

void appendf(std::string& out, const char* format, auto... values) {
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, format, values...);
    // snprintf returns the length it wanted, not what it stored, so the count is held to the 63
    // characters that fit before the NUL.
    if (n > 0) out.append(buffer, size_t(std::min<int>(n, sizeof buffer - 1)));
}

// Also cuts: text longer than the width loses its end.
std::string pad(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

// A name field's bytes up to its NUL (and never past the field), cut or padded with blanks to
// the width; a line's two fields cost no string of their own.
template <size_t N>
void append_padded(std::string& out, const char (&field)[N], size_t width) {
    size_t n = 0;
    while (n < N && n < width && field[n] != '\0') ++n;
    out.append(field, n);
    out.append(width - n, ' ');
}

// Null when the index is past the end; callers test for it.
const FileRecord* record_at(uint32_t index) {
    return index < catalogue.file_count ? &catalogue.files[index] : nullptr;
}

// A null `b` matches nothing, so a line with no previous record gets a blank duplicate mark.
bool same_name(const FileRecord& a, const FileRecord* b) {
    return b && std::string_view(a.name) == b->name &&
           std::string_view(a.extension) == b->extension;
}

std::string dotted_name(const FileRecord& file) {
    return std::string(file.name) + "." + file.extension;
}

// Fields 1 to 5 of a file or member: name, duplicate mark, size, date, time.
void file_columns(std::string& out, const FileRecord& file, const FileRecord* previous) {
    // Both styles fill 12 characters, 8 + 1 + 3 dotted or 9 + 3 apart, the width listing_layout
    // starts from.
    if (settings.name_style == name_style_dotted) {
        out += pad(dotted_name(file), 12);
    } else {
        append_padded(out, file.name, 9);
        append_padded(out, file.extension, 3);
    }
    if (settings.field_duplicate) out += same_name(file, previous) ? '*' : ' ';
    if (settings.field_size) append_number(out, file.size, 8);
    if (settings.field_date) {
        const DateParts d = date_parts(file.date);
        if (settings.date_style == date_dd_mon_yy) {
            // Two blanks and dd-Mon-yy make 11 characters; the numeric form below makes 10.
            // listing_layout counts the same.
            appendf(out, "  %2u-%.3s-%2u", d.day, month_name(d.month), d.year);
        } else {
            unsigned n[3];
            style_order(d, n);
            out += "  ";
            append_number(out, n[0], 2);
            out += '/';
            append_number(out, n[1], 2);
            out += '/';
            append_number(out, n[2], 2);
        }
    }
    if (settings.field_time) {
        out += "  ";
        append_number(out, unsigned(file.time >> 11), 2);
        out += ':';
        append_number(out, unsigned((file.time >> 5) & 63), 2, true);
        if (settings.field_seconds) {
            out += ':';
            append_number(out, unsigned(file.time & 31) * 2, 2, true);
        }
    }
}

// The label of an .ID entry in place of fields 1 to 5, padded to the name column.
void id_label(std::string& out, const FileRecord& file, const ListingLayout& layout) {
    // Expects `out` to be empty, because its size is taken as the position on the line. When the
    // name has a field of its own, only the label is written here; otherwise the name follows it,
    // cut to the width.
    const size_t width = size_t(layout.name_width);
    const bool subdirectory = file.subdir != 0;
    const std::string named = subdirectory ? subdirectory_text(file) : disk_name_text(file);
    const bool field_on = subdirectory ? settings.field_subdir != 0 : layout.volume;
    // Both labels are 12 characters long. With a blank and an 11-character volume name they need
    // 24, hence width > 23; a subdirectory is measured by its real name. Where both don't fit, the
    // label is dropped in favour of the name.
    const bool label =
        subdirectory ? named.size() + 12 < width || field_on : width > 23 || field_on;
    if (label) out += subdirectory ? "Subdirectory" : "Volume label";
    if (!field_on && out.size() < width) {
        if (label) out += ' ';
        out += named.substr(0, width - std::min(width, out.size()));
    }
    out = pad(out, width);
}

}  // namespace

// Trailing blanks are removed, but not past the start of the current physical line. The wrap
// indent is not stored in the text; wrap_field only keeps room for it.
void LineBuffer::break_line() {
    while (text.size() > line_start && text.back() == ' ') text.pop_back();
    text += kContinuation;
    line_start = text.size();
}

std::string subdirectory_text(const FileRecord& file) {
    uint16_t subdir = file.subdir;
    // A member's subdir is the index of its archive's record, so the subdirectory is read from the
    // archive. If that record is out of range, subdirectory 0 is used.
    if (is_member(file)) {
        const FileRecord* archive = record_at(file.subdir);
        subdir = archive ? archive->subdir : 0;
    }
    return subdir < catalogue.subdir_count ? catalogue.subdirs[subdir].name.str() : std::string();
}

std::string disk_name_text(const FileRecord& file) {
    const uint16_t disk = disk_of(file);
    return disk < catalogue.disk_count ? std::string(catalogue.disks[disk].name) : std::string();
}

// Adds up the widths file_columns prints for the fields that are on. A change to a column there
// must be made here too, or .ID labels no longer end where the file columns do.
ListingLayout listing_layout(bool volume) {
    ListingLayout layout;
    layout.volume = volume;
    int width = 12;
    if (settings.field_duplicate) width += 1;
    if (settings.field_size) width += 8;
    if (settings.field_date) width += settings.date_style == date_dd_mon_yy ? 11 : 10;
    // The time counts whenever it is printed, with the date or without it, so .ID labels and
    // the column titles line up with the lines.
    if (settings.field_time) width += settings.field_seconds ? 10 : 7;
    layout.name_width = width;
    return layout;
}

// Appends one field and returns how many continuation lines it began. `lines_used` is what earlier
// fields of the entry began, and the sum is held to max_wrapped. A fixed width above 0 makes a
// column that is padded or cut, never wrapped.
int wrap_field(LineBuffer& line, std::string_view text, int delimiter, bool on, bool new_line,
               bool may_wrap, int fixed_width, int lines_used) {
    const int max_lines = settings.max_wrapped;
    if (!on || max_lines - lines_used < 0) return 0;
    if (text.empty()) {
        if (fixed_width > 0 && !new_line) line.text.append(size_t(fixed_width), ' ');
        return 0;
    }
    int added = 0;
    // The entry's first physical line has no indent; once a continuation line exists, the indent
    // takes away from the room.
    auto indent = [&] { return lines_used + added > 0 ? int(settings.wrap_indent) : 0; };
    auto lines_left = [&] { return lines_used + added < max_lines; };

    line.text += "  ";
    // No room is left after the two-blank gap, so the line is cut back to its width and the field
    // is sent to a new line.
    if (line.width - line.length() - indent() <= 0) {
        line.text.resize(line.line_start + size_t(std::max(line.width - indent(), 0)));
        new_line = true;
    }
    bool began_line = false;
    if (new_line) {
        // With the limit reached the field is dropped, and the entry gains no line.
        if (!lines_left()) return 0;
        line.break_line();
        ++added;
        began_line = true;
    }

    const Delimiters& d = kDelimiters[delimiter >= 0 && delimiter <= 3 ? delimiter : 0];
    std::string field = std::string(d.open) + std::string(text) + d.close;
    field.erase(0, field.find_first_not_of(' ') == std::string::npos
                       ? field.size()
                       : field.find_first_not_of(' '));
    // The delimiters count in the fixed width, so a long field can lose its closing one.
    if (fixed_width > 0) field = pad(field, size_t(fixed_width));

    for (;;) {
        const int room = line.width - line.length() - indent();
        if (int(field.size()) <= room) break;
        // These fields are cut to the room instead of wrapped. The last test stops a fresh line
        // that has no room from adding empty lines until the limit is reached.
        if (!may_wrap || fixed_width > 0 || !lines_left() || (began_line && room <= 0)) {
            field.resize(size_t(std::max(room, 0)));
            break;
        }
        // A blank just past the room counts too, as the text before it fits exactly. For "red
        // green blue", room 9 finds the blank at 9 and places "red green"; room 8 finds the one at
        // 3 and places "red".
        const size_t last_fit = room > 0 ? field.rfind(' ', size_t(room)) : std::string::npos;
        if (last_fit != std::string::npos && room > 0) {
            line.text.append(field, 0, last_fit);
            field.erase(0, last_fit);
        } else if (began_line) {
            line.text.append(field, 0, size_t(room));  // no blank: the word is broken
            field.erase(0, size_t(room));
        }
        // If nothing was placed above, the first word did not fit behind earlier text: it moves
        // whole to the new line and is broken only if it is too long there as well.
        line.break_line();
        ++added;
        began_line = true;
        // Drops the blank the text was split at; the min covers a rest without any non-blank
        // character, where the search gives npos.
        field.erase(0, std::min(field.find_first_not_of(' '), field.size()));
    }
    line.text += field;
    return added;
}

// Returns the number of physical lines, at least 1: a record out of range leaves the line empty
// but still counts as one. The buffer's width is read here, not set.
int format_file_line(LineBuffer& line, uint32_t record, const FileRecord* previous,
                     const ListingLayout& layout) {
    line.clear();
    const FileRecord* found = record_at(record);
    if (!found) return 1;
    const FileRecord& file = *found;
    if (is_id_entry(file))
        id_label(line.text, file, layout);
    else
        file_columns(line.text, file, previous);
    if (layout.volume) {
        const std::string name = disk_name_text(file);
        line.text += "  ";
        // Short disk names are padded to 11; a longer one is kept whole and moves the rest to the
        // right.
        line.text += pad(name, std::max<size_t>(11, name.size()));
    }
    if (line.length() > line.width) line.text.resize(size_t(line.width));

    int lines = 0;
    // The name is looked up (and copied) only when the field is on.
    const bool subdir_on = settings.field_subdir != 0;
    lines += wrap_field(line, subdir_on ? subdirectory_text(file) : std::string(), delim_none,
                        subdir_on, false, true, settings.width_subdir, lines);

    const bool comments_first = settings.comments_first != 0;
    const RecordText& first = comments_first ? file.comment : file.category;
    const RecordText& second = comments_first ? file.category : file.comment;
    const bool first_on = (comments_first ? settings.field_comment : settings.field_category) != 0;
    const bool second_on = (comments_first ? settings.field_category : settings.field_comment) != 0;
    const bool first_present = first_on && !first.empty();
    const bool second_present = second_on && !second.empty();

    // Entries that are not members come here too when a category or comment follows: the empty
    // archive text lets wrap_field put blanks in a fixed-width column.
    if (is_member(file) || first_present || second_present) {
        const FileRecord* archive = is_member(file) ? record_at(file.subdir) : nullptr;
        lines += wrap_field(line, archive ? dotted_name(*archive) : std::string(),
                            settings.archive_delimiter, settings.field_archive != 0, false, true,
                            settings.width_archive, lines);
    }
    const bool new_line = settings.new_line_for_comment != 0;
    // Runs for an empty first field as well if the second has text, again for the blanks of a
    // fixed width.
    if (first_present || second_present)
        lines += wrap_field(line, first, settings.comment_delimiter, first_on, new_line, true,
                            settings.width_comment, lines);
    // The last field has no fixed width, so it can wrap over the lines that are left.
    if (second_present)
        lines += wrap_field(line, second, delim_none, second_on, new_line, true, 0, lines);
    return 1 + lines;
}

}  // namespace dkv
