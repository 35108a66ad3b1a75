// What one dkfind command line asks for: the catalogue, the selection options with their values,
// the sort keys, and the form of the output. Read once, before anything is loaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dkv {

enum class FindFormat { lines, csv, json, count };

// One --dir, --disk, --comment or --category value: the option it sets and the pattern (CP437,
// upper case; empty when the value was empty, which selects the files without that text).
struct FindPattern {
    int option = 0;
    std::string pattern;
};

struct FindRequest {
    std::optional<std::string> catalogue;  // as given (host path or DOS name); none: the default
    std::vector<std::string> names;        // PATTERN..., CP437 upper case
    std::vector<std::string> excludes;     // --exclude
    std::vector<std::string> texts;        // --text, CP437 upper case
    std::vector<FindPattern> patterns;     // --dir, --disk, --comment, --category (last one wins)
    std::optional<std::pair<std::uint32_t, std::uint32_t>> sizes;  // --size
    std::optional<std::pair<std::uint16_t, std::uint16_t>> dates;  // --date, DOS date words
    bool no_members = false;                                       // --no-members
    bool archives = false;                                         // --archives
    std::vector<int> sort_keys;  // --sort: key numbers, negative for descending
    FindFormat format = FindFormat::lines;
    bool nul_separated = false;  // -0
    bool help = false;
};

// The command line (without the program name) read into a request; on an error, its text
// (without the program's name) in error and no request.
struct FindParse {
    std::optional<FindRequest> request;
    std::string error;
};
FindParse parse_find_arguments(const std::vector<std::string>& args);

// The --help text.
extern const char* const kFindHelp;

}  // namespace dkv
