// dkfind's command line: what each form of argument becomes, and the arguments it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "select/selection.h"
#include "utils/dkfind/find_request.h"

namespace dkv {
namespace {

// Runs parse_find_arguments over tables of argument lists, one for command lines that become a
// request and one for those refused. An accepted request is flattened into one line by describe
// and compared whole, so a field set by mistake shows up as well as one left out. A refused list
// must give no request and the exact error text. The argument lists hold no program name, and each
// case's name becomes part of its test's name, so it must be unique within its table and made of
// letters, digits and underscores.
struct Accepted {
    const char* name;
    std::vector<std::string> args;
    // What the request must hold, as text (see describe).
    const char* expected;
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// Accepted. Without it, a failure would print the struct as raw bytes.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }

// The request in one line, so that a case states all of it.
std::string describe(const FindRequest& r) {
    // A catalogue that was not given shows as "-". Both cat= and names= are written even when
    // empty, while the parts below appear only when set.
    std::string out = "cat=" + r.catalogue.value_or("-") + " names=";
    for (const std::string& n : r.names) out += n + ";";
    for (const std::string& t : r.texts) out += " text=" + t;
    for (const std::string& e : r.excludes) out += " exclude=" + e;
    // The brackets make padding blanks and an empty pattern visible in the expected text.
    for (const FindPattern& p : r.patterns)
        out += " opt" + std::to_string(p.option) + "=[" + p.pattern + "]";
    if (r.sizes)
        out += " sizes=" + std::to_string(r.sizes->first) + ".." + std::to_string(r.sizes->second);
    if (r.dates)
        out += " dates=" + std::to_string(r.dates->first) + ".." + std::to_string(r.dates->second);
    for (int k : r.sort_keys) out += " key=" + std::to_string(k);
    if (r.no_members) out += " no-members";
    if (r.archives) out += " archives";
    // The lines format is the default and is left out, so an expected text names a format only
    // when the arguments chose another.
    if (r.format != FindFormat::lines) out += " format=" + std::to_string(int(r.format));
    if (r.nul_separated) out += " nul";
    return out;
}

class FindArguments : public ::testing::TestWithParam<Accepted> {};

TEST_P(FindArguments, BecomeTheRequest) {
    const FindParse parse = parse_find_arguments(GetParam().args);
    // ASSERT stops the test here, because the next line reads through the optional, which must not
    // be empty.
    ASSERT_TRUE(parse.request) << parse.error;
    EXPECT_EQ(describe(*parse.request), GetParam().expected);
}

// An open end of a range takes the limit of its type: 4294967295 for a size, 0 for an early date.
// Dates are packed DOS dates, so 2107-12-31 is (127 << 9) | (12 << 5) | 31 = 65439 and 1980-01-01
// is 33. A disk name without a star is filled with blanks to 11 characters. In CP437 the upper
// case of the accented u is 0x9A. A minus before a sort name carries over to its key number, so
// -size becomes -6.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindArguments,
    ::testing::Values(
        Accepted{"nothing", {}, "cat=- names="},
        Accepted{"patterns_upper_cased", {"*.zip", "readme.*"}, "cat=- names=*.ZIP;README.*;"},
        Accepted{
            "first_dir_name_is_the_catalogue", {"mine.dir", "*.zip"}, "cat=mine.dir names=*.ZIP;"},
        Accepted{"a_slash_makes_a_catalogue", {"./cats/a", "x"}, "cat=./cats/a names=X;"},
        Accepted{"a_wildcard_is_never_the_catalogue", {"*.dir"}, "cat=- names=*.DIR;"},
        Accepted{"the_option_leaves_every_position_a_pattern",
                 {"-c", "A", "B.DIR"},
                 "cat=A names=B.DIR;"},
        Accepted{"accents_upper_cased_in_cp437",
                 {"--text", "m\xC3\xBCller"},
                 "cat=- names= text=M\x9ALLER"},
        Accepted{"disk_padded_without_a_star", {"--disk", "ab"}, "cat=- names= opt3=[AB         ]"},
        Accepted{"disk_with_a_star_as_typed", {"--disk=ab*"}, "cat=- names= opt3=[AB*]"},
        Accepted{"dir_slashes_become_backslashes",
                 {"--dir", "/util/arc"},
                 "cat=- names= opt2=[\\UTIL\\ARC]"},
        Accepted{
            "the_last_value_wins", {"--comment", "a", "--comment", ""}, "cat=- names= opt9=[]"},
        Accepted{"size_range", {"--size", "10..20"}, "cat=- names= sizes=10..20"},
        Accepted{"size_open_top", {"--size", "10.."}, "cat=- names= sizes=10..4294967295"},
        Accepted{"size_exact", {"--size", "7"}, "cat=- names= sizes=7..7"},
        // 1994-01-01 is (14 << 9) | (1 << 5) | 1; 2107-12-31 the last DOS date.
        Accepted{
            "date_range", {"--date", "1994-01-01..2107-12-31"}, "cat=- names= dates=7201..65439"},
        Accepted{"date_open_start", {"--date", "..1980-01-01"}, "cat=- names= dates=0..33"},
        Accepted{"sort_names_and_signs",
                 {"--sort", "-size,name,archive-ext"},
                 "cat=- names= key=-6 key=1 key=11"},
        Accepted{"flags",
                 {"--no-members", "--archives", "--count", "-0"},
                 "cat=- names= no-members archives format=3 nul"},
        Accepted{"after_dashes_all_patterns", {"--", "-0", "--count"}, "cat=- names=-0;--COUNT;"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

// A separate fixture, because a parameterised fixture has one parameter type. It also lets both
// tables use the prefix Cases.
class BadFindArguments : public ::testing::TestWithParam<Refused> {};

TEST_P(BadFindArguments, AreRefusedWithTheReason) {
    const FindParse parse = parse_find_arguments(GetParam().args);
    // The request is checked as well as the message, so that an error never comes with a
    // half-filled request.
    EXPECT_FALSE(parse.request);
    EXPECT_EQ(parse.error, GetParam().error);
}

// Several cases sit just past a limit: 4294967296 is one more than 32 bits hold, and 1979-12-31 is
// the day before DOS dates begin. A range needs at least one end, so ".." fails. The sign is not
// part of a sort key's identity, which makes "name,-name" a duplicate. A flag given a value is
// reported as an unknown option, with the whole argument in the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFindArguments,
    ::testing::Values(
        Refused{"unknown", {"--colour"}, "unknown option --colour"},
        Refused{"value_missing", {"--disk"}, "option --disk needs a value"},
        Refused{"empty_text", {"--text", ""}, "--text needs a string that is not empty"},
        Refused{
            "size_not_a_number", {"--size", "1k.."}, "bad size range '1k..' (MIN..MAX in bytes)"},
        Refused{"size_over_32_bits",
                {"--size", "4294967296"},
                "bad size range '4294967296' (MIN..MAX in bytes)"},
        Refused{"size_without_ends", {"--size", ".."}, "bad size range '..' (MIN..MAX in bytes)"},
        Refused{"date_before_1980",
                {"--date", "1979-12-31.."},
                "bad date range '1979-12-31..' (YYYY-MM-DD..YYYY-MM-DD)"},
        Refused{"date_month_13",
                {"--date", "1990-13-01"},
                "bad date range '1990-13-01' (YYYY-MM-DD..YYYY-MM-DD)"},
        Refused{"date_us_style",
                {"--date", "12/31/95"},
                "bad date range '12/31/95' (YYYY-MM-DD..YYYY-MM-DD)"},
        Refused{"sort_unknown", {"--sort", "colour"}, "unknown sort key 'colour'"},
        Refused{"sort_twice", {"--sort", "name,-name"}, "sort key 'name' given twice"},
        Refused{"format_unknown", {"--format", "xml"}, "unknown format 'xml' (lines, csv or json)"},
        Refused{"flag_with_a_value", {"--archives=yes"}, "unknown option --archives=yes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dkv
