// Reading dkfind's command line. Values are host text; patterns become CP437 in upper case, as the
// selection dialogue upper-cases them while they are typed.
#include "utils/dkfind/find_request.h"

#include <cstdlib>
#include <functional>
#include <string_view>

#include "catalog/catalogue.h"
#include "catalog/startup.h"
#include "platform/dos_names.h"
#include "select/selection.h"

namespace dkv {

// Turns the argument vector into a FindRequest or one error text, touching no global state.
// parse_find_arguments walks the arguments once, and the first bad one ends the walk. Small
// parsers turn each value into its stored form and return nullopt for a bad one, which the walk
// words as a message. Positional arguments are held back to the end, because whether the first one
// names the catalogue depends on a -c that may come after it.
const char* const kFindHelp =
    "usage: dkfind [options] [CATALOGUE] [PATTERN...]\n"
    "Lists the catalogued files that match, one per line: DISK:\\PATH\\NAME.EXT, size, date and\n"
    "time, comment (tab-separated). PATTERN is a DOS file spec such as *.ZIP or README.*.\n"
    "CATALOGUE (a name ending in .DIR, or any name with a '/') defaults to $DKVIDIR, then\n"
    "DSKVAULT.DIR in the current folder.\n"
    "\n"
    "  -c, --catalogue FILE   the catalogue file\n"
    "  --text STRING          name, extension, comment or category contains STRING (repeatable)\n"
    "  --disk PATTERN         disk name matches PATTERN\n"
    "  --dir PATTERN          subdirectory matches PATTERN (\\UTIL, \\GAMES\\*; '/' works as "
    "'\\')\n"
    "  --comment PATTERN      comment matches PATTERN ('' for files without a comment)\n"
    "  --category PATTERN     category matches PATTERN ('' for files without a category)\n"
    "  --size MIN..MAX        size in bytes within the range (either end may be left out)\n"
    "  --date FROM..TO        date within the range, YYYY-MM-DD (either end may be left out)\n"
    "  --no-members           leave out archive members\n"
    "  --archives             only archive files and their members\n"
    "  --exclude SPEC         leave out files matching SPEC (repeatable)\n"
    "  --sort KEYS            comma-separated keys, '-' in front for descending: name, ext,\n"
    "                         disk, disknum, dir, size, date, category, comment, archive,\n"
    "                         archive-ext\n"
    "  --format FORMAT        lines (the default), csv or json (one object per line)\n"
    "  --count                print the number of matching files only\n"
    "  -0                     end each record with a NUL instead of a line end\n"
    "  --help                 this text\n"
    "\n"
    "Exit status: 0 when a file matched, 1 when none did, 2 on an error.\n";

namespace {

// The conversion comes first, because dos_upper is to work on CP437 characters and not on the
// host's encoding.
std::string upper_cp437(const std::string& host) { return dos_upper(host_text_to_cp437(host)); }

bool all_digits(std::string_view text) {
    // Ten digits is the length of 4294967295, so what passes here cannot overflow the 64-bit
    // strtoull in parse_size. Signs and blanks, which strtoull itself would accept, are refused
    // below.
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::uint32_t> parse_size(std::string_view text) {
    if (!all_digits(text)) return std::nullopt;
    // The view may be a slice of a longer text with no NUL at its end, hence the string copy.
    const unsigned long long value = std::strtoull(std::string(text).c_str(), nullptr, 10);
    // Ten digits still reach 9999999999, so the 32-bit limit needs its own test.
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return std::uint32_t(value);
}

// YYYY-MM-DD within what a DOS date word holds (1980 to 2107).
std::optional<std::uint16_t> parse_date(std::string_view text) {
    // The length is tested first, so the fixed positions and the substr calls below stay inside
    // the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!all_digits(text.substr(0, 4)) || !all_digits(text.substr(5, 2)) ||
        !all_digits(text.substr(8, 2)))
        return std::nullopt;
    const int year = std::atoi(std::string(text.substr(0, 4)).c_str());
    const int month = std::atoi(std::string(text.substr(5, 2)).c_str());
    const int day = std::atoi(std::string(text.substr(8, 2)).c_str());
    if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // The year takes the top seven bits, the month four and the day five: 1992-07-15 gives 12 *
    // 512 + 7 * 32 + 15 = 6383. Later dates give larger words, so a range can be tested by
    // comparing plain numbers.
    return std::uint16_t(((year - 1980) << 9) | (month << 5) | day);
}

// "A..B", "A..", "..B" or "A" (meaning A..A); the missing ends take the given limits.
template <typename T, typename Parse>
std::optional<std::pair<T, T>> parse_range(const std::string& text, T low, T high, Parse parse) {
    const std::size_t dots = text.find("..");
    // Without ".." both views keep the whole text, which is how "500" becomes 500..500.
    std::string_view first = text, second = text;
    if (dots != std::string::npos) {
        first = std::string_view(text).substr(0, dots);
        second = std::string_view(text).substr(dots + 2);
    }
    // An end left out keeps its limit: for sizes, "..1000" gives 0..1000 and "500.." gives
    // 500..4294967295.
    std::pair<T, T> range{low, high};
    if (!first.empty()) {
        auto value = parse(first);
        if (!value) return std::nullopt;
        range.first = *value;
    }
    if (!second.empty()) {
        auto value = parse(second);
        if (!value) return std::nullopt;
        range.second = *value;
    }
    // An empty text or a bare ".." names no end at all and counts as an error, not as the full
    // range.
    if (first.empty() && second.empty()) return std::nullopt;
    return range;
}

// Key numbers start at 1: parse_sort uses 0 for "not found", and the sign of a stored key carries
// the direction, which 0 could not.
struct SortName {
    const char* name;
    int key;
};

// Alternative spellings share a number, so "ext,extension" is caught as the same key given twice.
constexpr SortName kSortNames[] = {
    {"name", 1},     {"ext", 2},           {"extension", 2},    {"disk", 3},
    {"disknum", 4},  {"disk-number", 4},   {"dir", 5},          {"subdir", 5},
    {"size", 6},     {"date", 7},          {"category", 8},     {"comment", 9},
    {"archive", 10}, {"archive-name", 10}, {"archive-ext", 11}, {"archive-extension", 11},
};

// The result is the error text, so here nullopt means success, the reverse of the value parsers
// above. Clearing the keys first makes a later --sort replace an earlier one.
std::optional<std::string> parse_sort(const std::string& text, std::vector<int>& keys) {
    keys.clear();
    std::size_t start = 0;
    // The last token sets start to size + 1, which ends the loop. "size,-date" has ten characters:
    // start goes 0, 5, 11 and the keys become 6 and -7.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string token = text.substr(start, end - start);
        start = end + 1;
        // Empty tokens are passed over, so "name,,size" is accepted and an empty value leaves no
        // keys.
        if (token.empty()) continue;
        const bool descending = token[0] == '-';
        // Only one sign is removed; "--name" leaves "-name", which is an unknown key.
        if (descending || token[0] == '+') token.erase(0, 1);
        int key = 0;
        for (const SortName& n : kSortNames)
            if (token == n.name) key = n.key;
        if (key == 0) return "unknown sort key '" + token + "'";
        // Stored keys carry their direction, so they are compared without the sign: "name,-name"
        // is refused too.
        for (int k : keys)
            if (std::abs(k) == key) return "sort key '" + token + "' given twice";
        keys.push_back(descending ? -key : key);
    }
    return std::nullopt;
}

// A positional argument that names the catalogue rather than a pattern.
bool looks_like_catalogue(const std::string& arg) {
    if (arg.find_first_of("*?") != std::string::npos) return false;
    if (arg.find('/') != std::string::npos) return true;
    // The name needs something before the extension; ".DIR" alone is a pattern. Case does not
    // matter.
    return arg.size() > 4 && dos_upper(arg.substr(arg.size() - 4)) == ".DIR";
}

// The options that take a pattern for one selection option.
struct PatternOption {
    const char* name;
    int option;
};

// A name added here must also join takes_value in parse_find_arguments, which is what fills the
// value before this table is searched.
constexpr PatternOption kPatternOptions[] = {
    {"--dir", opt_subdir},
    {"--disk", opt_disk},
    {"--comment", opt_comment},
    {"--category", opt_category},
};

void set_pattern(FindRequest& r, int option, std::string pattern) {
    if (option == opt_subdir)
        for (char& c : pattern)
            if (c == '/') c = '\\';
    // A disk pattern with a '*' stays as typed; one with only '?' still goes through
    // pad_disk_name.
    if (option == opt_disk && pattern.find('*') == std::string::npos) pad_disk_name(pattern);
    // A repeated option overwrites its pattern in place, so it keeps the position of its first
    // mention and each option appears once in the list.
    for (FindPattern& p : r.patterns) {
        if (p.option == option) {
            p.pattern = std::move(pattern);
            return;
        }
    }
    r.patterns.push_back({option, std::move(pattern)});
}

}  // namespace

