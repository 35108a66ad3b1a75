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
