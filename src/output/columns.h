// Multi-column listings and disk covers: the files of the subset laid out a page at a time,
// column after column, then printed line by line. A cover is one boxed page per disk, with the
// disk's name, sizes, date, counts and comment at the top and its files in columns below, drawn
// with the box sequences of the printer definition file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/listing.h"

namespace dkv {

// The arguments: what chooses the files.
enum class ColumnsCommand : uint16_t {
    covers = 2,         // "Disk Covers": volume selection
    listing = 3,        // "Multi-column printing": interactive selection and sort
    not_backed_up = 4,  // "MulTi-column dup/unique/no backup" answered B
    duplicates = 5,     // ... D
    unique = 6,         // ... U
};

// Kept from one run to the next: the last column count typed is the next default.
struct ColumnsState {
    int columns = 2;
};
extern ColumnsState columns_state;

// The initial default of 2 columns (tests).
void reset_columns_state();

// One page being laid out.
struct ColumnPage {
    int columns = 1;       // columns on the page
    int column_width = 0;  // text width of one column
    int total_width = 0;   // (column width + 2) x columns - 2
    int lines = 0;         // lines a column holds (lines per page less the header lines)
    std::vector<std::vector<std::string>> text;  // per column, its physical lines

    bool empty() const {
        for (const auto& column : text)
            if (!column.empty()) return false;
        return true;
    }
    // Every column emptied; what the columns took stays theirs for the next page.
    void clear() {
        text.resize(size_t(columns));
        for (auto& column : text) column.clear();
    }
};

// Runs one multi-column listing or cover run (argument 2 to 6).
void list_columns(uint16_t argument);

// Command 23: asks Duplicate, Unique or not Backed up, then runs the multi-column listing.
void list_columns_analysis();

// The column width for a line width and a column count: (line width + 2) / columns - 2; none
// when that is below 12 ("Columns too narrow") or the count is below 1.
int column_width_for(int line_width, int columns);

}  // namespace dkv
