// Comment import: comments and categories read from a text file with one file per line (a list
// kept by hand, a bulletin-board file directory) and given to every catalogued file of that name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dkv {

// How the lines of one pass are laid out. Columns are 1-based; 0 means the field is not read.
struct ImportLayout {
    bool strip = true;   // every byte masked to 7 bits
    bool fn_ext = true;  // NAME.EXT together at the filename column; else two fixed columns
    int filename_column = 1;
    int extension_column = 10;  // fixed columns only
    int comment_column = 14;
    int category_column = 0;
    std::string common_category;  // given with every comment when no category column is read
    bool replace = false;         // existing comments and categories are overwritten
};

// The figures of the report.
struct ImportCounts {
    std::uint32_t lines = 0;       // input lines
    std::uint32_t used = 0;        // lines with a name and a comment or category
    std::uint32_t comments = 0;    // comments stored
    std::uint32_t categories = 0;  // categories stored from the category column
};

// The file table sorted by name and extension (in the file subset), and for every first byte of
// a name the range of sorted positions [first, end) whose names begin with it.
struct NameIndex {
    std::array<std::uint32_t, 256> first{};
    std::array<std::uint32_t, 256> end{};
    // Per sorted position, the record's name and extension as numbers that order as the bytes do.
    std::vector<std::uint64_t> name_key;
    std::vector<std::uint32_t> extension_key;
    std::uint32_t last = 0;  // where the previous line's name was looked for: the next starts there
};

// Sorts every file record into the file subset by name, then extension (the selection is
// replaced) and records the ranges.
void build_name_index(NameIndex& index);

// Processes one line of the text file against the layout: counts it, and stores its comment and
// category in every record of that name and extension.
void import_line(const std::string& line, const ImportLayout& layout, NameIndex& index,
                 ImportCounts& counts);

// The "Import comments" command, with its layout questions and further passes.
void dkimport();

}  // namespace dkv
