// LBR libraries: a directory of 32-byte entries filling whole 128-byte sectors at the start.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "indexing/readers/parsers.h"
#include "indexing/readers/reader_common.h"
#include "indexing/readers/readers.h"

namespace dkv {

namespace {

// Directory entry: 0 status (0 in use, 0xFF never used, else deleted)   1 name[8]   9 extension[3]
//   12 first sector (2)   14 length in sectors (2)   16 text date "mm/dd/yyhh:mm:ss" in a
//   "********DIR" directory   18 CP/M day of the last change (2)   22 DOS time of it (2)
//   26 pad count (bytes unused in the last sector)
constexpr std::size_t entry_bytes = 32;
constexpr std::size_t entries_per_sector = 4;
constexpr std::uint8_t never_used = 0xFF;

std::string trimmed(const std::uint8_t* field, std::size_t width) {
    std::string text(reinterpret_cast<const char*>(field), width);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Dates written as text "mm/dd/yyhh:mm:ss". The year has two digits; DOS counts from 1980,
// so 80-99 are 1980-1999 and 00-79 are 2000-2079.
void text_date(const std::uint8_t* entry, std::uint16_t& date, std::uint16_t& time) {
    char text[17] = {};
    std::memcpy(text, entry + 16, 16);
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    std::sscanf(text, "%d/%d/%2d%d:%d:%2d", &month, &day, &year, &hour, &minute, &second);
    const int dos_year = (year % 100 + 20) % 100;
    date = static_cast<std::uint16_t>(dos_year * 512 + (month & 15) * 32 + (day & 31));
    time = static_cast<std::uint16_t>((hour & 31) * 2048 + (minute & 63) * 32 + (second & 63) / 2);
}

}  // namespace

ReadEnd read_lbr(ByteSource& source, const ReadOptions& options, ArchiveSink& sink) {
    std::uint8_t entry[entry_bytes];
    if (!read_exact(source, entry, sizeof entry)) return ReadEnd::not_library;
    const bool blank_name = std::memcmp(entry + 1, "           ", 11) == 0;
    const bool text_dates = std::memcmp(entry + 1, "********DIR", 11) == 0;
    if (entry[0] != 0 || le16(entry + 12) != 0 || le16(entry + 14) == 0 ||
        !(blank_name || text_dates)) {
        return ReadEnd::not_library;
    }
    const std::uint32_t entries = le16(entry + 14) * static_cast<std::uint32_t>(entries_per_sector);
    for (std::uint32_t index = 1; index < entries; ++index) {
        if (!read_exact(source, entry, sizeof entry)) return ReadEnd::read_error;
        if (entry[0] == never_used) break;
        if (entry[0] != 0) continue;
        Member member;
        member.split = false;
        member.name = trimmed(entry + 1, 8);
        member.extension = trimmed(entry + 9, 3);
        if (text_dates) {
            text_date(entry, member.date, member.time);
        } else {
            member.date = cpm_day_to_dos(le16(entry + 18));
            member.time = le16(entry + 22);
        }
        // A pad count larger than the member would make the size wrap round; such a member is empty.
        const std::uint32_t bytes = le16(entry + 14) * 128u;
        member.size = bytes - std::min<std::uint32_t>(bytes, entry[26]);
        if (options.members && !sink.member(member)) return ReadEnd::stopped;
    }
    return ReadEnd::done;
}

int lbradd(const std::string& search_spec, const std::string& file_name, int setting) {
    static constexpr ArchiveFormat format{"lbradd", "", read_lbr, false, false, true};
    return read_archive(format, search_spec, file_name, setting);
}

}  // namespace dkv
