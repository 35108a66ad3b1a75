// Host times become DOS times by arithmetic on a cached zone offset; they must agree with the C
// library's local time everywhere, across the changes to and from summer time included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

#include "platform/clock.h"

namespace dkv::test {
namespace {

// Compares the DOS date and time words that dos_date_time_from_host computes with the ones built
// here from the C library's localtime_r. The parameterized test switches TZ to a zone and walks
// through the days around a change of its offset, where a stale cached offset would show. A second
// test changes the zone between two conversions of the same moment. Both alter the process-wide
// TZ, so the fixture saves it and puts it back.
void words_by_library(std::time_t t, uint16_t& date, uint16_t& time) {
    std::tm tm{};
    localtime_r(&t, &tm);
    DosClockTime c;
    // tm counts years from 1900 and months from 0.
    c.year = static_cast<uint16_t>(tm.tm_year + 1900);
    c.month = static_cast<uint8_t>(tm.tm_mon + 1);
    c.day = static_cast<uint8_t>(tm.tm_mday);
    c.hour = static_cast<uint8_t>(tm.tm_hour);
    c.minute = static_cast<uint8_t>(tm.tm_min);
    c.second = static_cast<uint8_t>(tm.tm_sec);
    date = dos_date_word(c);
    time = dos_time_word(c);
}

struct ZoneCase {
    const char* name;
    const char* zone;
    std::time_t around;  // a moment near a change of offset
};

void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class ClockZone : public ::testing::TestWithParam<ZoneCase> {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        had_tz = tz != nullptr;
        // Copied, because the pointer from getenv may go stale once setenv changes the variable.
        // had_tz keeps an unset TZ apart from an empty one.
        if (tz) saved = tz;
    }
    void TearDown() override {
        if (had_tz) {
            setenv("TZ", saved.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // Without this the C library could go on using the test's zone after TZ is restored.
        tzset();
    }
    bool had_tz = false;
    std::string saved;
};

TEST_P(ClockZone, AgreesWithTheLibraryAroundAChangeOfOffset) {
    const ZoneCase& c = GetParam();
    setenv("TZ", c.zone, 1);
    tzset();
    // Two days either side, every 7 minutes 13 seconds (so every minute and second is hit).
    for (std::time_t t = c.around - 2 * 86400; t < c.around + 2 * 86400; t += 433) {
        uint16_t date = 0, time = 0, want_date = 0, want_time = 0;
        dos_date_time_from_host(t, date, time);
        words_by_library(t, want_date, want_time);
        // ASSERT ends the walk at the first disagreement, instead of reporting up to 799 samples.
        ASSERT_EQ(date, want_date) << c.zone << " at " << t;
        ASSERT_EQ(time, want_time) << c.zone << " at " << t;
    }
}

// Uses TEST_F on a parameterized fixture, which works as long as GetParam() is not called. The
// first conversion leaves the UTC offset cached; the second must drop it, giving 14 + 9 = 23
// hours.
TEST_F(ClockZone, FollowsAChangeOfZone) {
    const std::time_t t = 709221613;  // 1992-06-22 14:00:13 UTC
    uint16_t date = 0, time = 0;
    setenv("TZ", "UTC", 1);
    tzset();
    dos_date_time_from_host(t, date, time);
    EXPECT_EQ(time >> 11, 14);
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    dos_date_time_from_host(t, date, time);
    EXPECT_EQ(time >> 11, 23);
}

// The zones cover offsets that are not whole hours: Lord Howe moves its clocks by 30 minutes, and
// Kathmandu went from 5:30 to 5:45 ahead of UTC at the start of 1986. The last one spells its
// rules out in TZ itself and needs no zone file.
INSTANTIATE_TEST_SUITE_P(
    Zones, ClockZone,
    ::testing::Values(ZoneCase{"BerlinSpring", "Europe/Berlin", 1711846800},  // 2024-03-31
                      ZoneCase{"BerlinAutumn", "Europe/Berlin", 1729990800},  // 2024-10-27
                      ZoneCase{"NewYorkSpring", "America/New_York", 1710054000},
                      ZoneCase{"LordHoweHalfHour", "Australia/Lord_Howe", 1712414400},
                      ZoneCase{"StJohnsAutumn", "America/St_Johns", 1730608200},
                      ZoneCase{"KathmanduQuarterHour", "Asia/Kathmandu", 504901800},
                      ZoneCase{"PosixRuleZone", "CET-1CEST,M3.5.0,M10.5.0/3", 1711846800}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dkv::test
