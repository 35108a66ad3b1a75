// Memory for the catalogue's tables: large tables mapped on their own, small ones from the heap,
// both usable to their last byte and given back whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/table_memory.h"

namespace dkv {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapped = false;  // the leak checker wants every table on the heap
#else
constexpr bool kMapped = true;
#endif

TEST(TableMemory, LargeAndSmallTablesHoldTheirBytes) {
    for (const std::size_t bytes : {std::size_t{100}, std::size_t{1} << 20,
                                    (std::size_t{3} << 20) + 12345, std::size_t{100000}}) {
        auto* p = static_cast<unsigned char*>(table_allocate(bytes));
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xA5, bytes);
        EXPECT_EQ(p[0], 0xA5);
        EXPECT_EQ(p[bytes - 1], 0xA5);
        if (kMapped && bytes >= (std::size_t{1} << 20)) {  // mapped alone, on a huge page
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (std::size_t{2} << 20), 0u);
        }
        table_release(p, bytes);
    }
}

// A table of records with strings behaves as any vector: grown, copied, emptied.
TEST(TableMemory, TablesOfRecordsCopyAndGrow) {
    struct Record {
        int number = 0;
        std::string text;
    };
    Table<Record> table(20000);
    for (int i = 0; i < 20000; ++i) table[i] = {i, "record " + std::to_string(i)};
    Table<Record> copy = table;
    table.resize(40000);
    table.back().text = "last";
    EXPECT_EQ(copy.size(), 20000u);
    EXPECT_EQ(table[19999].text, "record 19999");
    EXPECT_EQ(copy[12345].text, "record 12345");
    EXPECT_EQ(table.back().text, "last");
    table = {};
    EXPECT_TRUE(table.empty());
}

// Smaller mapped tables are carved from what a huge table leaves of its last huge page: zeroed,
// never handed out twice, and usable whichever of them is released first.
TEST(TableMemory, SmallerTablesShareTheRestOfAHugeTablesPage) {
    const std::size_t huge_bytes = std::size_t{1536} << 10, small_bytes = std::size_t{80} << 10;
    auto* huge = static_cast<unsigned char*>(table_allocate(huge_bytes));
    auto* first = static_cast<unsigned char*>(table_allocate(small_bytes));
    auto* second = static_cast<unsigned char*>(table_allocate(small_bytes));
    if (kMapped) {
        EXPECT_GE(first, huge + huge_bytes);
        EXPECT_LE(second + small_bytes, huge + (std::size_t{2} << 20));
        EXPECT_GE(second, first + small_bytes);
    }
    for (std::size_t i = 0; i < small_bytes; i += 997) {
        ASSERT_EQ(first[i], 0) << i;
        ASSERT_EQ(second[i], 0) << i;
    }
    std::memset(huge, 0xA5, huge_bytes);
    std::memset(first, 0x5A, small_bytes);
    table_release(huge, huge_bytes);  // the carved tables keep the mapping
    std::memset(second, 0x3C, small_bytes);
    EXPECT_EQ(first[small_bytes - 1], 0x5A);
    table_release(second, small_bytes);
    table_release(first, small_bytes);
    auto* again = static_cast<unsigned char*>(table_allocate(small_bytes));
    EXPECT_EQ(again[0], 0);
    EXPECT_EQ(again[small_bytes - 1], 0);
    table_release(again, small_bytes);
}

// Records whose zero bytes are their default are never constructed; counted here.
int constructed = 0;
struct ZeroRecord {
    ZeroRecord() { ++constructed; }
    int number = 0;
    std::string* text = nullptr;
};
struct FlaggedRecord {
    char flag = 'N';
};

}  // namespace

template <>
inline constexpr bool zero_is_default<ZeroRecord> = true;

namespace {

// Growing onto fresh memory, shrinking, and growing again: zero-valid records come back zero
// without a constructor run; others are constructed as a vector would.
TEST(TableMemory, ZeroValidRecordsNeedNoConstruction) {
    for (const std::size_t count : {std::size_t{10}, std::size_t{20000}}) {  // heap and mapped
        constructed = 0;
        Table<ZeroRecord> table(count);
        EXPECT_EQ(constructed, 0);
        for (auto& record : table) EXPECT_EQ(record.number, 0);
        table[count - 1].number = 7;
        table[1].number = 5;
        table.resize(1);
        table.resize(count);
        EXPECT_EQ(table[1].number, 0);
        EXPECT_EQ(table[count - 1].number, 0);
        EXPECT_EQ(constructed, 0);
    }
    Table<FlaggedRecord> flagged(3);
    flagged.resize(5);
    for (const auto& record : flagged) EXPECT_EQ(record.flag, 'N');
}

// An element appended from the table itself survives the reallocation it causes.
TEST(TableMemory, AppendingOneOfItsOwnRecords) {
    Table<std::string> table;
    table.push_back(std::string(100, 'x'));
    for (int i = 0; i < 40; ++i) table.push_back(table[0]);
    EXPECT_EQ(table.size(), 41u);
    EXPECT_EQ(table.back(), std::string(100, 'x'));
    Table<std::uint32_t> numbers;
    numbers.assign(5, 9);
    numbers.clear();
    numbers.resize(3);
    EXPECT_EQ(numbers[2], 0u);  // cleared entries read back as zero
}

}  // namespace
}  // namespace dkv
