#include "platform/clock.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace dkv {

ClockState clock_state;

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

bool valid_clock(const DosClockTime& c) {
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return c.year >= kFirstYear && c.year <= kLastYear && c.month >= 1 && c.month <= 12 &&
           c.day >= 1 && c.day <= days[c.month - 1] && c.hour < 24 && c.minute < 60 &&
           c.second < 60;
}

std::time_t host_from_clock(const DosClockTime& c) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal number as scanf's %d reads one: blanks skipped, a sign, at least one digit.
bool scan_number(const char*& at, int& out) {
    const char* p = at;
    while (is_blank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return false;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), std::numeric_limits<int>::max());
    out = static_cast<int>(negative ? -value : value);
    at = p;
    return true;
}

// "YYYY-MM-DD HH:MM:SS" read as scanf("%d-%d-%d %d:%d:%d") reads it (the blank matching any
// run of blanks, none too), without scanf's set-up: the number of fields read.
int scan_clock(const char* text, int (&fields)[6]) {
    static constexpr char separators[] = {'-', '-', ' ', ':', ':'};
    const char* at = text;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            const char separator = separators[i - 1];
            if (separator == ' ') {
                while (is_blank(*at)) ++at;
            } else if (*at == separator) {
                ++at;
            } else {
                return i;
            }
        }
        if (!scan_number(at, fields[i])) return i;
    }
    return 6;
}

// DKVCLOCK="YYYY-MM-DD HH:MM:SS" lets whole-program runs start at a known moment; it steps one
// second per reading so that waits for the seconds to change end quickly and repeatably.
void read_environment() {
    clock_state.environment_read = true;
    const char* value = std::getenv("DKVCLOCK");
    if (!value || !*value) return;
    int fields[6] = {};
    if (scan_clock(value, fields) < 3) return;
    const auto [y, mo, d, h, mi, s] = fields;
    DosClockTime at;
    at.year = static_cast<uint16_t>(y);
    at.month = static_cast<uint8_t>(mo);
    at.day = static_cast<uint8_t>(d);
    at.hour = static_cast<uint8_t>(h);
    at.minute = static_cast<uint8_t>(mi);
    at.second = static_cast<uint8_t>(s);
    clock_set(at, 1);
}

std::time_t current_host_time() {
    if (!clock_state.environment_read) read_environment();
    if (!clock_state.set) return std::time(nullptr);
    if (!clock_state.stepping) return std::time(nullptr) + clock_state.offset;
    std::time_t now = clock_state.stepped_now;
    clock_state.stepped_now += clock_state.step_seconds;
    return now;
}

DosClockTime clock_from_tm(const std::tm& tm) {
    DosClockTime c;
    int year = tm.tm_year + 1900;
    if (year < kFirstYear) return c;
    if (year > kLastYear) {
        c.year = kLastYear;
        c.month = 12;
        c.day = 31;
        c.hour = 23;
        c.minute = 59;
        c.second = 58;
        c.weekday = 1;
        return c;
    }
    c.year = static_cast<uint16_t>(year);
    c.month = static_cast<uint8_t>(tm.tm_mon + 1);
    c.day = static_cast<uint8_t>(tm.tm_mday);
    c.weekday = static_cast<uint8_t>(tm.tm_wday);
    c.hour = static_cast<uint8_t>(tm.tm_hour);
    c.minute = static_cast<uint8_t>(tm.tm_min);
    c.second = static_cast<uint8_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    return c;
}

constexpr long long kDaySeconds = 86400;

long long floor_div(long long a, long long b) { return a / b - (a % b < 0 ? 1 : 0); }

// The calendar date of a day counted from 1970-01-01 (proleptic Gregorian).
void civil_from_days(long long days, std::tm& tm) {
    days += 719468;
    const long long era = floor_div(days, 146097);
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    tm.tm_year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0) - 1900);
    tm.tm_mon = static_cast<int>(month - 1);
    tm.tm_mday = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
}

// The local time of t, given the zone's offset from UTC at t.
std::tm broken_down(std::time_t t, long offset) {
    const long long local = static_cast<long long>(t) + offset;
    const long long days = floor_div(local, kDaySeconds);
    const long long seconds = local - days * kDaySeconds;
    std::tm tm{};
    civil_from_days(days, tm);
    tm.tm_wday = static_cast<int>(days + 4 - floor_div(days + 4, 7) * 7);  // 1970-01-01: Thursday
    tm.tm_hour = static_cast<int>(seconds / 3600);
    tm.tm_min = static_cast<int>(seconds / 60 % 60);
    tm.tm_sec = static_cast<int>(seconds % 60);
    return tm;
}

bool same_clock(const std::tm& a, const std::tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec &&
           a.tm_wday == b.tm_wday;
}

// The zone's offset by UTC day, so that the times of a folder's files are converted with
// arithmetic instead of a call into the C library each. A day whose offset changes (a change to
// or from summer time) is not kept: its times go through the library, which knows the moment of
// the change. A zone counting leap seconds disagrees with the arithmetic and is never kept.
struct OffsetCache {
    // A slot holds a day of the current generation only: a new zone starts a new generation
    // instead of rewriting every slot, so a run touches only the slots it uses (the table starts
    // zeroed, untouched, and a short run reads one day).
    struct Day {
        long long day = 0;
        long offset = 0;
        unsigned generation = 0;
        bool usable = false;
    };
    std::array<Day, 1024> days{};
    unsigned generation = 0;
    long zone = 0;  // the zone the cache was made in: tzset() may change it
    const char* names[2] = {nullptr, nullptr};

