// The export record: one line of separated fields per entry, for spreadsheets and databases.
#include <cstdio>

#include "config/settings.h"
#include "output/channel/channel.h"
#include "output/file_line.h"

namespace dkv {

namespace {

// The separator goes in front of the value, so a field appended later needs no check of what came
// before it.
void add_number(std::string& out, unsigned long value) {
    out += output.separator;
    out += std::to_string(value);
}

}  // namespace

// The separator is written even for empty text, which keeps later fields in their columns. Quotes
// are added when quote_all is on or when the text holds the separator or a quote; inner quotes are
// doubled, so say "hi" becomes "say ""hi""".
void add_export_text(std::string& out, std::string_view text) {
    out += output.separator;
    if (text.empty()) {
        if (output.quote_all) out += "\"\"";
        return;
    }
    const bool quoted =
        output.quote_all || text.find(output.separator) != text.npos || text.find('"') != text.npos;
    if (quoted) out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    if (quoted) out += '"';
}

// A record past the end of the catalogue gives an empty string. `previous` may be null and serves
// only the duplicate mark.
std::string export_record(uint32_t record, const FileRecord* previous,
                          const ListingLayout& layout) {
    if (record >= catalogue.file_count) return {};
    const FileRecord& file = catalogue.files[record];
    const bool id = is_id_entry(file);
    const std::string& q = output.quote;
    const char s = output.separator;
    std::string out;
    if (id)
        out += q + q + s + q + ".ID" + q;
    else
        out += q + file.name + q + s + q + file.extension + q;
    if (settings.field_duplicate) {
        out += s;
        if (!id)
            out += previous && std::string_view(previous->name) == file.name &&
                           std::string_view(previous->extension) == file.extension
                       ? '*'
                       : ' ';
    }
    if (settings.field_size) {
        if (id)
            out += s;
        else
            add_number(out, file.size);
    }
    if (settings.field_date) {
        if (id) {
            // Day, month and year are three fields, so an .ID entry leaves three empty ones to
            // keep the columns level.
            out.append(3, s);
        } else {
            // Packed date: day in the low 5 bits, month in the next 4, then years since 1980. A
            // stored 44 gives (44 + 80) % 100 = 24.
            const unsigned day = file.date & 31u, month = (file.date >> 5) & 15u,
                           year = ((file.date >> 9) + 80u) % 100u;
            const unsigned mdy[3] = {month, day, year}, dmy[3] = {day, month, year},
                           ymd[3] = {year, month, day};
            // Every style but the two tested here falls to day, month, year, the month as a
            // number.
            const unsigned* n = settings.date_style == date_mdy   ? mdy
                                : settings.date_style == date_ymd ? ymd
                                                                  : dmy;
            for (int i = 0; i < 3; ++i) add_number(out, n[i]);
        }
    }
    if (settings.field_time) {
        // .ID entries keep the columns of the time whenever the files have them.
        if (id) {
            out.append(settings.field_seconds ? 3 : 2, s);
        } else {
            add_number(out, file.time >> 11);
            add_number(out, (file.time >> 5) & 63u);
            // Seconds are stored halved in 5 bits, so 29 stands for 58.
            if (settings.field_seconds) add_number(out, (file.time & 31u) * 2);
        }
    }
    if (layout.volume) out += s + std::string("\"") + disk_name_text(file) + "\"";
    if (settings.field_subdir) out += s + q + subdirectory_text(file) + q;
    if (settings.field_archive) {
        out += s;
        // For an archive member, subdir holds the record index of its archive, not a subdirectory
        // number.
        if (is_member(file) && file.subdir < catalogue.file_count) {
            const FileRecord& archive = catalogue.files[file.subdir];
            out += q + archive.name + "." + archive.extension + q;
        } else if (output.quote_all) {
            out += "\"\"";
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    const bool comments_first = settings.comments_first != 0;
    // The loop runs twice, true meaning the comment: with comments_first set the order is comment,
    // category; otherwise category, comment.
    const bool firsts[2] = {comments_first, !comments_first};
    for (bool comment : firsts) {
        if (comment && settings.field_comment) add_export_text(out, file.comment);
        if (!comment && settings.field_category) add_export_text(out, file.category);
    }
    return out;
}

}  // namespace dkv
