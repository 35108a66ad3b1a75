// dkfind's records. The catalogue holds CP437; everything written here is UTF-8.
#include "utils/dkfind/find_output.h"

#include "catalog/catalogue.h"
#include "output/file_line.h"
#include "platform/terminal_charset.h"

namespace dkv {

const char* const kCsvHeader =
    "path,disk,directory,archive,name,size,date,time,comment,category\r\n";

namespace {

void append_utf8(std::string& out, std::string_view cp437) {
    for (char c : cp437) {
        if (static_cast<unsigned char>(c) < 0x80 && c >= 0x20)
            out += c;
        else
            out += cp437_to_utf8(static_cast<std::uint8_t>(c));
    }
}

std::string file_name(const FileRecord& file) {
    std::string name = file.name;
    if (file.extension[0] != '\0') name += std::string(".") + file.extension;
    return name;
}

std::string trimmed_disk(const FileRecord& file) {
    std::string disk = disk_name_text(file);
    while (!disk.empty() && disk.back() == ' ') disk.pop_back();
    return disk;
}

// "\" for the root, "\UTIL\" for a subdirectory.
std::string directory_path(const FileRecord& file) {
    const std::string subdir = subdirectory_text(file);
    if (subdir.empty() || subdir == "Root") return "\\";
    return subdir.back() == '\\' ? subdir : subdir + "\\";
}

const FileRecord* archive_of(const FileRecord& file) {
    if (!is_member(file) || file.subdir >= catalogue.file_count) return nullptr;
    return &catalogue.files[file.subdir];
}

// value in width decimal digits, zero-padded (the DOS fields always fit).
void append_digits(std::string& out, unsigned value, int width) {
    char digits[4];
    for (int i = width; i-- > 0; value /= 10) digits[i] = char('0' + value % 10);
    out.append(digits, std::size_t(width));
}

// YYYY-MM-DD and HH:MM:SS, built by hand: a formatted print costs more than the rest of a record.
std::string date_text(std::uint16_t date) {
    std::string text;
    append_digits(text, 1980u + (date >> 9), 4);
    text += '-';
    append_digits(text, (date >> 5) & 15u, 2);
    text += '-';
    append_digits(text, date & 31u, 2);
    return text;
}

std::string time_text(std::uint16_t time) {
    std::string text;
    append_digits(text, time >> 11, 2);
    text += ':';
    append_digits(text, (time >> 5) & 63u, 2);
    text += ':';
    append_digits(text, (time & 31u) * 2, 2);
    return text;
}

void append_csv_field(std::string& out, std::string_view cp437, bool last = false) {
    std::string text;
    append_utf8(text, cp437);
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

std::string found_path(std::uint32_t record) {
    const FileRecord& file = catalogue.files[record];
    std::string path = trimmed_disk(file) + ":" + directory_path(file);
    if (const FileRecord* archive = archive_of(file)) path += file_name(*archive) + "\\";
    return path + file_name(file);
}

void append_found(std::string& out, std::uint32_t record, FindFormat format, bool nul_separated) {
    const FileRecord& file = catalogue.files[record];
    const FileRecord* archive = archive_of(file);
    switch (format) {
        case FindFormat::count:
            return;
        case FindFormat::lines:
            append_utf8(out, found_path(record));
            out += '\t' + std::to_string(file.size) + '\t' + date_text(file.date) + ' ' +
                   time_text(file.time) + '\t';
            append_utf8(out, file.comment);
            out += nul_separated ? '\0' : '\n';
            return;
        case FindFormat::csv:
            append_csv_field(out, found_path(record));
            append_csv_field(out, trimmed_disk(file));
            append_csv_field(out, directory_path(file));
            append_csv_field(out, archive ? file_name(*archive) : std::string());
            append_csv_field(out, file_name(file));
            out += std::to_string(file.size) + ',' + date_text(file.date) + ',' +
                   time_text(file.time) + ',';
            append_csv_field(out, file.comment);
            append_csv_field(out, file.category, true);
            if (nul_separated)
                out += '\0';
            else
                out += "\r\n";
            return;
        case FindFormat::json:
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
            out += ",\"size\":" + std::to_string(file.size) + ",\"date\":\"" +
                   date_text(file.date) + "\",\"time\":\"" + time_text(file.time) +
                   "\",\"comment\":";
            append_json_string(out, file.comment);
            out += ",\"category\":";
            append_json_string(out, file.category);
            out += '}';
            out += nul_separated ? '\0' : '\n';
            return;
    }
}

}  // namespace dkv