    // The zone is still the one the cache was made in (tzset() may have changed it).
    bool zone_kept() const {
        return generation != 0 && zone == ::timezone && names[0] == ::tzname[0] &&
               names[1] == ::tzname[1];
    }

    bool offset_at(std::time_t t, long& offset) {
        if (!zone_kept()) {
            ++generation;
            zone = ::timezone;
            names[0] = ::tzname[0];
            names[1] = ::tzname[1];
        }
        const long long day = floor_div(static_cast<long long>(t), kDaySeconds);
        Day& slot = days[static_cast<std::size_t>(day) & (days.size() - 1)];
        if (slot.generation != generation || slot.day != day) fill(slot, day, generation);
        offset = slot.offset;
        return slot.usable;
    }

    static void fill(Day& slot, long long day, unsigned generation) {
        slot.day = day;
        slot.generation = generation;
        slot.usable = false;
        const std::time_t first = static_cast<std::time_t>(day * kDaySeconds);
        const std::time_t last = first + kDaySeconds - 1;
        std::tm at_first{}, at_last{};
        if (!localtime_r(&first, &at_first) || !localtime_r(&last, &at_last)) return;
        if (at_first.tm_gmtoff != at_last.tm_gmtoff) return;
        slot.offset = at_first.tm_gmtoff;
        slot.usable = same_clock(broken_down(first, slot.offset), at_first) &&
                      same_clock(broken_down(last, slot.offset), at_last);
    }
};

OffsetCache offset_cache;

}  // namespace

DosClockTime clock_from_host(std::time_t t) {
    long offset = 0;
    if (offset_cache.offset_at(t, offset)) return clock_from_tm(broken_down(t, offset));
    std::tm tm{};
    localtime_r(&t, &tm);
    return clock_from_tm(tm);
}

uint16_t dos_date_word(const DosClockTime& c) {
    return static_cast<uint16_t>(((c.year - kFirstYear) << 9) | (c.month << 5) | c.day);
}

uint16_t dos_time_word(const DosClockTime& c) {
    return static_cast<uint16_t>((c.hour << 11) | (c.minute << 5) | (c.second / 2));
}

namespace {

// The date word of the last local day a host time fell on (days from 1970-01-01), within the
// years DOS can hold: the files of a folder mostly share a few days, so most conversions are
// the time of day alone.
struct LastLocalDay {
    long long day = 0;
    uint16_t date = 0;
    bool known = false;
    // The host times [from, until) fall on that day at one offset, the day starting at host
    // time `start`: a time among them is converted without looking at the zone's days again.
    long long from = 0, until = 0, start = 0;
    unsigned generation = 0;  // the offset cache's, for the zone they were worked out in
};
LastLocalDay last_local_day;

uint16_t time_word(long long seconds_of_day) {
    return static_cast<uint16_t>((seconds_of_day / 3600) << 11 | (seconds_of_day / 60 % 60) << 5 |
                                 (seconds_of_day % 60) / 2);
}

}  // namespace

void dos_date_time_from_host(std::time_t t, uint16_t& date, uint16_t& time) {
    LastLocalDay& last = last_local_day;
    const long long host = static_cast<long long>(t);
    if (last.known && host >= last.from && host < last.until &&
        last.generation == offset_cache.generation && offset_cache.zone_kept()) {
        date = last.date;
        time = time_word(host - last.start);
        return;
    }
    long offset = 0;
    if (offset_cache.offset_at(t, offset)) {
        const long long local = host + offset;
        const long long day = floor_div(local, kDaySeconds);
        if (!last.known || last.day != day || last.generation != offset_cache.generation) {
            last.known = false;
            std::tm tm{};
            civil_from_days(day, tm);
            const int year = tm.tm_year + 1900;
            if (year >= kFirstYear && year <= kLastYear) {
                DosClockTime c;
                c.year = static_cast<uint16_t>(year);
                c.month = static_cast<uint8_t>(tm.tm_mon + 1);
                c.day = static_cast<uint8_t>(tm.tm_mday);
                last.day = day;
                last.date = dos_date_word(c);
                last.known = true;
                last.generation = offset_cache.generation;
            }
        }
        if (last.known && last.day == day) {
            // The times sharing both this host day (whose offset is known to hold all day) and
            // this local day.
            last.start = day * kDaySeconds - offset;
            const long long host_day = floor_div(host, kDaySeconds) * kDaySeconds;
            last.from = std::max(host_day, last.start);
            last.until = std::min(host_day + kDaySeconds, last.start + kDaySeconds);
            date = last.date;
            time = time_word(host - last.start);
            return;
        }
    }
    DosClockTime c = clock_from_host(t);
    date = dos_date_word(c);
    time = dos_time_word(c);
}

DosClockTime dos_get_clock() { return clock_from_host(current_host_time()); }

uint16_t dos_today() { return dos_date_word(dos_get_clock()); }

int clock_set(const DosClockTime& at, unsigned step_seconds) {
    if (!valid_clock(at)) return 1;
    std::time_t target = host_from_clock(at);
    clock_state.environment_read = true;
    clock_state.set = true;
    clock_state.stepping = step_seconds != 0;
    clock_state.step_seconds = step_seconds;
    clock_state.stepped_now = target;
    clock_state.offset = target - std::time(nullptr);
    return 0;
}

void clock_reset() { clock_state = ClockState{}; }

}  // namespace dkv
