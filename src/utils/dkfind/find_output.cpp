// dkfind's records. The catalogue holds CP437; everything written here is UTF-8.
#include "utils/dkfind/find_output.h"

#include "catalog/catalogue.h"
#include "output/file_line.h"
#include "platform/terminal_charset.h"

namespace dkv {

// Turns one catalogue record into a line of output, appended to a buffer that the caller owns and
// writes out. append_found picks the layout, and the helpers above it work out the disk,
// directory, archive, date and time from the record and the loaded catalogue. Names are joined
// while still in CP437 and pass through append_utf8 once, at the end, directly or inside the CSV
// and JSON quoting. The record number indexes catalogue.files unchecked, so it must be a valid
// entry of the loaded table.
const char* const kCsvHeader =
    "path,disk,directory,archive,name,size,date,time,comment,category\r\n";

namespace {

// Plain ASCII runs are copied whole; control characters and CP437's upper half become their
// UTF-8 forms.
void append_utf8(std::string& out, std::string_view cp437) {
    // Start of the bytes not yet copied. For "A", 0x82, "B" the loop copies "A" at i = 1, adds the
    // converted character and sets run to 2.
    std::size_t run = 0;
    for (std::size_t i = 0; i < cp437.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp437[i]);
        if (c < 0x80 && c >= 0x20) continue;
        out.append(cp437.data() + run, i - run);
        out += cp437_to_utf8(c);
        run = i + 1;
    }
    // Copies what follows the last converted byte; for plain ASCII text this is the only copy.
    out.append(cp437.data() + run, cp437.size() - run);
}

void append_file_name(std::string& out, const FileRecord& file) {
    out += file.name;
    if (file.extension[0] != '\0') {
        out += '.';
        out += file.extension;
    }
}

std::string file_name(const FileRecord& file) {
    std::string name;
    append_file_name(name, file);
    return name;
}

std::string trimmed_disk(const FileRecord& file) {
    std::string disk = disk_name_text(file);
    while (!disk.empty() && disk.back() == ' ') disk.pop_back();
    return disk;
}

// "\" for the root, "\UTIL\" for a subdirectory.
void append_directory(std::string& out, const FileRecord& file) {
    const std::string subdir = subdirectory_text(file);
    // Either answer means the root. Both branches end in a backslash, so a file name can follow
    // directly.
    if (subdir.empty() || subdir == "Root") {
        out += '\\';
        return;
    }
    out += subdir;
    if (subdir.back() != '\\') out += '\\';
}

std::string directory_path(const FileRecord& file) {
    std::string path;
    append_directory(path, file);
    return path;
}

// For an archive member, subdir holds the index of the archive's own record in catalogue.files.
// Null means the file is no member or the index lies past the table, so callers must test the
// result.
const FileRecord* archive_of(const FileRecord& file) {
    if (!is_member(file) || file.subdir >= catalogue.file_count) return nullptr;
    return &catalogue.files[file.subdir];
}

// YYYY-MM-DD and HH:MM:SS, built by hand: a formatted print costs more than the rest of a record.
void append_date(std::string& out, std::uint16_t date) {
    // DOS packed date: years since 1980 from bit 9 up, month in bits 5 to 8, day in bits 0 to 4.
    // 7889 gives 1995-06-17; an unset 0 gives 1980-00-00.
    append_number(out, 1980u + (date >> 9), 4, true);
    out += '-';
    append_number(out, (date >> 5) & 15u, 2, true);
    out += '-';
    append_number(out, date & 31u, 2, true);
}

void append_time(std::string& out, std::uint16_t time) {
    // DOS packed time: hours from bit 11 up, minutes in bits 5 to 10, then two-second units. 29802
    // gives 14:35:20.
    append_number(out, time >> 11, 2, true);
    out += ':';
    append_number(out, (time >> 5) & 63u, 2, true);
    out += ':';
    append_number(out, (time & 31u) * 2, 2, true);
}

void append_csv_field(std::string& out, std::string_view cp437, bool last = false) {
    std::string text;
    append_utf8(text, cp437);
    // Only a field holding a comma, quote or line break is quoted, with inner quotes doubled: 5"
    // disk, old becomes "5"" disk, old".
    if (text.find_first_of(",\"\r\n") != std::string::npos) {
        out += '"';
        for (char c : text) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    } else {
        out += text;
    }
    if (!last) out += ',';
}

void append_json_string(std::string& out, std::string_view cp437) {
    std::string text;
    append_utf8(text, cp437);
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

// Builds, for example, WORK:\UTIL\TOOLS.ZIP\READ.ME for a member of TOOLS.ZIP. The result is still
// CP437; callers convert it.
std::string found_path(std::uint32_t record) {
    const FileRecord& file = catalogue.files[record];
    std::string path = trimmed_disk(file);
    path += ':';
    append_directory(path, file);
    if (const FileRecord* archive = archive_of(file)) {
        append_file_name(path, *archive);
        path += '\\';
    }
    append_file_name(path, file);
    return path;
}

void append_found(std::string& out, std::uint32_t record, FindFormat format, bool nul_separated) {
    const FileRecord& file = catalogue.files[record];
    const FileRecord* archive = archive_of(file);
    switch (format) {
        case FindFormat::count:
            // print_found writes the total itself, so a count request adds no records.
            return;
        case FindFormat::lines:
            append_utf8(out, found_path(record));
            out += '\t';
            append_number(out, file.size);
            out += '\t';
            append_date(out, file.date);
            out += ' ';
            append_time(out, file.time);
            out += '\t';
            append_utf8(out, file.comment);
            out += nul_separated ? '\0' : '\n';
            return;
        case FindFormat::csv:
            append_csv_field(out, found_path(record));
            append_csv_field(out, trimmed_disk(file));
            append_csv_field(out, directory_path(file));
            // A file outside an archive keeps an empty field, so the columns still match
            // kCsvHeader.
            append_csv_field(out, archive ? file_name(*archive) : std::string());
            append_csv_field(out, file_name(file));
            append_number(out, file.size);
            out += ',';
            append_date(out, file.date);
            out += ',';
            append_time(out, file.time);
            out += ',';
            append_csv_field(out, file.comment);
            append_csv_field(out, file.category, true);
            if (nul_separated)
                out += '\0';
            else
                out += "\r\n";
            return;
        case FindFormat::json:
            // Each record is a complete object of its own, with no enclosing array or commas
            // between records.
            out += "{\"path\":";
            append_json_string(out, found_path(record));
            out += ",\"disk\":";
            append_json_string(out, trimmed_disk(file));
            out += ",\"directory\":";
            append_json_string(out, directory_path(file));
            out += ",\"archive\":";
            if (archive)
                append_json_string(out, file_name(*archive));
            else
                out += "null";
            out += ",\"name\":";
            append_json_string(out, file_name(file));
            out += ",\"size\":";
            append_number(out, file.size);
            // Digits, dashes and colons need no escaping, so date and time are quoted by hand.
            out += ",\"date\":\"";
            append_date(out, file.date);
            out += "\",\"time\":\"";
            append_time(out, file.time);
            out += "\",\"comment\":";
            append_json_string(out, file.comment);
            out += ",\"category\":";
            append_json_string(out, file.category);
            out += '}';
            out += nul_separated ? '\0' : '\n';
            return;
    }
}

}  // namespace dkv
