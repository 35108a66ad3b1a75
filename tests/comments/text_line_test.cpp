// Reading the lines of an import file and taking fields from them, on byte strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "comments/text_line.h"

namespace dkv::test {
namespace {

// Every line read_text_line gives for the bytes, read with the capacity the import uses.
std::vector<std::string> lines_of(const std::string& bytes, bool strip = false,
                                  std::size_t capacity = 255) {
    std::size_t at = 0;
    LineReader reader(
        [&](char* out, std::size_t n) -> long {
            const std::size_t take = std::min(n, bytes.size() - at);
            std::memcpy(out, bytes.data() + at, take);
            at += take;
            return long(take);
        },
        16);  // a small buffer, so lines cross refills
    TextReader text(reader);
    std::vector<std::string> lines;
    std::string line;
    while (read_text_line(line, capacity, text, strip)) lines.push_back(line);
    return lines;
}

using Lines = std::vector<std::string>;

struct ReadCase {
    const char* name;
    std::string bytes;
    bool strip;
    Lines expected;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const ReadCase read_cases[] = {
    {"LineFeeds", "one\ntwo\n", false, {"one", "two"}},
    {"CarriageReturnLineFeed", "one\r\ntwo\r\n", false, {"one", "two"}},
    {"CarriageReturnsAlone", "one\rtwo\r", false, {"one", "two"}},
    {"LastLineWithoutLineEnd", "one\ntwo", false, {"one", "two"}},
    {"EmptyLinesKept", "\n\nx\n", false, {"", "", "x"}},
    {"EmptyFile", "", false, {}},
    {"TabToNextMultipleOfEight", "a\tb\n12345678\tc\n", false, {"a       b", "12345678        c"}},
    {"StripHighBits", "\xC1\xE2\n", true, {"Ab"}},
    {"HighBitsKept", "\xC1\xE2\n", false, {"\xC1\xE2"}},
    {"NulBecomesBlank", std::string("a\0b\n", 4), false, {"a b"}},
    {"CtrlZEndsTheFile", "one\n\x1Agarbage\n", false, {"one"}},
};

class ReadTextLine : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTextLine, GivesTheLines) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(lines_of(c.bytes, c.strip), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ReadTextLine, ::testing::ValuesIn(read_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadTextLineLimits, LongLineIsCutAndItsRestComesNext) {
    const std::string long_line(100000, 'x');
    const Lines lines = lines_of(long_line + "\nend\n");
    ASSERT_EQ(lines.size(), 100000 / 254 + 2);
    EXPECT_EQ(lines[0], std::string(254, 'x'));
    EXPECT_EQ(lines[lines.size() - 2], std::string(100000 % 254, 'x'));
    EXPECT_EQ(lines.back(), "end");
}

TEST(ReadTextLineLimits, TabAtTheLimitStopsThere) {
    EXPECT_EQ(lines_of("abc\tdef\n", false, 6), (Lines{"abc  ", "def"}));
}

TEST(ReadTextLineLimits, BinaryBytesNeverStopTheRead) {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes.push_back(char((i * 37 + 11) & 0xFF));
    const Lines lines = lines_of(bytes);
    for (const std::string& line : lines) EXPECT_LT(line.size(), 255u);
}

struct FieldCase {
    const char* name;
    std::string line;
    FieldExtent field;
    std::size_t maximum;
    std::string expected;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

const FieldCase field_cases[] = {
    {"ToTheEnd", "FOO.TXT   My comment", {10, 9999}, 64, "My comment"},
    {"LeadingBlanksSkipped", "FOO.TXT      My comment  ", {7, 9999}, 64, "My comment"},
    {"StartPastTheLine", "FOO.TXT", {7, 9999}, 64, ""},
    {"EndsAtTheEndOffset", "abcdefghij", {2, 5}, 64, "cdef"},
    {"CutToMaximum", "abcdefghij", {0, 9999}, 4, "abcd"},
    {"MaximumCountsFromTheFirstCopied", "    abcdefghij", {0, 9999}, 3, "abc"},
    {"BlanksNotSkippedPastTheEnd", "ab      cd", {2, 4}, 64, ""},
    {"InvisibleTailRemoved", "x  text\r\x7F\xFF \x01", {2, 9999}, 64, "text"},
    {"InsideInvisibleKept",
     "a\x01"
     "b",
     {0, 9999},
     64,
     "a\x01"
     "b"},
};

class TakeField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TakeField, TakesTheText) {
    const FieldCase& c = GetParam();
    std::string taken = "old";
    EXPECT_EQ(take_field(taken, c.line, c.field, c.maximum), c.expected.size());
    EXPECT_EQ(taken, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, TakeField, ::testing::ValuesIn(field_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dkv::test
