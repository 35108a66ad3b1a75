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
    // Number of bytes handed out so far. The lambda below holds it by reference, so it carries on
    // from one refill to the next.
    std::size_t at = 0;
    LineReader reader(
        [&](char* out, std::size_t n) -> long {
            // Hands out at most what is left. Once at equals bytes.size(), take is 0 and the
            // reader gets a count of 0, which stands for the end of the input.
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
    // A std::string and not a char pointer, so that the bytes can include a 0. Such a case has to
    // give its length, as NulBecomesBlank does with 4.
    std::string bytes;
    bool strip;
    Lines expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages in
// place of a dump of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// In the tab case "a" fills one column, so 7 blanks follow. After "12345678" the column is already
// a multiple of eight and the tab gives a full 8. Stripping clears bit 7: 0xC1 becomes 0x41, "A",
// and 0xE2 becomes 0x62, "b". Ctrl-Z right after a line end adds no empty line.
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

// The case name becomes part of the test name, so names must be unique within the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bytes, ReadTextLine, ::testing::ValuesIn(read_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadTextLineLimits, LongLineIsCutAndItsRestComesNext) {
    const std::string long_line(100000, 'x');
    const Lines lines = lines_of(long_line + "\nend\n");
    // The capacity of 255 leaves 254 characters to a line. 100000 / 254 gives 393 full lines, the
    // remainder of 178 characters is one more, and "end" makes 395.
    ASSERT_EQ(lines.size(), 100000 / 254 + 2);
    EXPECT_EQ(lines[0], std::string(254, 'x'));
    EXPECT_EQ(lines[lines.size() - 2], std::string(100000 % 254, 'x'));
    EXPECT_EQ(lines.back(), "end");
}

TEST(ReadTextLineLimits, TabAtTheLimitStopsThere) {
    // Capacity 6 leaves 5 characters. After "abc" the tab would need 5 blanks to reach column 8,
    // but only 2 fit. The line is then full, and "def" starts the next one.
    EXPECT_EQ(lines_of("abc\tdef\n", false, 6), (Lines{"abc  ", "def"}));
}

TEST(ReadTextLineLimits, BinaryBytesNeverStopTheRead) {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes.push_back(char((i * 37 + 11) & 0xFF));
    const Lines lines = lines_of(bytes);
    for (const std::string& line : lines) EXPECT_LT(line.size(), 255u);
}

// The lines as the header describes them, a byte at a time: the reference for the reader's
// word-at-a-time scan of plain bytes.
Lines reference_lines(const std::string& bytes, bool strip, std::size_t capacity) {
    Lines lines;
    std::string line;
    bool any = false;
    // The capacity counts one place more than the text may use, so it must be at least 2 for a
    // line to hold anything.
    const std::size_t limit = capacity - 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            // Takes the line feed of a CR LF pair together with its carriage return, or it would
            // add an empty line. The bounds check covers a carriage return as the last byte.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            c = '\n';
        }
        // Tested before the high bit is stripped, so 0x9A stays a character though stripping turns
        // it into 0x1A. Line feed and tab are tested after stripping: 0x8A does end a line when
        // strip is on.
        if (c == 0x1A) break;
        if (strip) c &= 0x7F;
        any = true;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            any = false;
            continue;
        }
        if (c == '\t') {
            // At 3 characters the next multiple of eight is 5 away, cut to the room left. That
            // room is at least 1, because a full line is emptied below before another byte is
            // looked at.
            line.append(std::min(8 - line.size() % 8, limit - line.size()), ' ');
        } else {
            line.push_back(c == 0 ? ' ' : char(c));
        }
        // A full line goes out at once, without a look at what follows. With capacity 8, "1234567"
        // and a line end therefore give two lines, the second one empty.
        if (line.size() >= limit) {
            lines.push_back(line);
            line.clear();
            any = false;
        }
    }
    // Text without a line end still counts as a line, also when Ctrl-Z cut it off. Input that
    // stops right after a line end adds nothing.
    if (any || !line.empty()) lines.push_back(line);
    return lines;
}

TEST(ReadTextLineLimits, PlainRunsScannedByWordsMatchAByteAtATimeReading) {
    // Mostly plain text with control bytes, high bytes and line ends at every offset of a word.
    std::uint32_t seed = 12345;
    // The fixed seed gives the same text on every run. The result is taken from bits 16 to 23,
    // since the low bits of such a generator repeat after short periods.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t r = next();
        // r runs from 0 to 255. Values from 32 up keep this letter, and the 32 values below are
        // replaced by the special bytes, one byte in eight on average.
        char c = char('a' + r % 26);
        if (r < 8)
            c = '\n';
        else if (r < 10)
            c = '\r';
        else if (r < 12)
            c = '\t';
        else if (r < 14)
            c = char(0x10 + next() % 0x0A);  // 0x10 to 0x19: Ctrl-Z would end it
        else if (r < 30)
            c = char(0x80 + r);
        else if (r < 32)
            c = char(0x9F + r % 3);  // below 0x20 once stripped
        bytes.push_back(c);
    }
    // Capacity 8 leaves 7 characters, so a tab always fills its line to the limit. Capacity 2
    // leaves one, so each plain byte is a line by itself.
    for (const bool strip : {false, true})
        for (const std::size_t capacity : {255u, 8u, 2u})
            EXPECT_EQ(lines_of(bytes, strip, capacity), reference_lines(bytes, strip, capacity))
                << "strip " << strip << ", capacity " << capacity;
}

struct FieldCase {
    const char* name;
    std::string line;
    // Zero-based offsets of the first and the last character, both included: {2, 5} takes "cdef"
    // from "abcdefghij". The 9999 used in the table lies past the end of its lines.
    FieldExtent field;
    std::size_t maximum;
    std::string expected;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Blanks at the start are skipped before the maximum begins to count, but not beyond the end
// offset: {2, 4} in "ab      cd" holds only blanks and gives an empty text. The last case splits
// its literals because "\x01b" would be read as one hex escape.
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
    // Old contents show whether the text is replaced, above all in the cases that expect an empty
    // result.
    std::string taken = "old";
    EXPECT_EQ(take_field(taken, c.line, c.field, c.maximum), c.expected.size());
    EXPECT_EQ(taken, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, TakeField, ::testing::ValuesIn(field_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dkv::test
