#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>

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

// DKVCLOCK="YYYY-MM-DD HH:MM:SS" lets whole-program runs start at a known moment; it steps one
// second per reading so that waits for the seconds to change end quickly and repeatably.
void read_environment() {
    clock_state.environment_read = true;
    const char* value = std::getenv("DKVCLOCK");
    if (!value || !*value) return;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(value, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) < 3) return;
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

}  // namespace

DosClockTime clock_from_host(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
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

uint16_t dos_date_word(const DosClockTime& c) {
    return static_cast<uint16_t>(((c.year - kFirstYear) << 9) | (c.month << 5) | c.day);
}

uint16_t dos_time_word(const DosClockTime& c) {
    return static_cast<uint16_t>((c.hour << 11) | (c.minute << 5) | (c.second / 2));
}

void dos_date_time_from_host(std::time_t t, uint16_t& date, uint16_t& time) {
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
