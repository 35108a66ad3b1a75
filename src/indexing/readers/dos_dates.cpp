// Date conversions shared by the readers, and the small name helpers.
#include <algorithm>
#include <cstdint>

#include "indexing/readers/parsers.h"

namespace dkv {

namespace {

constexpr std::int64_t dos_epoch_days = 3652;  // 1970-01-01 to 1980-01-01
constexpr int last_dos_year = 2107;

// Year, month, day of a day count from 1970-01-01 (proleptic Gregorian).
void civil_from_days(std::int64_t days, int& year, int& month, int& day) {
    // Day 0 moves to 1 March of year 0, so a leap day is the last day of its year and month
    // lengths need no leap test. Day 3652 becomes 723120: era 4, year of era 379, day of year 306,
    // which comes out as 1 January 1980.
    days += 719468;
    // The adjustment makes the division round down for negative days too.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::uint16_t dos_date_of_days(std::int64_t days) {
    int year = 0, month = 0, day = 0;
    // An earlier year would make the year field negative and wrap in the 16-bit word.
    civil_from_days(std::max(days, dos_epoch_days), year, month, day);
    if (year > last_dos_year) {  // the DOS date word ends with 2107
        year = last_dos_year;
        month = 12;
        day = 31;
    }
    // Seven bits of year, four of month, five of day: 1 January 1980 is 0 * 512 + 32 + 1 = 33.
    return static_cast<std::uint16_t>((year - 1980) * 512 + month * 32 + day);
}

}  // namespace

void unix_to_dos(std::uint32_t seconds, std::uint16_t& date, std::uint16_t& time) {
    constexpr std::uint32_t dos_epoch_seconds = 315532800;
    // Clamped before the split, so an earlier moment gives midnight and not its own time of day.
    seconds = std::max(seconds, dos_epoch_seconds);
    const std::uint32_t of_day = seconds % 86400;
    date = dos_date_of_days(seconds / 86400);
    time = static_cast<std::uint16_t>((of_day / 3600) * 2048 + (of_day / 60 % 60) * 32 +
                                      (of_day % 60) / 2);
}

std::uint16_t cpm_day_to_dos(std::uint16_t day) {
    constexpr std::int64_t cpm_epoch_days = 2922;  // 1970-01-01 to 1978-01-01
    // Day 731 gives 2922 + 730 = 3652, the first date not clamped.
    return dos_date_of_days(cpm_epoch_days + day - 1);
}

std::string base_name(const std::string& path, char separator) {
    const auto cut = path.rfind(separator);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string upper_case(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace dkv
