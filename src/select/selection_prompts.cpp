// What each selection option asks, as data: the prompt, how long the entry may be, and whether a
// disk name is padded; the options with their own dialogue have their own routines below.
#include "select/selection_prompts.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/wildcard.h"
#include "select/selection.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/prompts.h"
#include "tui/screen.h"

namespace dkv {

namespace {

// One row describes one option that takes a single text. ask_text does the rest, so a further
// option of this kind needs a row here and a test in PreparedSelection::passes.
struct TextPrompt {
    int option;
    const char* prompt;
    int max_length;
    bool disk_name;  // padded with blanks to 11 unless it holds '*'
};

// Options are found by number, so the order of the rows does not matter. A rejection option has a
// row of its own under its negative number.
constexpr TextPrompt kTextPrompts[] = {
    {opt_subdir, "Enter subdirectory name (with leading \\): ", 60, false},
    {opt_disk, "Enter disk name: ", 11, true},
    {opt_from_name, "Enter initial file name: ", 8, false},
    {opt_from_extension, "Enter initial file extension: ", 3, false},
    {opt_from_subdir, "Enter initial subdirectory: ", 60, false},
    {opt_from_disk, "Enter initial disk name: ", 11, true},
    {opt_comment, "Enter comment (* matches any, return matches none): ", 79, false},
    {opt_category, "Enter category (* matches any, return matches none): ", 79, false},
    {-opt_subdir, "Enter subdirectory rejection name (with leading \\): ", 60, false},
    {-opt_disk, "Enter disk rejection name: ", 11, true},
    {-opt_from_name, "Enter initial file name to reject: ", 8, false},
    {-opt_from_extension, "Enter initial file extension to reject: ", 3, false},
    {-opt_from_subdir, "Enter initial subdirectory to reject: ", 60, false},
    {-opt_from_disk, "Enter initial disk name to reject: ", 11, true},
    {-opt_comment, "Enter comment to reject (* matches any, return matches none): ", 79, false},
    {-opt_category, "Enter category to reject (* matches any, return matches none): ", 79, false},
};

// Options that only say what they do.
struct Notice {
    // These options store no value; asking them shows the line and succeeds.
    int option;
    const char* line;
};

constexpr Notice kNotices[] = {
    {opt_no_exceptions, "Configured exceptions will be excluded\n"},
    {opt_no_members, "Members of archive files will be excluded\n"},
    {opt_only_archives, "Only archive files and members will be included\n"},
    {opt_previous, "Selection starting from previous subset\n"},
};

bool ask_text(const TextPrompt& p) {
    if (p.option == opt_subdir && backup.active)
        put_prompt(
            "Subdirectory selection will only be applied to disk being checked for backups\n");
    put_prompt(p.prompt);
    std::optional<std::string> value = getname(p.max_length, 1, "");
    // Esc and an empty entry are told apart by this flag: Esc cancels the selection, while an
    // empty entry is stored as no value and gets its meaning from the option's test.
    if (edit_state.edit_aborted) return false;
    // Disk names are compared at full width, so a short name typed without blanks would not equal
    // the stored one. A pattern with '*' is left alone, since blanks added to "*AB" would become
    // part of the text searched for.
    if (value && p.disk_name && value->find('*') == std::string::npos) pad_disk_name(*value);
    selection.values.text_value(p.option) = std::move(value);
    return true;
}

// A spec list, asked again while it is empty.
bool ask_spec_list(const char* prompt, FileSpecList& list) {
    do {
        put_prompt(prompt);
        // The kept list is handed to the editor and its result put back, so specs from an earlier
        // selection can be edited again. On Esc the list holds whatever the editor returned.
        list = GET_LIST(std::move(list), 0);
        if (edit_state.edit_aborted) return false;
    } while (!list);
    return true;
}

// A number typed as text: empty or not a number cancels the selection.
bool ask_disk_number(const char* prompt, std::uint32_t& number) {
    put_prompt(prompt);
    const std::optional<std::string> typed = getname(11, 1, "");
    if (!typed) return false;
    const char* p = typed->c_str();
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    // strtol leaves end at the start when it finds no number, which tells a typed 0 from text such
    // as ABC. Characters after the digits are ignored, so 12A gives 12.
    if (end == p) return false;
    number = std::uint32_t(value);
    return true;
}

// A size with its default shown under the cursor: an empty entry keeps it.
bool ask_size(const char* prompt, std::uint32_t& size) {
    put_prompt(prompt);
    const int shown = put_long(std::int32_t(size), 0, 2);
    // Moves back by the width just printed, so that typing starts on top of the default.
    scr_advance(-shown, 1);
    const std::int32_t typed = get_number(std::int32_t(size), 10);
    // Tested before the result is stored, so Esc leaves the size as it was.
    if (edit_state.edit_aborted) return false;
    size = std::uint32_t(typed);
    return true;
}

bool ask_archive_name() {
    put_prompt("Enter archive name: ");
    const std::optional<std::string> typed = getname(12, 1, "");
    if (!typed) return false;
    // Splits the entry into the name and extension patterns that PreparedSelection combines into
    // the one spec of option 16.
    split_file_spec(*typed, selection.values.archive_name, selection.values.archive_extension);
    return true;
}

bool ask_search_strings() {
    for (;;) {
        put_prompt("Enter universal search strings (one per line, no * needed):\n");
        std::optional<std::vector<std::string>> strings = get_zip();
        if (!strings) return false;
        // An empty list is asked for again, because option 17 without strings would reject every
        // file. Esc arrives as no list at all and cancels.
        if (!strings->empty()) {
            selection.values.search = std::move(*strings);
            return true;
        }
    }
}

}  // namespace

bool ask_option_value(int option) {
    // Cleared here so that an Esc remembered from an earlier prompt is not taken for a cancel of
    // this option.
    edit_state.edit_aborted = false;
    // The two tables and the switch cover different options, so the order of the lookups does not
    // affect the result.
    for (const TextPrompt& p : kTextPrompts)
        if (p.option == option) return ask_text(p);
    for (const Notice& n : kNotices) {
        if (n.option == option) {
            put_prompt(n.line);
            return true;
        }
    }
    SelectionValues& v = selection.values;
    switch (option) {
        case opt_names:
            return ask_spec_list("Enter file selection specs (one per line):\n",
                                 selection.select_specs);
        case -opt_names:
            return ask_spec_list("Enter file rejection specs (one per line):\n",
                                 selection.reject_specs);
        case opt_from_disk_number:
            return ask_disk_number("Enter initial disk number: ", v.disk_number[0]);
        case -opt_from_disk_number:
            return ask_disk_number("Enter initial disk number to reject: ", v.disk_number[1]);
        case opt_dates:
            // The limits are written straight into the values. The function returns 0 for success,
            // hence the comparison.
            return enter_date_limits(v.earliest, v.latest) == 0;
        case opt_sizes:
            // The maximum is asked only after the minimum was accepted; Esc at either one cancels
            // the selection.
            return ask_size("Enter minimum file size: ", v.min_size) &&
                   ask_size("Enter maximum file size: ", v.max_size);
        case opt_archive_name:
            return ask_archive_name();
        case opt_universal:
            return ask_search_strings();
        default:  // 0 asks nothing
            return true;
    }
}

std::optional<std::vector<std::string>> get_zip() {
    std::vector<std::string> strings;
    for (;;) {
        put_prompt("Search string: ");
        const std::optional<std::string> typed = getname(12, 1, "");
        // Has to come before the test for an empty entry, which would otherwise end the list
        // normally and return the strings read so far.
        if (edit_state.edit_aborted) return std::nullopt;
        if (!typed) return strings;
        try {
            // The leading '*' makes the pattern match anywhere in a field: READ becomes *READ and
            // is found in MYREADME.
            strings.push_back("*" + *typed);
        } catch (const std::bad_alloc&) {
            show_message("Out of memory in get_zip", 0);
            // An empty list rather than none: ask_search_strings cancels on none but starts over
            // on an empty list.
            return std::vector<std::string>{};  // asked again from the first string
        }
    }
}

namespace {

// How a typed date is read, by "Date style"; the fourth style is typed as dd/mm/yy.
struct DateStyle {
    const char* name;
    // Positions count from 0. For yy/mm/dd the entry 95/3/15 is read as 95, 3, 15, so the year is
    // at 0, the month at 1 and the day at 2.
    int month, day, year;  // the place of each number in the entry
};

// Indexed by settings.date_style, so the order of the rows is fixed by the meaning of that
// setting.
constexpr DateStyle kDateStyles[] = {
    {"mm/dd/yy", 0, 1, 2},
    {"dd/mm/yy", 1, 0, 2},
    {"yy/mm/dd", 1, 2, 0},
    {"dd/mm/yy", 1, 0, 2},
};

// One "%d": blanks, an optional sign, digits (held to what an int can hold).
bool read_int(const char*& p, int& value) {
    while (*p == ' ' || *p == '\t') ++p;
    // The sign is noted before the pointer moves past it. A sign with no digit behind it fails at
    // the next test.
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (!(*p >= '0' && *p <= '9')) return false;
    long long magnitude = 0;
    // Held at 2^31 after each digit, so the product cannot overflow a long long however many
    // digits follow.
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min(magnitude * 10 + (*p - '0'), 1LL << 31);
    // Narrows the result to the range from -2147483647 to 2147483647 before the conversion, so it
    // fits an int.
    value = int(std::clamp(negative ? -magnitude : magnitude, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
    return true;
}

// The three numbers of "%d/%d/%d"; false when fewer were read.
bool read_date(const std::string& text, int (&numbers)[3]) {
    const char* p = text.c_str();
    for (int k = 0; k < 3; ++k) {
        // The slash must follow the number directly, so "3 /15/95" fails, while blanks after a
        // slash are skipped by read_int. Text after the third number is not looked at.
        if (k > 0 && *p++ != '/') return false;
        if (!read_int(p, numbers[k])) return false;
    }
    return true;
}

std::uint16_t dos_date(int year, int month, int day) {
    // Brings the year to a count from 1900: 95 stays 95, 24 becomes 124, and 2024 also becomes 124
    // through the next line.
    if (year < 80) year += 100;
    if (year > 1900) year -= 1900;
    // Out-of-range numbers wrap into the word, as they always did.
    const std::uint32_t word =
        (std::uint32_t(year - 80) << 9) | (std::uint32_t(month) << 5) | std::uint32_t(day & 31);
    // The word holds the years since 1980 from bit 9, the month from bit 5 and the day in the low
    // five bits. March 15 of 95 gives 15 * 512 + 3 * 32 + 15 = 7791.
    return std::uint16_t(word);
}

}  // namespace

int enter_date_limits(std::uint16_t& earliest, std::uint16_t& latest) {
    // A setting beyond the four styles falls back to mm/dd/yy instead of indexing past the table.
    const DateStyle& style = kDateStyles[settings.date_style < 4 ? settings.date_style : 0];
    const char* words[2] = {"earliest", "latest"};
    std::uint16_t* limits[2] = {&earliest, &latest};
    const std::uint16_t no_limit[2] = {0, 0xFFFF};
    for (int k = 0; k < 2; ++k) {
        for (;;) {
            put_strings(1, {"Enter ", words[k], " date (", style.name, "): (no limit)"});
            // Steps back over the ten characters of "(no limit)", so the entry is typed over the
            // default.
            scr_advance(-10, 1);
            const std::optional<std::string> typed = getname(10, 1, "");
            // On Esc at the second date the earliest limit has already been written; select_files
            // then clears the values.
            if (edit_state.edit_aborted) return 1;
            if (!typed) {
                *limits[k] = no_limit[k];
                // Leaves the retry loop and goes on to the next limit; an invalid date stays in it
                // and the same limit is asked again.
                break;
            }
            int numbers[3] = {0, 0, 0};
            if (read_date(*typed, numbers)) {
                *limits[k] =
                    dos_date(numbers[style.year], numbers[style.month], numbers[style.day]);
                break;
            }
            put_prompt("\nInvalid date\n");
        }
    }
    return 0;
}

}  // namespace dkv
