#include "indexing/extraction_table.h"
#include "indexing/disk_error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace dkv {
namespace {

constexpr int kArc = extract_arc, kZip = extract_zip, kArj = extract_arj, kGif = extract_gif;

struct RowCase {
    const char* extension;
    int off_row;   // row set to NO for this case, -1 for none
    int expected;  // -1: no reader
};

TEST(ExtractionTable, FirstEnabledMatchingRowWins) {
    const RowCase cases[] = {
        {"ARC", -1, kArc},
        {"ZIP", -1, kZip},
        {"A01", -1, kArj},
        {"ARJ", -1, kArj},
        {"GIF", -1, kGif},
        {"TXT", -1, -1},
        {"", -1, -1},
        // Small letters and short extensions meet the same rows.
        {"a7", -1, kArj},
        {"a", -1, kArj},
        {"zip", -1, kZip},
        {"BA1", -1, -1},
        // An .ARC whose own row is off is claimed by the ARJ row's "A??".
        {"ARC", kArc, kArj},
        {"ZIP", kZip, -1},
        {"ARJ", kArj, -1},
    };
    for (const auto& c : cases) {
        uint16_t rows[extraction_rows];
        for (auto& r : rows) r = 1;
        if (c.off_row >= 0) rows[c.off_row] = 0;
        EXPECT_EQ(find_extraction_row(c.extension, rows), c.expected) << c.extension;
    }
}

TEST(ExtractionTable, RowsKeepTheirOrder) {
    std::string patterns;
    for (int row = 0; row < extraction_rows; ++row)
        patterns += std::string(extraction_row(row).pattern) + " ";
    EXPECT_EQ(patterns, "ARC ARK LBR LZH LZS PAK PKA ZIP ZOO A?? GIF SDN BMP PCX TIF HYP ");
}

TEST(DiskErrorText, CodesAndOutOfRange) {
    EXPECT_STREQ(disk_error_text(1), "Write protect");
    EXPECT_STREQ(disk_error_text(3), "Drive not ready");
    EXPECT_STREQ(disk_error_text(10), "Printer out of paper (\?\?\?)");
    EXPECT_STREQ(disk_error_text(16), "Invalid disk change");
    EXPECT_STREQ(disk_error_text(17), "Unknown");
    EXPECT_STREQ(disk_error_text(40), "Unknown");
}

}  // namespace
}  // namespace dkv
