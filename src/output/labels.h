// Disk labels: one adhesive label per chosen disk (name, size and free space, date and counts, the
// disk's comments, as many of its largest files as fit, the label id), laid out in rows of labels
// side by side by the geometry of the printer definition file. Alignment rows of sample labels
// can be printed first, as often as needed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dkv {

// One row of labels being built: printable-length lines of `stride` characters each (the last
// character of a line is its terminator and never printed).
struct LabelRow {
    std::string cells;
    std::size_t stride = 0;
    std::size_t lines = 0;

    void blank() { cells.assign(stride * lines, ' '); }
};

// "Disk Labels": the whole command.
void print_labels();

// Prints the row: each of its lines after the label margin, cut to stride - 1 characters without
// trailing blanks; then label length - printable length empty lines.
void print_label_row(const LabelRow& row, int to_screen);

// Copies at most `width` characters of text into the row at `position`, changing nothing else
// (no terminator); the number of characters placed, so that a second text can continue the field.
std::size_t format_field(LabelRow& row, std::size_t width, std::size_t position,
                         std::string_view text);

// Fills column `column` of the row with the sample label or with the label of disk `disk`, whose
// files are subset entries [first, end).
void build_sample_label(LabelRow& row, std::size_t column);
void build_disk_label(LabelRow& row, std::size_t column, std::uint16_t disk, std::uint32_t first,
                      std::uint32_t end);

}  // namespace dkv
