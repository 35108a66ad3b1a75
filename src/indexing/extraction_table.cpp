#include "indexing/extraction_table.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "indexing/wildcard.h"
#include "platform/dos_names.h"

namespace dkv {

namespace {

// Search order matters: "A??" (ARJ and its volumes .A01...) also matches ARC and ARK, so those
// rows come first and an .ARC set to NO falls through to the ARJ reader, which ignores it.
const ExtractionEntry kRows[extraction_rows] = {
    {"ARC", "arcadd", arcadd}, {"ARK", "arcadd", arcadd}, {"LBR", "lbradd", lbradd},
    {"LZH", "lzhadd", lzhadd}, {"LZS", "lzhadd", lzhadd}, {"PAK", "arcadd", arcadd},
    {"PKA", "arcadd", arcadd}, {"ZIP", "zipadd", zipadd}, {"ZOO", "zooadd", zooadd},
    {"A??", "arjadd", arjadd}, {"GIF", "gifadd", gifadd}, {"SDN", "arcadd", arcadd},
    {"BMP", "bmpadd", bmpadd}, {"PCX", "pcxadd", pcxadd}, {"TIF", "tifadd", tifadd},
    {"HYP", "hypadd", hypadd},
};

}  // namespace

const ExtractionEntry& extraction_row(int row) { return kRows[row]; }

namespace {

// An extension of up to three characters, upper-cased, as one number.
uint32_t extension_key(std::string_view extension) {
    uint32_t key = 0;
    for (char c : extension) key = key << 8 | static_cast<unsigned char>(dos_upper(c));
    return key;
}

// The rows whose pattern is a plain extension, by key, so that a file's row is found in one
// look-up instead of a pattern match against every row; the rows with wildcards stay matched.
struct RowIndex {
    std::vector<std::pair<uint32_t, int>> plain;  // sorted by key
    std::vector<int> patterned;

    RowIndex() {
        for (int row = 0; row < extraction_rows; ++row) {
            std::string_view pattern = kRows[row].pattern;
            if (pattern.find_first_of("?*") == std::string_view::npos) {
                plain.emplace_back(extension_key(pattern), row);
            } else {
                patterned.push_back(row);
            }
        }
        std::sort(plain.begin(), plain.end());
    }
};

}  // namespace

namespace {

int search_rows(std::string_view extension, const uint16_t (&row_settings)[extraction_rows]) {
    static const RowIndex index;
    int found = -1;
    if (extension.size() <= 3) {
        const uint32_t key = extension_key(extension);
        auto at = std::lower_bound(index.plain.begin(), index.plain.end(),
                                   std::pair<uint32_t, int>{key, -1});
        if (at != index.plain.end() && at->first == key && row_settings[at->second] != 0)
            found = at->second;
    }
    // A row earlier in the search order wins. A pattern starting with a plain character
    // ("A??") cannot match an extension starting with another, as wildcard_match would find.
    const char first = extension.empty() ? '\0' : dos_upper(extension[0]);
    for (int row : index.patterned) {
        if (found >= 0 && row > found) break;
        const char lead = kRows[row].pattern[0];
        if (lead != '?' && lead != '*' && lead != first) continue;
        if (row_settings[row] != 0 && wildcard_match(kRows[row].pattern, extension)) return row;
    }
    return found;
}

// The last extension asked about, as given, with the settings it was asked with: a folder's
// files mostly share a few extensions, so most look-ups are this comparison alone.
struct LastAnswer {
    char extension[4] = {};
    std::size_t size = 0;
    uint16_t settings[extraction_rows] = {};
    int row = -1;
    bool known = false;
};
LastAnswer last_answer;

}  // namespace

int find_extraction_row(std::string_view extension,
                        const uint16_t (&row_settings)[extraction_rows]) {
    LastAnswer& last = last_answer;
    if (extension.size() < sizeof last.extension) {
        if (last.known && last.size == extension.size() &&
            std::memcmp(last.extension, extension.data(), extension.size()) == 0 &&
            std::memcmp(last.settings, row_settings, sizeof last.settings) == 0)
            return last.row;
        last.row = search_rows(extension, row_settings);
        std::memcpy(last.extension, extension.data(), extension.size());
        last.size = extension.size();
        std::memcpy(last.settings, row_settings, sizeof last.settings);
        last.known = true;
        return last.row;
    }
    return search_rows(extension, row_settings);
}

}  // namespace dkv
