// Archive layouts built byte by byte: the quirks of each format that no tool here writes.
#include <gtest/gtest.h>

#include "byte_builder.h"
#include "indexing/readers/comment_text.h"
#include "indexing/readers/readers.h"
#include "parser_harness.h"

namespace dkv::test {
namespace {

// ---- ARC ----------------------------------------------------------------------------------------

Bytes& arc_entry(Bytes& b, int type, const std::string& name, std::uint32_t packed,
                 std::uint32_t size) {
    // Fixed part of an entry: 1 + 1 + 13 + 4 + 2 + 2 + 2 = 25 bytes, followed by the 4-byte size
    // where the type has one. The stored bytes are zeros; the tests look at headers only, and the
    // check word is left 0.
    b.u8(0x1A)
        .u8(type)
        .field(name, 13)
        .le32(packed)
        .le16(dos_date(1990, 1, 2))
        .le16(dos_time(3, 4, 6))
        .le16(0);
    // A type 1 header ends after 25 bytes, so `size` is ignored for it. Writing the field anyway
    // would shift the data by four bytes and put the next marker where the reader does not look.
    if (type != 1) b.le32(size);
    return b.zeros(packed);
}

// OLD.COM passes 0 as its size, which never reaches the bytes, so the 5 expected below can only
// come from the packed size. NEW.TXT has both fields, 3 and 10, and must report the 10.
TEST(ArcLayout, OldEntriesTakeTheCompressedSize) {
    Bytes b;
    arc_entry(b, 1, "OLD.COM", 5, 0);
    arc_entry(b, 8, "NEW.TXT", 3, 10);
    // Marker plus type 0 closes the archive. It has no name or sizes, and it is not counted in
    // `headers`, which stays at 2.
    b.u8(0x1A).u8(0);
    const ParseOutcome got = parse_archive(read_arc, b.data);
    EXPECT_EQ(got.end, ReadEnd::done);
    ASSERT_EQ(got.members.size(), 2u);
    EXPECT_EQ(got.members[0].size, 5u);
    EXPECT_EQ(got.members[1].size, 10u);
    EXPECT_EQ(got.headers, 2u);
}

// Records after the end marker are 0xFE, a kind, a 16-bit file number, a 32-bit length and the
// text. Number 0 means the archive itself and 3 the third member. The records are out of order on
// purpose: the number decides where the text goes, not the position.
TEST(ArcLayout, ExtendedCommentRecordsGoToTheirFileNumbers) {
    Bytes b;
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) arc_entry(b, 2, name, 1, 1);
    b.u8(0x1A).u8(0);
    b.u8(0xFE).u8(1).le16(3).le32(9).text("third one");
    // Kind 7 has to be stepped over by its length of 4. Were the length not honoured, the archive
    // comment behind it would be lost.
    b.u8(0xFE).u8(7).le16(0).le32(4).text("skip");
    b.u8(0xFE).u8(1).le16(0).le32(7).text("archive");
    // Kind 0 ends the list of records.
    b.u8(0xFE).u8(0).le16(0).le32(0);
    const ParseOutcome got = parse_archive(read_arc, b.data, {.members = true, .comments = true});
    EXPECT_EQ(got.end, ReadEnd::done);
    EXPECT_EQ(got.comments, (std::map<unsigned, std::string>{{0, "archive"}, {3, "third one"}}));
}

// Everything here comes in 32-byte blocks: the archive comment, the signature block (4 + 4 + 24),
// then one comment per member in member order. With two entries of 30 bytes and the end marker,
// `start` is 62, the signature sits at 94 and the member comments at 126 and 158.
TEST(ArcLayout, CommentBlocksBeforeAndAfterTheSignature) {
    Bytes b;
    for (const char* name : {"A.TXT", "B.TXT"}) arc_entry(b, 2, name, 1, 1);
    b.u8(0x1A).u8(0);
    const std::uint32_t start = static_cast<std::uint32_t>(b.size());
    b.field("archive comment", 32);
    // The number stored behind the signature is the offset of the signature itself, `start` + 32,
    // counted from the start of the file.
    b.text("PK\xAA\x55").le32(start + 32).zeros(24);
    b.field("first member", 32).field("second member", 32);
    const ParseOutcome got = parse_archive(read_arc, b.data, {.members = true, .comments = true});
    EXPECT_EQ(got.end, ReadEnd::done);
    ASSERT_EQ(got.comments.size(), 3u);
    EXPECT_EQ(clean_comment(got.comments.at(0), 32, 64), "archive comment");
    EXPECT_EQ(clean_comment(got.comments.at(2), 32, 64), "second member");

    const ParseOutcome only = parse_archive(read_arc, b.data, {.members = false, .comments = true});
    EXPECT_TRUE(only.members.empty());
    EXPECT_EQ(only.comments.size(), 1u);  // members are not there to take theirs
}

// `good` is a 29-byte header with 4 data bytes, 33 in all. Cutting it to 20 ends inside the
// header, cutting it to 32 loses the last data byte. Even the undamaged entry is an error on its
// own, because the reader insists on the end marker.
TEST(ArcLayout, Corruptions) {
    Bytes good;
    arc_entry(good, 2, "A.TXT", 4, 4);
    const std::string cases[] = {
        "",                                    // empty file
        good.data,                             // no end marker
        good.data + "\x1A\x85",                // a type above 0x7F
        good.data + "X\x00",                   // no marker byte
        good.data.substr(0, 20),               // header cut short
        good.data.substr(0, good.size() - 1),  // data cut short
    };
    for (const std::string& bytes : cases) {
        const ParseOutcome got = parse_archive(read_arc, bytes);
        EXPECT_EQ(got.end, ReadEnd::corrupt) << bytes.size();
        // An upper bound rather than a count: some of these damages lie before the only member is
        // complete and others after it.
        EXPECT_LE(got.members.size(), 1u);
    }
}

// ---- ZIP ----------------------------------------------------------------------------------------

std::string zip_with_comment(std::size_t comment_bytes) {
    // Only a central directory entry and the end record are written, with no local header or file
    // data, so the reader has to get everything from the directory. The entry is 46 bytes plus the
    // 10-byte name, 56 in all; the end record adds 22 and the comment follows.
    Bytes b;
    b.text("PK\x01\x02")
        .zeros(8)
        .le16(dos_time(1, 2, 4))
        .le16(dos_date(1999, 9, 9))
        .zeros(8)
        .le32(77);
    // Name length 10, then no extra field and no entry comment. The 10 must match the length of
    // the name written here.
    b.le16(10).le16(0).le16(0).zeros(12).text("SRC/MAIN.c");
    const std::uint32_t directory = static_cast<std::uint32_t>(b.size());
    // The directory starts at offset 0, so its size equals the 56 bytes written so far, and the
    // end record gives size 56 and offset 0.
    b.text("PK\x05\x06").zeros(4).le16(1).le16(1).le32(directory).le32(0).le16(comment_bytes);
    return b.data + std::string(comment_bytes, 'c');
}

// The end record starts 22 + comment bytes before the end of the file. At 2000 that is 2022 bytes
// back and still found; at 2040 it is 2062 back and out of reach, so the archive counts as corrupt
// though its bytes are in order.
TEST(ZipLayout, EndRecordSearchWindows) {
    struct Case {
        std::size_t comment;
        ReadEnd end;
    } cases[] = {
        {0, ReadEnd::done},       {490, ReadEnd::done},    {600, ReadEnd::done},
        {900, ReadEnd::done},     {1500, ReadEnd::done},   {2000, ReadEnd::done},
        {2040, ReadEnd::corrupt}, {4000, ReadEnd::corrupt}};  // 600, 900: the file is shorter than two windows
    for (const Case& c : cases) {
        const ParseOutcome got = parse_archive(read_zip, zip_with_comment(c.comment));
        EXPECT_EQ(got.end, c.end) << c.comment;
        if (c.end == ReadEnd::done) {
            ASSERT_EQ(got.members.size(), 1u);
            // Stored as SRC/MAIN.c: the path is dropped and the rest upper-cased.
            EXPECT_EQ(got.members[0].name, "MAIN.C");
            EXPECT_EQ(got.members[0].size, 77u);
        }
    }
}

// 1500 is long enough to be cut and short enough for the end record, 1522 bytes from the end, to
// be found at all.
TEST(ZipLayout, ArchiveCommentIsCutAt1023Bytes) {
    const ParseOutcome got =
        parse_archive(read_zip, zip_with_comment(1500), {.members = true, .comments = true});
    ASSERT_EQ(got.comments.count(0), 1u);
    EXPECT_EQ(got.comments.at(0).size(), 1023u);
}

// ---- ZOO ----------------------------------------------------------------------------------------

Bytes zoo_header(std::uint32_t first) {
    // The header is 20 + 4 + 4 + 7 + 4 + 2 + 2 = 43 bytes long, which is why callers pass 43 as
    // the offset of the first entry.
    Bytes b;
    b.field("ZOO 2.10 Archive.\x1A", 20)
        .le32(0xFDC4A7DC)
        .le32(first)
        .zeros(7)
        .le32(0)
        .le16(0)
        .zeros(2);
    return b;
}

// An entry takes 24 + 27 = 51 bytes and no data follows it. `next` is an absolute offset, so
// entries laid one after another start at 43, 94 and 145; a change in the layout has to change
// those numbers in the tests too.
Bytes& zoo_entry(Bytes& b, std::uint32_t next, std::uint32_t data, int deleted,
                 const std::string& name) {
    b.le32(0xFDC4A7DC)
        .zeros(2)
        .le32(next)
        .le32(data)
        .le16(dos_date(1993, 1, 1))
        .le16(0)
        .zeros(2)
        .le32(42);
    return b.zeros(6).u8(deleted).zeros(1).le32(0).le16(0).field(name, 13);
}

// The deleted entry must be left out while its `next` is still followed, otherwise kept.txt would
// never be reached. The entry at 145 with `next` 0 closes the chain and is not a member.
TEST(ZooLayout, DeletedEntriesAreSkippedAndLoopsCaught) {
    Bytes b = zoo_header(43);
    zoo_entry(b, 94, 1, 1, "gone.txt");
    zoo_entry(b, 145, 1, 0, "kept.txt");
    zoo_entry(b, 0, 0, 0, "");
    const ParseOutcome got = parse_archive(read_zoo, b.data);
    EXPECT_EQ(got.end, ReadEnd::done);
    ASSERT_EQ(got.members.size(), 1u);
    EXPECT_EQ(got.members[0].name, "KEPT.TXT");

    Bytes loop = zoo_header(43);
    // At offset 43 with `next` 43, the entry points at itself. It is recorded once, then the
    // reader gives up instead of listing it for ever.
    zoo_entry(loop, 43, 1, 0, "again.txt");
    const ParseOutcome looped = parse_archive(read_zoo, loop.data);
    EXPECT_EQ(looped.end, ReadEnd::corrupt);
    EXPECT_EQ(looped.members.size(), 1u);
}

// ---- LZH ----------------------------------------------------------------------------------------

Bytes& lzh_level2(Bytes& b, const std::string& name, std::uint32_t seconds, std::uint32_t packed) {
    // The size covers the whole header: 24 fixed bytes, the 2-byte length of the first extension,
    // and its type byte and name with the 2-byte length after them. For old.txt that is 24 + 2 + 3
    // + 7 = 36.
    const unsigned size = 24 + 2 + 3 + static_cast<unsigned>(name.size());
    b.le16(size).text("-lh0-").le32(packed).le32(packed).le32(seconds).u8(0x20).u8(2).le16(0).u8(
        'U');
    // An extension's length counts its type byte, its content and the length word that follows, so
    // old.txt gives 3 + 7 = 10. The zero after the name says that no further extension comes.
    b.le16(3 + name.size()).u8(1).text(name).le16(0);
    return b.zeros(packed);
}

// The level 2 stamp counts seconds from 1970. 100 seconds fall before the first DOS date and
// become 1980-01-01 00:00:00. In the second stamp 45 seconds turn into 44, since DOS time keeps
// seconds in steps of two.
TEST(LzhLayout, Level2DatesAreRaisedTo1980) {
    Bytes b;
    lzh_level2(b, "old.txt", 100, 3);
    lzh_level2(b, "new.txt", 0x2A3B4C5D, 2);  // 1992-06-14 13:40:45 UTC
    b.u8(0);
    const ParseOutcome got = parse_archive(read_lzh, b.data);
    EXPECT_EQ(got.end, ReadEnd::done);
    ASSERT_EQ(got.members.size(), 2u);
    EXPECT_EQ(dos_date_text(got.members[0].date) + " " + dos_time_text(got.members[0].time),
              "1980-01-01 00:00:00");
    EXPECT_EQ(dos_date_text(got.members[1].date) + " " + dos_time_text(got.members[1].time),
              "1992-06-14 13:40:44");
    EXPECT_EQ(got.members[1].name, "NEW.TXT");
}

// Without the closing zero byte the archive is corrupt, yet the member already read is kept.
TEST(LzhLayout, EndsAndErrors) {
    Bytes b;
    lzh_level2(b, "a.txt", 0x30000000, 1);
    const std::string one = b.data;
    const ParseOutcome unterminated = parse_archive(read_lzh, one);
    EXPECT_EQ(unterminated.end, ReadEnd::corrupt);
    EXPECT_EQ(unterminated.members.size(), 1u);

    // Level 3 keeps a 16-bit word size (4) where the size byte would be.
    for (const unsigned size_byte : {22u, 4u}) {
        // Offset 20 holds the level in this header just as in level 2. The reader must reject
        // level 3 by that byte whatever the first byte says, and it still takes the name from the
        // length byte and letters behind it.
        Bytes level3;
        level3.u8(size_byte).u8(0).text("-lh0-").le32(0).le32(9).le32(0).u8(0x20).u8(3).u8(1).text(
            "Z");
        const ParseOutcome unknown = parse_archive(read_lzh, one + level3.data + "\0");
        EXPECT_EQ(unknown.end, ReadEnd::bad_level) << size_byte;
        ASSERT_EQ(unknown.members.size(), 2u) << size_byte;  // the record of the odd header stays
        EXPECT_EQ(unknown.members[1].name, "Z");
    }
}

// ---- LBR ----------------------------------------------------------------------------------------

Bytes& lbr_entry(Bytes& b, int status, const std::string& name, const std::string& ext,
                 unsigned sectors, int pad, unsigned day) {
    // One 32-byte directory entry. `field` pads with NULs, but names here are padded with blanks,
    // so the blanks are added first and the cut to 8 or 3 removes the excess.
    b.u8(status).field(name + std::string(8, ' '), 8).field(ext + "   ", 3).le16(1).le16(sectors);
    return b.le16(0).le16(day).le16(0).le16(dos_time(9, 30, 0)).le16(0).u8(pad).zeros(5);
}

// Sizes are counted in 128-byte sectors less the pad: 3 * 128 - 100 = 284. Day 1 is 1978-01-01 and
// is raised to 1980. The 0xFE entry is deleted and the 0xFF one never used, so neither becomes a
// member.
TEST(LbrLayout, DeletedNeverUsedPadAndDays) {
    Bytes b;
    b.u8(0).fill(11, ' ').le16(0).le16(1).zeros(16);
    lbr_entry(b, 0, "A", "COM", 3, 100, 1);
    lbr_entry(b, 0xFE, "GONE", "TXT", 1, 0, 800);
    lbr_entry(b, 0, "leap", "dat", 1, 0, 790);
    lbr_entry(b, 0xFF, "", "", 0, 0, 0);
    const ParseOutcome got = parse_archive(read_lbr, b.data);
    EXPECT_EQ(got.end, ReadEnd::done);
    ASSERT_EQ(got.members.size(), 2u);
    EXPECT_EQ(got.members[0].size, 284u);
    EXPECT_EQ(dos_date_text(got.members[0].date), "1980-01-01");
    EXPECT_EQ(got.members[1].name, "leap");  // as stored, not upper-cased
    EXPECT_EQ(got.members[1].extension, "dat");
    EXPECT_EQ(dos_date_text(got.members[1].date), "1980-02-29");
}

TEST(LbrLayout, TextDatesAndBadDirectories) {
    Bytes b;
    b.u8(0).text("********DIR").le16(0).le16(1).zeros(16);
    // Here the second half of the entry is 16 characters of text, the date with the month first
    // and then the time. The six zeros behind it are less than another entry, so reading on fails
    // after one member.
    b.u8(0).field("NOTE    TXT", 11).le16(1).le16(1).text("06/07/8508:09:00").zeros(6);
    const ParseOutcome got = parse_archive(read_lbr, b.data);
    EXPECT_EQ(got.end, ReadEnd::read_error);  // the directory claims four entries
    ASSERT_EQ(got.members.size(), 1u);
    EXPECT_EQ(dos_date_text(got.members[0].date) + " " + dos_time_text(got.members[0].time),
              "1985-06-07 08:09:00");

    // An empty file, a zeroed entry without name or directory length, and an entry whose first
    // byte is not 0.
    for (const std::string& bad :
         {std::string(), std::string(32, '\0'), std::string("\x01") + std::string(31, ' ')}) {
        EXPECT_EQ(parse_archive(read_lbr, bad).end, ReadEnd::not_library);
    }
}

// Day 1 is 1978-01-01, so 731 is 1980-01-01 and everything below is raised to it, day 0 included.
// 790 checks the leap day. 65535 would lie beyond 2107, the last year that seven bits counted from
// 1980 can hold, and is capped there.
TEST(CpmDays, ConvertToDosDates) {
    const struct {
        unsigned day;
        const char* date;
    } cases[] = {{0, "1980-01-01"},    {1, "1980-01-01"},    {730, "1980-01-01"},
                 {731, "1980-01-01"},  {790, "1980-02-29"},  {791, "1980-03-01"},
                 {4822, "1991-03-15"}, {65535, "2107-12-31"}};
    for (const auto& c : cases) EXPECT_EQ(dos_date_text(cpm_day_to_dos(c.day)), c.date) << c.day;
}

// ---- HYPER --------------------------------------------------------------------------------------

Bytes& hyper_entry(Bytes& b, const char* signature, const std::string& name, std::uint32_t packed,
                   std::uint32_t size) {
    // The fixed header is 22 bytes, the name length being the last of them; name and data follow
    // directly.
    b.u8(0x1A)
        .text(signature)
        .u8(0)
        .le32(packed)
        .le32(size)
        .le16(dos_time(5, 6, 8))
        .le16(dos_date(1991, 2, 3));
    return b.zeros(5).u8(name.size()).text(name).zeros(packed);
}

TEST(HyperLayout, StoredAndCompressedMembers) {
    Bytes b;
    hyper_entry(b, "HP", "dir\\packed.txt", 4, 40);
    hyper_entry(b, "ST", "stored.bin", 3, 3);
    const ParseOutcome got = parse_archive(read_hyper, b.data);
    EXPECT_EQ(got.end, ReadEnd::done);
    ASSERT_EQ(got.members.size(), 2u);
    EXPECT_EQ(got.members[0].name, "PACKED.TXT");
    EXPECT_EQ(got.members[0].size, 40u);
    EXPECT_EQ(got.members[1].name, "STORED.BIN");
    EXPECT_EQ(dos_date_text(got.members[1].date), "1991-02-03");

    // 22 bytes are exactly one fixed header. The junk has the right marker but no known signature,
    // so it is an error and not padding. The cut at 30 falls inside the first name, which runs
    // from 22 to 36.
    const std::string junk(22, '\x1A');
    for (const std::string& bad :
         {b.data.substr(0, b.size() - 1), b.data + junk, b.data.substr(0, 30)}) {
        const ParseOutcome cut = parse_archive(read_hyper, bad);
        EXPECT_EQ(cut.end, ReadEnd::corrupt) << bad.size();
        EXPECT_LE(cut.members.size(), 2u);
    }
    // Less than a header left at the end (padding to a whole block, say) ends the archive.
    const ParseOutcome padded = parse_archive(read_hyper, b.data + junk.substr(0, 21));
    EXPECT_EQ(padded.end, ReadEnd::done);
    EXPECT_EQ(padded.members.size(), 2u);
}

// ---- Comments -----------------------------------------------------------------------------------

TEST(Comments, CollapseBlanks) {
    // Leading blanks go, a run of two or more becomes two, a single one stays single. Control
    // characters, 0x7F, 0xB3 and 0xFF count as blanks. A run at the end is shortened but not
    // removed, hence "second  ".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  word   second\x01\x02  ", "word  second  "},
        {"a b", "a b"},
        {"a\tb", "a b"},
        {"\xB3 boxed \xB3", "boxed  "},
        {"\x7F\xFFx", "x"},
        {"caf\x82", "caf\x82"},  // accented letters are visible
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        collapse_blanks(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

// The arguments are the text, its length and the limit for the result. Unlike `collapse_blanks`,
// trailing blanks are removed as well.
TEST(Comments, CleanCommentCutsAtLengthNulAndLimit) {
    EXPECT_EQ(clean_comment("  two   words\x01\x02  ", 19, 64), "two  words");
    EXPECT_EQ(clean_comment("abcdef", 3, 64), "abc");
    EXPECT_EQ(clean_comment(std::string("ab\0cd", 5), 5, 64), "ab");
    // The limit of 4 leaves "abc " and the blank then goes too, so trimming has to come after the
    // cut.
    EXPECT_EQ(clean_comment("abc def", 7, 4), "abc");
    EXPECT_EQ(clean_comment("   \x01  ", 6, 64), "");
}

}  // namespace
}  // namespace dkv::test
