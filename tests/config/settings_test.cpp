/*
 * Checks the functions that fill, derive and limit the program's settings: start-up defaults,
 * catalogue sizes chosen from free memory, the date order that follows the date style, and the
 * limits on damaged values. These functions are not handed a settings object; they work on the
 * global one. Each test therefore writes fields there, calls one function and reads the fields
 * back.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

namespace dkv {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Values one test leaves in the global object would otherwise reach the next, making results
    // depend on the order of the tests.
    void SetUp() override { settings = Settings{}; }
};

TEST_F(SettingsTest, DefaultsSetInCodeAtStartUp) {
    // Spoiled first, so that a reset that skips one of these fields fails: the width must go from
    // 1 back to 80.
    settings.paper_width = 1;
    settings.exception_list.clear();
    settings.index_drive1.set_letter('Q');
    reset_settings();
    EXPECT_EQ(settings.paper_width, 80);
    EXPECT_EQ(settings.paper_length, 66);
    EXPECT_EQ(settings.date_style, date_mdy);
    ASSERT_EQ(settings.exception_list.size(), 1u);
    EXPECT_EQ(settings.exception_list[0].name, "COMMAND");
    EXPECT_EQ(settings.exception_list[0].extension, "COM");
    for (const DriveSetting* d :
         {&settings.index_drive1, &settings.index_drive2, &settings.label_drive}) {
        EXPECT_EQ(d->root, "A:\\");
        EXPECT_EQ(d->pattern, "A:\\*.*");
    }
    EXPECT_EQ(settings.start_path, "A:");
    for (uint16_t v : settings.extraction) EXPECT_EQ(v, extract_yes);
    EXPECT_EQ(settings.alarm_off, 0);  // the alarm is on
}

TEST_F(SettingsTest, ResetKeepsWhatDisplayDetectionFound) {
    settings.use_color = 1;
    settings.screen_method = method_vga;
    settings.screen_height = 50;
    reset_settings();
    EXPECT_EQ(settings.use_color, 1);
    EXPECT_EQ(settings.screen_method, method_vga);
    // The height is not among the kept values: the 50 set above returns to 25.
    EXPECT_EQ(settings.screen_height, 25);
}

TEST_F(SettingsTest, SizeDefaultsFollowFreeMemory) {
    struct Case {
        uint32_t free;
        uint16_t files, subdirs, disks;
    };
    // The larger sizes need more than 119000 free: 119001 gives 3000 files, exactly 119000 gives
    // 1000.
    for (const Case& c : {Case{119001, 3000, 600, 300}, Case{119000, 1000, 200, 100},
                          Case{0, 1000, 200, 100}, Case{640u * 1024, 3000, 600, 300}}) {
        defaults_for_memory(c.free);
        EXPECT_EQ(settings.max_files, c.files) << c.free;
        EXPECT_EQ(settings.max_subdirs, c.subdirs) << c.free;
        EXPECT_EQ(settings.max_disks, c.disks) << c.free;
    }
}

TEST_F(SettingsTest, DateOrderFollowsDateStyle) {
    struct Case {
        uint16_t style;
        DateOrder order;
        uint16_t kept;
    };
    // Styles 4 and 0xFFFF match no known style, so both the order and the stored style fall back
    // to month first.
    for (const Case& c : {Case{date_mdy, DateOrder::month_day_year, date_mdy},
                          Case{date_dmy, DateOrder::day_month_year, date_dmy},
                          Case{date_ymd, DateOrder::year_month_day, date_ymd},
                          Case{date_dd_mon_yy, DateOrder::day_month_year, date_dd_mon_yy},
                          Case{4, DateOrder::month_day_year, date_mdy},
                          Case{0xFFFF, DateOrder::month_day_year, date_mdy}}) {
        settings.date_style = c.style;
        // A preset order exposes a function that leaves it untouched, in every row except the
        // year-first one.
        settings.date_order = DateOrder::year_month_day;
        derive_date_order();
        EXPECT_EQ(settings.date_order, c.order) << c.style;
        EXPECT_EQ(settings.date_style, c.kept) << c.style;
    }
}

TEST_F(SettingsTest, LimitingBringsDamagedValuesWithinTheirMenus) {
    struct Case {
        uint16_t* setting;
        uint16_t damaged, limited;
    };
    // An out-of-range choice falls back to a fixed entry, not the nearest one, while a length is
    // cut to its maximum: 65 becomes 64.
    const Case cases[] = {
        {&settings.name_style, 2, name_style_separate},
        {&settings.date_style, 4, date_mdy},
        {&settings.archive_delimiter, 0xFFFF, delim_none},
        {&settings.comment_delimiter, 4, delim_none},
        {&settings.printer_port, 5, port_prn},
        {&settings.printer_port, port_ept, port_ept},  // the last entry is kept
        {&settings.comment_length, 60000, 1023},
        {&settings.comment_length, 1023, 1023},
        {&settings.category_length, 65, 64},
        {&settings.max_wrapped, 21, 20},
        {&settings.wrap_indent, 101, 100},
        {&settings.paper_width, 60000, 60000},  // plain numbers have no limit
    };
    // Settings are not reset between rows, so each row overwrites its own field and checks only
    // that one.
    for (const Case& c : cases) {
        *c.setting = c.damaged;
        limit_settings();
        EXPECT_EQ(*c.setting, c.limited) << c.damaged;
    }
}

}  // namespace
}  // namespace dkv