FindParse parse_find_arguments(const std::vector<std::string>& args) {
    FindRequest r;
    std::vector<std::string> positional;
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and counts as positional, as does whatever
        // follows "--"; that is how a pattern starting with '-' can be given.
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        // --name=value is taken as --name value.
        std::string name = arg;
        std::optional<std::string> inline_value;
        // Only long options are split, and at the first '=': "--text=a=b" has the value "a=b",
        // while "-c=X" stays whole and ends as an unknown option.
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != arg.npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
        }
        // Taking the next argument moves i past it, so this may run only once per option. That
        // argument is taken even if it starts with '-'.
        auto value = [&]() -> std::optional<std::string> {
            if (inline_value) return inline_value;
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        // False when a value was attached, so "--archives=1" is reported as an unknown option.
        auto flag = [&](bool& target) {
            if (inline_value) return false;
            target = true;
            return true;
        };
        // The branches below dereference v without a test; they may do so only because their names
        // are listed here.
        const bool takes_value = name == "--text" || name == "--exclude" || name == "--size" ||
                                 name == "--date" || name == "--sort" || name == "--format" ||
                                 name == "--catalogue" || name == "-c" || name == "--dir" ||
                                 name == "--disk" || name == "--comment" || name == "--category";
        std::optional<std::string> v;
        if (takes_value) {
            v = value();
            if (!v) return {std::nullopt, "option " + name + " needs a value"};
        }
        bool known = true;
        if (name == "--help") {
            // Help is only noted: a bad argument further on still makes the whole parse an error.
            r.help = true;
        } else if (name == "--no-members") {
            known = flag(r.no_members);
        } else if (name == "--archives") {
            known = flag(r.archives);
        } else if (name == "-0") {
            r.nul_separated = true;
        } else if (name == "--count") {
            if (inline_value) known = false;
            // --count shares the format field with --format, so the later of the two wins.
            r.format = FindFormat::count;
        } else if (name == "--text") {
            // set_find_selection puts a '*' before each text, so an empty one would become a bare
            // "*".
            if (v->empty()) return {std::nullopt, "--text needs a string that is not empty"};
            r.texts.push_back(upper_cp437(*v));
        } else if (name == "--exclude") {
            r.excludes.push_back(upper_cp437(*v));
        } else if (name == "--catalogue" || name == "-c") {
            r.catalogue = *v;
        } else if (name == "--size") {
            auto range = parse_range<std::uint32_t>(*v, 0, 0xFFFFFFFFu, parse_size);
            if (!range) return {std::nullopt, "bad size range '" + *v + "' (MIN..MAX in bytes)"};
            r.sizes = range;
        } else if (name == "--date") {
            // The limits lie outside what parse_date returns, which starts at 33 for 1980-01-01,
            // so an open end also takes in words such as 0 that are no calendar date.
            auto range = parse_range<std::uint16_t>(*v, 0, 0xFFFF, parse_date);
            if (!range)
                return {std::nullopt, "bad date range '" + *v + "' (YYYY-MM-DD..YYYY-MM-DD)"};
            r.dates = range;
        } else if (name == "--sort") {
            if (auto error = parse_sort(*v, r.sort_keys)) return {std::nullopt, *error};
        } else if (name == "--format") {
            if (*v == "lines") {
                r.format = FindFormat::lines;
            } else if (*v == "csv") {
                r.format = FindFormat::csv;
            } else if (*v == "json") {
                r.format = FindFormat::json;
            } else {
                return {std::nullopt, "unknown format '" + *v + "' (lines, csv or json)"};
            }
        } else {
            known = false;
            for (const PatternOption& p : kPatternOptions) {
                if (name == p.name) {
                    set_pattern(r, p.option, upper_cp437(*v));
                    known = true;
                }
            }
        }
        if (!known) return {std::nullopt, "unknown option " + arg};
    }
    std::size_t first = 0;
    // Only the first positional argument can be the catalogue, and only without -c; otherwise even
    // a name ending in .DIR is a pattern.
    if (!positional.empty() && !r.catalogue && looks_like_catalogue(positional[0])) {
        r.catalogue = positional[0];
        first = 1;
    }
    for (std::size_t k = first; k < positional.size(); ++k)
        r.names.push_back(upper_cp437(positional[k]));
    return {std::move(r), {}};
}

}  // namespace dkv
