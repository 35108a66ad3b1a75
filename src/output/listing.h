// The file listings: the seven commands of the "File/volume listing Menu" that choose files
// (selection, sorting, or the duplicate, unique and backup analyses) and list them one entry per
// line on the screen, a printer, a disk file or an export file; and the page header that the
// multi-column and volume listings share.
#pragma once

#include <cstdint>
#include <string>

#include "output/file_line.h"

namespace dkv {

// Command 8's arguments.
enum class ListingCommand : uint16_t {
    find_file = 0,      // "Find a file"
    quick_find = 1,     // "^F quick find"
    zippy_search = 2,   // "Zippy text search"
    select_sort = 3,    // "Select/sort/Print"
    not_backed_up = 4,  // "Files not Backed up"
    duplicates = 5,     // "Duplicate files"
    unique = 6,         // "Unique files"
};

// The page and line counters of a listing.
struct ListingPage {
    uint16_t page = 1;       // the number the next page header gets
    uint16_t lines = 0;      // lines used on the current page
    bool first_line = true;  // nothing has been listed on the page yet
};

// Runs one listing command (argument 0 to 6) from the choice of files to the end of the listing.
// Returns when the listing ends, is abandoned or fails.
void list_files(uint16_t argument);

// Tells whether the first sort key changes between two subset entries (the sort's own test).
using KeyChangeTest = bool (*)(uint32_t previous, uint32_t current);

// Lists the current file subset, already chosen and sorted, under `title`. The command decides
// the destination question and the blank-line question; first_sort_key is the first key of the
// sort (0 when unsorted) and key_changed its test. 0 when the listing ran to its end.
int print_file_listing(const std::string& title, ListingCommand command, int first_sort_key,
                       KeyChangeTest key_changed);

// Ctrl-C (or Ctrl-Break) was pressed during a listing: asks "Abort printing (Y/N)? "; true when
// the user wants the listing ended (No clears the request and the question's rows).
bool abort_confirmed();

// "Output error (full disk?)", waited for.
void output_error();

// The page top, the title line and the column-title line. 1 when the output failed.
int print_page_header(const std::string& title, ListingPage& page, const ListingLayout& layout);

// The title line: the catalogue file's name, the title, today's date, and the page number at the
// right, exactly `width` columns wide.
std::string title_line(const std::string& title, int page, int width);

// The column titles of the fields in the name column, the disk name and the subdirectory.
std::string column_titles(const ListingLayout& layout);

}  // namespace dkv
