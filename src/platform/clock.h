// DOS date and time from the host's local clock, with a clock that tests can set.
//
// The host clock is read as local time. Tests (and whole-program runs, through the environment
// variable DKVCLOCK="YYYY-MM-DD HH:MM:SS") can set the clock to a given moment; it then either runs
// on in real time from there, or advances by a fixed number of seconds at every reading, so that
// loops that wait for the seconds to change still end.
#pragma once

#include <cstdint>
#include <ctime>

namespace dkv {

// DOS get date (2Ah) and get time (2Ch) in one record.
struct DosClockTime {
    uint16_t year = 1980;  // 1980..2107
    uint8_t month = 1;     // 1..12
    uint8_t day = 1;       // 1..31
    uint8_t weekday = 2;   // 0 = Sunday
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t hundredths = 0;
};

struct ClockState {
    bool set = false;             // false: the host clock as it is
    std::time_t offset = 0;       // set and running: added to the host clock
    bool stepping = false;        // set and stepping: each reading advances by step_seconds
    std::time_t stepped_now = 0;  // the next reading when stepping
    unsigned step_seconds = 0;
    bool environment_read = false;
};

extern ClockState clock_state;

// The current local date and time (never fails).
DosClockTime dos_get_clock();

// Today as a DOS date word ((year - 1980) * 512 + month * 32 + day).
uint16_t dos_today();

// Sets the clock to `at`; step_seconds 0 lets it run on in real time, otherwise every reading
// advances it by step_seconds. Returns 1 (and changes nothing) when `at` is not a valid date.
int clock_set(const DosClockTime& at, unsigned step_seconds = 0);

// Back to the host clock (DKVCLOCK is read again at the next reading).
void clock_reset();

// Conversions between host times and DOS words, in local time. Times before 1980 give 1980-01-01
// 00:00:00 and times after 2107 give 2107-12-31 23:59:58 (DOS cannot hold them).
void dos_date_time_from_host(std::time_t t, uint16_t& date, uint16_t& time);
DosClockTime clock_from_host(std::time_t t);
uint16_t dos_date_word(const DosClockTime& c);
uint16_t dos_time_word(const DosClockTime& c);

}  // namespace dkv
