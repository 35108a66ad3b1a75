// The pages of a multi-column listing or cover run: the page top and header (columns_page_header)
// and the laid-out page printed line by line (print_column_page), with the cover's box.
#pragma once

#include <cstdint>
#include <string>

#include "output/columns.h"
#include "output/file_line.h"

namespace dkv {

struct ColumnRun {
    bool covers = false;
    std::string title;
    ListingLayout layout;
    int to_screen = 1;
    ColumnPage page;
    std::uint16_t disk = 0;  // the cover's disk
    int page_number = 1;     // the number the next page gets
    int header_lines = 0;
    bool stopped = false;  // Ctrl-C answered Y, or an output error

    // The header of a new page (the top of a cover for the disk of subset entry `entry`); the
    // columns are emptied and their height set.
    void start_page(std::uint32_t entry);
    // Prints the laid-out page with its first `columns_used` columns (the bottom of a cover).
    void print_page(int columns_used);
};

// A line of a cover's box: the left side, a blank, the text padded to the total width + 1, the
// right side.
void put_boxed_line(const std::string& text, int total_width, int to_screen);

// The top or bottom edge of a cover's box: a corner, the top sequence total width + 2 times, a
// corner.
void put_box_edge(const std::string& left, const std::string& right, int total_width,
                  int to_screen);

}  // namespace dkv
