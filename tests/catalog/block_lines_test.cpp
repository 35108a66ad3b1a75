// Lines taken from the reader's buffer a run at a time must come out as they did byte by byte,
// wherever the block boundaries fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalogue_file.h"

namespace dkv::test {
namespace {

// A reader over bytes in memory, giving them in blocks of at most `block` bytes.
LineReader block_reader(const std::string& bytes, std::size_t& at, std::size_t block) {
    // The reader keeps references to both arguments, so the string and the offset must outlive it.
    // Sharing `at` lets the caller see how much has been handed over.
    return LineReader(
        [&bytes, &at](char* out, std::size_t n) -> long {
            // At the end of the bytes this is 0, and the 0 returned tells the reader that nothing
            // is left.
            const std::size_t take = std::min(n, bytes.size() - at);
            std::memcpy(out, bytes.data() + at, take);
            at += take;
            return static_cast<long>(take);
        },
        block);
}

// What one read produced: `more` is the value the read call returned, `cut` whether the limit
// ended the line, `text` what was stored. The defaulted comparison covers all three, so a wrong
// flag fails a test as surely as wrong text.
struct Line {
    bool more;
    bool cut;
    std::string text;
    bool operator==(const Line&) const = default;
};

// The lines as a byte-at-a-time reading gives them: what the buffered reading must equal.
std::vector<Line> lines_byte_by_byte(const std::string& bytes, std::size_t limit, bool strip) {
    std::vector<Line> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        Line line{false, false, {}};
        for (;;) {
            // Input that ends without an LF leaves `more` false but keeps the text gathered:
            // "one\ntwo" gives "one" with more, then "two" without.
            if (at == bytes.size()) break;
            const unsigned char c = static_cast<unsigned char>(bytes[at++]);
            // Tested before the limit, so a line of exactly limit - 1 bytes ends normally:
            // "abcd\n" at limit 5 is not cut. The raw byte is tested, before any masking.
            if (c == '\n') {
                line.more = true;
                break;
            }
            // The limit counts one place more than the text may hold. The byte that meets it is
            // already consumed and is dropped: "abcde\nfg\n" at limit 5 gives "abcd" cut, then an
            // empty line from the LF, then "fg".
            if (line.text.size() + 1 == limit) {
                line.more = line.cut = true;
                break;
            }
            line.text.push_back(static_cast<char>(strip ? (c & 0x7F) : c));
        }
        out.push_back(line);
        if (!line.more) break;
    }
    return out;
}

enum class Reading { copied, viewed };

std::vector<Line> lines_buffered(const std::string& bytes, std::size_t limit, bool strip,
                                 std::size_t block, Reading reading = Reading::copied) {
    std::vector<Line> out;
    std::size_t at = 0;
    LineReader reader = block_reader(bytes, at, block);
    for (;;) {
        Line line{false, false, {}};
        // Both conditions are needed: the source can be drained while the buffer still holds
        // lines. Stopping here matches the outer loop of the byte-by-byte version, which adds no
        // empty line after a final LF.
        if (reader.pos == reader.end && at == bytes.size()) break;
        if (reading == Reading::viewed) {
            std::string_view view;
            // Starts with stale text, so a view that wrongly took in old spill contents would
            // differ from the expected line.
            std::string spill = "left from before";
            line.more = read_file_line_view(view, spill, limit, reader);
            // Copied at once, because the view may point into `spill`, which ends with this
            // iteration, or into the buffer, which the next read may refill.
            line.text.assign(view);
        } else {
            line.more = read_file_line(line.text, limit, reader, strip);
        }
        line.cut = reader.cut_line;
        out.push_back(line);
        if (!line.more) break;
    }
    return out;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::size_t limit;
    bool strip;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class BlockLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(BlockLines, MatchByteByByteReadingAtEveryBlockSize) {
    const LineCase& c = GetParam();
    const std::vector<Line> expected = lines_byte_by_byte(c.bytes, c.limit, c.strip);
    // The small sizes put block boundaries inside lines and next to their LFs; 4096 exceeds the
    // longest input, 2525 bytes, so there one block holds it all.
    for (std::size_t block : {1u, 2u, 3u, 4u, 5u, 7u, 64u, 4096u}) {
        EXPECT_EQ(lines_buffered(c.bytes, c.limit, c.strip, block), expected) << "block " << block;
    }
}

// The view of a line, into the buffer or the spill string, is the line the copy would be.
TEST_P(BlockLines, ViewsMatchByteByByteReadingAtEveryBlockSize) {
    const LineCase& c = GetParam();
    if (c.strip) GTEST_SKIP() << "views are never masked";
    const std::vector<Line> expected = lines_byte_by_byte(c.bytes, c.limit, false);
    for (std::size_t block : {1u, 2u, 3u, 4u, 5u, 7u, 64u, 4096u}) {
        EXPECT_EQ(lines_buffered(c.bytes, c.limit, false, block, Reading::viewed), expected)
            << "block " << block;
    }
}

// At limit 5 the first read stores four of the 37 bytes and consumes a fifth, leaving 32 and the
// LF for the skip. The last skip finds nothing left and returns false.
TEST(BlockLines, SkipTakesTheRestOfTheLineAcrossBlocks) {
    const std::string bytes = std::string(37, 'x') + "\nnext\n";
    for (std::size_t block : {1u, 3u, 8u, 4096u}) {
        std::size_t at = 0;
        LineReader reader = block_reader(bytes, at, block);
        std::string text;
        ASSERT_TRUE(read_file_line(text, 5, reader));
        ASSERT_TRUE(reader.cut_line);
        ASSERT_TRUE(skip_file_line(reader));
        ASSERT_TRUE(read_file_line(text, 100, reader));
        EXPECT_EQ(text, "next") << "block " << block;
        EXPECT_FALSE(skip_file_line(reader));
    }
}

const std::string kHigh = "\x80\xC9\xCD\xBB";

// HighBitStripped at limit 3 stores 0x80 and 0xC9 as NUL and "I", cuts at 0xCD, then reads 0xBB as
// ";" up to the LF. NulInside gives its length, since a plain literal would end at the NUL. In
// LongComments 1023 of the 1500 bytes are stored, while the line of 1023 just fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockLines,
    ::testing::Values(LineCase{"ShortLines", "a\nbc\n\ndef\n", 10, false},
                      LineCase{"LastLineWithoutLf", "one\ntwo", 10, false},
                      LineCase{"ExactlyLimitLessOne", "abcd\nefgh\n", 5, false},
                      LineCase{"OneOverTheLimit", "abcde\nfg\n", 5, false},
                      LineCase{"FarOverTheLimit", std::string(50, 'z') + "\nq\n", 8, false},
                      LineCase{"FullLineAtEndOfFile", "abcd", 5, false},
                      LineCase{"LimitOne", "ab\n\nc\n", 1, false},
                      LineCase{"NulInside", std::string("a\0b\nc\n", 6), 10, false},
                      LineCase{"HighBitKept", kHigh + "\n" + kHigh, 10, false},
                      LineCase{"HighBitStripped", kHigh + "\n" + kHigh + "x\n", 3, true},
                      LineCase{"LimitAtTheLf", "abcd\n", 5, false},
                      LineCase{"LimitOneAfterTheLf", "abcd\nx", 6, false},
                      LineCase{"LongComments",
                               std::string(1500, 'c') + "\n" + std::string(1023, 'd') + "\n", 1024,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dkv::test
