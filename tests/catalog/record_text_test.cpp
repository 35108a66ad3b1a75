// The records' text type: what a std::string would do, and all-zero bytes as the empty text.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/record_text.h"
#include "platform/table_memory.h"

namespace dkv {
namespace {

struct AssignCase {
    const char* name;
    std::string before;  // the text held before the assignment
    std::string after;
};

std::ostream& operator<<(std::ostream& out, const AssignCase& c) { return out << c.name; }

class RecordTextAssign : public ::testing::TestWithParam<AssignCase> {};

// Every way from one length to another across the record's own room (15 characters).
TEST_P(RecordTextAssign, HoldsExactlyTheTextAndItsTerminator) {
    const AssignCase& c = GetParam();
    RecordText text(c.before);
    text = c.after;
    EXPECT_EQ(text, c.after);
    EXPECT_EQ(text.size(), c.after.size());
    EXPECT_EQ(text.c_str()[text.size()], '\0');
    EXPECT_EQ(std::strlen(text.c_str()), c.after.size());
    RecordText copy = text;
    EXPECT_EQ(copy, c.after);
    RecordText moved = std::move(copy);
    EXPECT_EQ(moved, c.after);
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from text is empty
    EXPECT_STREQ(copy.c_str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordTextAssign,
    ::testing::Values(AssignCase{"EmptyToShort", "", "DOOM"},
                      AssignCase{"ShortToFifteen", "x", std::string(15, 'F')},
                      AssignCase{"FifteenToSixteen", std::string(15, 'F'), std::string(16, 'S')},
                      AssignCase{"LongToShort", std::string(300, 'L'), "ok"},
                      AssignCase{"LongToLonger", std::string(20, 'L'), std::string(1023, 'C')},
                      AssignCase{"LongToEmpty", std::string(40, 'L'), ""},
                      AssignCase{"ShortToEmpty", "abc", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A text may be given a piece of itself, in the record's room and on the heap.
TEST(RecordText, TakesAPieceOfItself) {
    for (const std::string& original :
         {std::string("SHORT TEXT"), std::string(200, 'h') + "tail"}) {
        RecordText text(original);
        text = text.view().substr(3);
        EXPECT_EQ(text, original.substr(3));
        RecordText grown(original.substr(0, 5));
        grown = grown;  // NOLINT: self-assignment keeps the text
        EXPECT_EQ(grown, original.substr(0, 5));
    }
}

TEST(RecordText, ShrinkingGivesHeapRoomBackAndKeepsTheText) {
    RecordText text(std::string(100, 'a'));
    text = "short";
    EXPECT_GE(text.capacity(), 100u);
    text.shrink_to_fit();
    EXPECT_EQ(text, "short");
    EXPECT_EQ(text.capacity(), RecordText::kLocalLength);
    text = std::string(40, 'b');
    text = std::string(20, 'c');
    text.shrink_to_fit();
    EXPECT_EQ(text, std::string(20, 'c'));
    EXPECT_EQ(text.capacity(), 20u);
    text.clear();
    EXPECT_TRUE(text.empty());
    EXPECT_STREQ(text.c_str(), "");
}

// Texts lent from an arena: never written into, never freed by their records, copied on change.
TEST(RecordText, ArenaTextsAreLentNotOwned) {
    TextArena arena;
    const std::string long_text(40, 'L');
    RecordText first, second, shortened;
    first.assign(long_text, arena);
    second.assign(long_text + "2", arena);
    shortened.assign("short", arena);
    EXPECT_TRUE(first.lent());
    EXPECT_FALSE(shortened.lent());  // kept in the record
    EXPECT_EQ(first, long_text);

    first = std::string(60, 'N');  // longer: a room of its own
    EXPECT_FALSE(first.lent());
    second.clear();
    EXPECT_FALSE(second.lent());
    EXPECT_TRUE(second.empty());
    RecordText again;
    again.assign(long_text, arena);
    RecordText copy = again;
    RecordText moved = std::move(again);
    EXPECT_FALSE(copy.lent());
    EXPECT_TRUE(moved.lent());
    moved = moved.view().substr(30);  // a piece of itself, into the record's own room
    EXPECT_EQ(moved, long_text.substr(30));
    EXPECT_FALSE(moved.lent());
    arena.release();
    EXPECT_EQ(copy, long_text);
    EXPECT_EQ(first, std::string(60, 'N'));
}

// Texts fill blocks one after another; a text larger than any block gets one of its own.
TEST(RecordText, ArenaKeepsEveryTextAcrossBlocks) {
    TextArena arena;
    std::vector<RecordText> texts(3000);
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i].assign(std::string(100 + i % 50, char('a' + i % 26)), arena);
    RecordText huge;
    huge.assign(std::string(5u << 20, 'H'), arena);
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(texts[i], std::string(100 + i % 50, char('a' + i % 26))) << i;
    EXPECT_EQ(huge.size(), 5u << 20);
    EXPECT_GE(arena.bytes(), (5u << 20) + 3000u * 100u);
}

// What lets the tables skip construction: zero bytes read as empty texts and default records.
TEST(RecordText, ZeroBytesAreTheDefaultRecord) {
    alignas(FileRecord) unsigned char bytes[sizeof(FileRecord)];
    std::memset(bytes, 0, sizeof bytes);
    auto* zero = std::launder(reinterpret_cast<FileRecord*>(bytes));
    const FileRecord made{};
    EXPECT_STREQ(zero->name, made.name);
    EXPECT_STREQ(zero->extension, made.extension);
    EXPECT_EQ(zero->date, made.date);
    EXPECT_EQ(zero->time, made.time);
    EXPECT_EQ(zero->size, made.size);
    EXPECT_EQ(zero->disk, made.disk);
    EXPECT_EQ(zero->subdir, made.subdir);
    EXPECT_TRUE(zero->comment.empty());
    EXPECT_STREQ(zero->category.c_str(), "");
    zero->comment = std::string(50, 'z');  // assigning to it and dropping it leaks nothing
    zero->~FileRecord();
    static_assert(zero_is_default<FileRecord> && zero_is_default<SubdirRecord>);
    static_assert(!zero_is_default<DiskRecord>);  // its bootable flag is 'N'
}

}  // namespace
}  // namespace dkv
