// The clock tests can set, free memory tests can replace, and the recorded critical-error code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/clock.h"
#include "platform/critical_error.h"
#include "platform/memory.h"

namespace dkv {
namespace {

// Checks three things that tests can control in place of the host: the clock, the free memory
// figure and the critical-error code. The clock tests set a moment, either through clock_set with
// a value from make() or through DKVCLOCK followed by clock_reset, and read it back with
// dos_get_clock. These sources are global state, so the fixture resets the clock around each of
// its tests and the memory test puts its source back itself.
DosClockTime make(uint16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s) {
    DosClockTime c;
    c.year = y;
    c.month = mo;
    c.day = d;
    c.hour = h;
    c.minute = mi;
    c.second = s;
    return c;
}

// The zone is pinned to UTC because the expected DOS words for host times are written in UTC.
// tzset makes the C library take up the new TZ.
class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        clock_reset();
    }
    void TearDown() override { clock_reset(); }
};

TEST_F(Clock, SetAndStepping) {
    // With a step of 1 the first reading gives the moment as set and the next is one second on:
    // 12, then 13.
    ASSERT_EQ(clock_set(make(1992, 7, 15, 10, 11, 12), 1), 0);
    DosClockTime first = dos_get_clock();
    DosClockTime second = dos_get_clock();
    EXPECT_EQ(first.year, 1992);
    // make() passes no weekday, so the 3 has to be worked out from the date, counting from Sunday
    // as 0.
    EXPECT_EQ(first.weekday, 3);  // a Wednesday
    EXPECT_EQ(first.second, 12);
    EXPECT_EQ(second.second, 13);
    EXPECT_EQ(dos_today(), ((1992 - 1980) << 9) | (7 << 5) | 15);
    // Running on in real time from the moment set.
    ASSERT_EQ(clock_set(make(2000, 2, 29, 23, 59, 58), 0), 0);
    DosClockTime now = dos_get_clock();
    EXPECT_EQ(now.year, 2000);
    EXPECT_EQ(now.month, 2);
    EXPECT_EQ(now.day, 29);
}

TEST_F(Clock, RejectsImpossibleMoments) {
    // Each moment breaks one limit: the year below 1980 or above 2107 (1980 + 127, the most that
    // seven bits hold), month 13, 31 April, hour 24 and day 0.
    DosClockTime cases[] = {make(1979, 12, 31, 0, 0, 0), make(2108, 1, 1, 0, 0, 0),
                            make(1999, 13, 1, 0, 0, 0),  make(1999, 4, 31, 0, 0, 0),
                            make(1999, 1, 1, 24, 0, 0),  make(1999, 1, 0, 0, 0, 0)};
    for (const DosClockTime& c : cases)
        EXPECT_EQ(clock_set(c, 0), 1) << c.year << "-" << int(c.month) << "-" << int(c.day);
}

TEST_F(Clock, EnvironmentSetsTheClockForWholeProgramRuns) {
    setenv("DKVCLOCK", "1991-01-02 03:04:05", 1);
    // The variable is read during clock_reset, so it has to be set before this call.
    clock_reset();
    DosClockTime c = dos_get_clock();
    // Removed once the reading is taken; otherwise the clock_reset in TearDown would set the clock
    // from it again.
    unsetenv("DKVCLOCK");
    EXPECT_EQ(c.year, 1991);
    EXPECT_EQ(c.hour, 3);
    EXPECT_EQ(c.second, 5);
}

// The moment is read as scanf's "%d-%d-%d %d:%d:%d" would read it; fewer than the three date
// fields leave the host's clock running.
TEST_F(Clock, EnvironmentMomentsAsWritten) {
    // The flag says whether the text should set the clock; where it is false the numbers are
    // unused. "2026-12-24T12:34:56" stops at the T with three fields read, so the time is 0:00:00,
    // while "2026/12/24" stops after one field. The 1979 date and 30 February read completely but
    // are refused as dates.
    struct Case {
        const char* value;
        bool set;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {"2026-12-24 12:34:56", true, 2026, 12, 24, 12, 34, 56},
        {"2026-12-24", true, 2026, 12, 24, 0, 0, 0},
        {" 2026-1-2   3:4:5", true, 2026, 1, 2, 3, 4, 5},
        {"2026-12-24T12:34:56", true, 2026, 12, 24, 0, 0, 0},
        {"2026-12-24 12", true, 2026, 12, 24, 12, 0, 0},
        {"2026-12-2412:34:56", false, 0, 0, 0, 0, 0, 0},  // day 2412
        {"+2026-+3-+4", true, 2026, 3, 4, 0, 0, 0},
        {"2026-12", false, 0, 0, 0, 0, 0, 0},
        {"2026/12/24 12:00:00", false, 0, 0, 0, 0, 0, 0},
        {"1979-12-31 00:00:00", false, 0, 0, 0, 0, 0, 0},
        {"2026-02-30 00:00:00", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        setenv("DKVCLOCK", c.value, 1);
        clock_reset();
        const DosClockTime t = dos_get_clock();
        EXPECT_EQ(clock_state.set, c.set) << c.value;
        // With the clock not set, the reading is the host's time and has nothing to be compared
        // with.
        if (!c.set || !clock_state.set) continue;
        EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second}))
            << c.value;
    }
    unsetenv("DKVCLOCK");
    clock_reset();
}

TEST_F(Clock, HostTimesOutsideDosAreClamped) {
    // Moments before 1980 give the first DOS date, those after 2107 the last DOS second. Seconds
    // are stored halved: 13 becomes 6, and 59 becomes 29.
    struct Case {
        std::time_t t;
        uint16_t date, time;
    } cases[] = {
        {0, (0 << 9) | (1 << 5) | 1, 0},
        {315532800, (0 << 9) | (1 << 5) | 1, 0},                            // 1980-01-01 00:00:00
        {709221613, (12 << 9) | (6 << 5) | 22, (14 << 11) | (0 << 5) | 6},  // 1992-06-22 14:00:13
        {4354819199, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        {4449513600, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
    };
    for (const Case& c : cases) {
        uint16_t date = 0, time = 0;
        dos_date_time_from_host(c.t, date, time);
        EXPECT_EQ(date, c.date) << c.t;
        EXPECT_EQ(time, c.time) << c.t;
    }
}

uint64_t low_memory() { return 1234; }

TEST(Memory, TestsReplaceTheSource) {
    EXPECT_GT(free_memory(), 4096u);
    set_free_memory_source(low_memory);
    EXPECT_EQ(free_memory(), 1234u);
    // Brings the host's figure back; without it, later tests in this process would still get 1234.
    memory_reset();
    EXPECT_GT(free_memory(), 4096u);
}

TEST(CriticalErrorCode, KeepsNumberPlusOne) {
    critical_error_reset();
    EXPECT_EQ(critical_error_code(), 0);
    critical_error_raise(CRIT_NOT_READY);
    EXPECT_EQ(critical_error_code(), 3);
    // 0x80 with the top bit masked off leaves 0, the number of write protect, and 0 + 1 gives 1.
    // The offset keeps 0 free to mean that no error is recorded. The new code replaces the earlier
    // 3 without a clear in between.
    critical_error_raise(0x80 | CRIT_WRITE_PROTECT);  // only the low 7 bits count
    EXPECT_EQ(critical_error_code(), 1);
    critical_error_clear();
    EXPECT_EQ(critical_error_code(), 0);
}

}  // namespace
}  // namespace dkv
