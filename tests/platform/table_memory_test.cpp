// Memory for the catalogue's tables: large tables mapped on their own, small ones from the heap,
// both usable to their last byte and given back whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/table_memory.h"

namespace dkv {
namespace {

TEST(TableMemory, LargeAndSmallTablesHoldTheirBytes) {
    for (const std::size_t bytes :
         {std::size_t{100}, std::size_t{1} << 20, (std::size_t{3} << 20) + 12345}) {
        auto* p = static_cast<unsigned char*>(table_allocate(bytes));
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xA5, bytes);
        EXPECT_EQ(p[0], 0xA5);
        EXPECT_EQ(p[bytes - 1], 0xA5);
        if (bytes >= (std::size_t{1} << 20)) {  // a mapping of its own, on a huge-page boundary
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

}  // namespace
}  // namespace dkv
