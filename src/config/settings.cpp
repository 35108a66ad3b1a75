/*
 * Holds the program's single settings object and the functions that reset or correct it as a
 * whole. Apart from set_letter they all work on that global object. date_order is not updated when
 * date_style changes, so derive_date_order has to run after each change of style.
 */
#include "config/settings.h"

namespace dkv {

Settings settings;

// Empty strings are filled first because the letter is written over an existing first character.
void DriveSetting::set_letter(char c) {
    if (root.empty()) root = "A:\\";
    if (pattern.empty()) pattern = "A:\\*.*";
    root[0] = c;
    pattern[0] = c;
}

void reset_settings() {
    // Display detection runs before the defaults are set at start-up and is the only source of these
    // two; keeping them means a colour screen stays in colour when no configuration file exists.
    const uint16_t use_color = settings.use_color;
    const uint16_t screen_method = settings.screen_method;
    // Replaces every field, so the two values must be copied out beforehand.
    settings = Settings{};
    settings.use_color = use_color;
    settings.screen_method = screen_method;
}

void defaults_for_memory(uint64_t free_bytes) {
    // Exactly 119000 bytes free still selects the smaller limits.
    const bool roomy = free_bytes > 119000;
    settings.max_files = roomy ? 3000 : 1000;
    settings.max_subdirs = roomy ? 600 : 200;
    settings.max_disks = roomy ? 300 : 100;
}

void derive_date_order() {
    // Resets the stored style as well, so it agrees with the order chosen below.
    if (settings.date_style > date_dd_mon_yy) settings.date_style = date_mdy;
    switch (settings.date_style) {
        case date_dmy:
        case date_dd_mon_yy:
            settings.date_order = DateOrder::day_month_year;
            break;
        case date_ymd:
            settings.date_order = DateOrder::year_month_day;
            break;
        default:
            settings.date_order = DateOrder::month_day_year;
            break;
    }
}

void limit_settings() {
    struct Choice {
        uint16_t Settings::*member;
        uint16_t count;
    };
    static constexpr Choice choices[] = {
        {&Settings::name_style, name_style_choices_count},
        {&Settings::date_style, date_style_choices_count},
        {&Settings::archive_delimiter, delimiter_choices_count},
        {&Settings::comment_delimiter, delimiter_choices_count},
        {&Settings::printer_port, printer_port_choices_count},
    };
    // Choices count from 0, so a value equal to the count is already past the list: printer_port 4
    // stays, 5 becomes 0.
    for (const Choice& c : choices)
        if (settings.*c.member >= c.count) settings.*c.member = 0;

    struct Maximum {
        uint16_t Settings::*member;
        uint16_t limit;
    };
    static constexpr Maximum maxima[] = {
        {&Settings::comment_length, max_comment_length},
        {&Settings::category_length, max_category_length},
        {&Settings::max_wrapped, max_wrapped_lines},
        {&Settings::wrap_indent, max_wrap_indent},
    };
    // The limit itself is allowed: a wrap_indent of 100 stays, 101 becomes 100.
    for (const Maximum& m : maxima)
        if (settings.*m.member > m.limit) settings.*m.member = m.limit;
}

}  // namespace dkv
