/*
 * Checks the byte layout of catalogue records and the two line helpers below it, against bytes put
 * together by hand with the Bytes builder. One test fills the fixture's catalogue and compares the
 * whole written file; the others hand single records or lines straight to the functions. Where a
 * decoded record is encoded again, it has to give back the same bytes. The direct decoder for
 * standard records is held against decode_file followed by apply_file_fields, so a change to one
 * of these paths needs the same change in the other.
 */
#include "catalogue_fixture.h"
#include "support/catalogue_bytes.h"

namespace dkv::test {
namespace {

using Format = CatalogueTest;

TEST_F(Format, SaveWritesTheStandardLayoutByteForByte) {
    allocate(100, 10, 5);
    add_disk("WORK", 'Y');
    catalogue.disks[0].bytes_total = 1457664;
    catalogue.disks[0].bytes_free = 3072;
    catalogue.disks[0].files = 3;
    catalogue.disks[0].subdirs = 1;
    catalogue.disks[0].indexed = 0x18EF;
    // "Root" already has index 0, so this entry gets index 1, the subdirectory word expected in
    // COMMAND's record. The header counts both entries, while the disk record's own count of 1
    // leaves "Root" out.
    uint16_t sub = add_subdir(0, "\\UTIL\\ARC");
    uint16_t zip = add_file("PACK", "ZIP", 0, 0, false, "", "utilities");
    // For a member the fourth argument is the index of its archive's record, not a subdirectory.
    // In the file this becomes the disk word 0x8000 (member bit over disk 0) and the archive's
    // index, 0, in the subdirectory word.
    add_file("READ.ME", "TXT", 0, zip, true, "inside");
    add_file("COMMAND", "COM", 0, sub, false, "shell", "system");
    // record() takes no date, time or size, so these three must equal the values the builder fills
    // in by itself.
    for (unsigned i = 0; i < 3; ++i) {
        catalogue.files[i].date = 0x1A21;
        catalogue.files[i].time = 0x6000;
        catalogue.files[i].size = 1234;
    }

    Bytes expected;
    expected.header(1, 2, 3)
        .disk("WORK", 1457664, 3072, 3, 1, 0x18EF, 'Y')
        .subdir(0, "Root")
        .subdir(0, "\\UTIL\\ARC")
        .record("PACK", "ZIP", 0, 0, "", "utilities")
        .record("READ.ME", "TXT", 0x8000, 0, "inside")
        .record("COMMAND", "COM", 0, 1, "shell", "system");
    std::string out;
    LineWriter writer = string_writer(out);
    ASSERT_EQ(write_catalogue(writer), 0);
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(out, expected.data);
}

TEST_F(Format, ExtendedRecordsWidenTheWords) {
    Bytes disk;
    disk.extended = true;
    // 70000 is above 65535, the largest 16-bit value, so the count comes back whole only if the
    // extended layout stores it in a wider word.
    disk.disk("BIG", 70000, 100, 70000, 2, 0x1A21, 'N');
    ASSERT_EQ(disk.data.size(), disk_record_bytes(CatalogueVariant::extended));
    DiskFields d = decode_disk(disk.data.data(), CatalogueVariant::extended);
    EXPECT_STREQ(d.name, "BIG        ");
    EXPECT_EQ(d.files, 70000u);
    EXPECT_EQ(d.subdirs, 2);
    EXPECT_EQ(d.indexed, 0x1A21);
    EXPECT_EQ(d.bootable, 'N');
    char again[28];
    encode_disk(d, CatalogueVariant::extended, again);
    EXPECT_EQ(std::string(again, 28), disk.data);

    Bytes file;
    file.extended = true;
    // The member mark is the top bit of the 32-bit word here, not 0x8000. Disk 40000 is 0x9C40 and
    // has bit 15 set itself, so testing or masking the standard bit would spoil the number.
    file.file("MEMBER", "TXT", 1, 2, 3, 0x80000000u | 40000, 70000);
    ASSERT_EQ(file.data.size(), file_record_bytes(CatalogueVariant::extended));
    FileFields f = decode_file(file.data.data(), CatalogueVariant::extended);
    EXPECT_TRUE(f.member);
    EXPECT_EQ(f.disk, 40000u);
    EXPECT_EQ(f.subdir, 70000u);
    char bytes[29];
    encode_file(f, CatalogueVariant::extended, bytes);
    EXPECT_EQ(std::string(bytes, 29), file.data);
}

TEST_F(Format, NameFieldsKeepTheirBytesAndAreAlwaysTerminated) {
    Bytes good;
    // The explicit lengths carry the bytes behind the NUL into the record; without them the string
    // would end at the NUL and the fields after it would shift.
    good.raw(std::string("AB\0XYZQRS", 9))
        .raw(std::string("C\0ZZ", 4))
        .u16(0)
        .u16(0)
        .u32(0)
        .u16(0)
        .u16(0);
    FileFields f = decode_file(good.data.data(), CatalogueVariant::standard);
    EXPECT_STREQ(f.name, "AB");
    char back[25];
    encode_file(f, CatalogueVariant::standard, back);
    EXPECT_EQ(std::string(back, 25), good.data);  // bytes after the NUL survive a round trip

    Bytes bad;
    // Nine and four characters fill the fields with no NUL, so the last byte of each gives way to
    // the terminator and eight and three characters remain.
    bad.raw("ABCDEFGHI").raw("EXTX").u16(0).u16(0).u32(0).u16(0).u16(0);
    FileFields g = decode_file(bad.data.data(), CatalogueVariant::standard);
    EXPECT_STREQ(g.name, "ABCDEFGH");
    EXPECT_STREQ(g.extension, "EXT");

    // The terminator at every place of both fields, or none (high-bit bytes beside it).
    for (std::size_t at = 0; at <= 9; ++at) {
        // The literal is split because \x takes in every hex digit that follows, and B to F are
        // hex digits. At 2 both fields end after two characters; from 4 to 8 only the name holds a
        // NUL; at 9 neither does.
        std::string name =
                        "\x81"
                        "BCDEFG\xFFI",
                    extension = "\xE9XTX";
        if (at < 9) name[at] = '\0';
        if (at < 4) extension[at] = '\0';
        Bytes record;
        record.raw(name).raw(extension).u16(0).u16(0).u32(0).u16(0).u16(0);
        FileFields h = decode_file(record.data.data(), CatalogueVariant::standard);
        EXPECT_EQ(std::string(h.name), name.substr(0, std::min<std::size_t>(at, 8))) << at;
        EXPECT_EQ(std::string(h.extension), extension.substr(0, std::min<std::size_t>(at, 3)))
            << at;
    }
}

// The loader's direct decoding gives the record the general decoding and renumbering would.
TEST_F(Format, StandardRecordsDecodeStraightIntoTheRecordAsThroughTheFields) {
    struct Case {
        std::uint16_t disk_word, subdir, offset, end;
    } cases[] = {{0, 0, 0, 1},
                 {5, 3, 0, 10},
                 {5 | 0x8000, 7, 2, 10},
                 {9, 1, 2, 10},
                 {0x7FFF, 0, 0, 10},
                 {0x7FFF | 0x8000, 2, 5, 6},
                 {100, 65535, 16000, 16384}};
    for (const Case& c : cases) {
        Bytes record;
        record.raw(std::string("NAME\0\x9A\xFF\0\0", 9)).raw("TXT").raw(std::string(1, '\0'));
        record.u16(0x1A21).u16(0x6000).u32(123456789).u16(c.disk_word).u16(c.subdir);
        FileFields fields = decode_file(record.data.data(), CatalogueVariant::standard);
        // The disk number is raised by offset and must stay below end, otherwise it becomes
        // kDiskMask: with offset 2 and end 10, disk 5 becomes 7, but 9 would be 11 and is
        // replaced. decode_standard_file has to do this itself, and without losing the member bit.
        fields.disk = fields.disk + c.offset < c.end ? fields.disk + c.offset : kDiskMask;
        FileRecord through, direct;
        apply_file_fields(fields, through);
        decode_standard_file(record.data.data(), c.offset, c.end, direct);
        EXPECT_STREQ(direct.name, through.name);
        EXPECT_STREQ(direct.extension, through.extension);
        EXPECT_EQ(direct.date, through.date);
        EXPECT_EQ(direct.time, through.time);
        EXPECT_EQ(direct.size, through.size);
        EXPECT_EQ(direct.disk, through.disk) << c.disk_word << " + " << c.offset;
        EXPECT_EQ(direct.subdir, through.subdir);
    }
}

TEST_F(Format, ReadFileLine) {
    // The limit includes a place for the terminator, so at most limit - 1 characters are kept. An
    // overlong line loses one character per read and leaves its rest for the next: at limit 5,
    // "abcdefghij" gives "abcd", drops e, gives "fghi", drops j, and the line feed left over reads
    // as an empty line. With strip the high bit is cleared, so 0xC1 becomes 0x41, 'A'.
    struct Case {
        std::string input;
        std::size_t limit;
        bool strip;
        std::vector<std::pair<bool, std::string>> reads;
    } cases[] = {
        {"one\ntwo\n", 10, false, {{true, "one"}, {true, "two"}, {false, ""}}},
        {"tail", 10, false, {{false, "tail"}}},  // characters before end of file: still failure
        {"abcdefgh\n", 9, false, {{true, "abcdefgh"}, {false, ""}}},
        {"abcdefghij\n", 5, false, {{true, "abcd"}, {true, "fghi"}, {true, ""}}},
        {"\xC1\xE2\n", 10, true, {{true, "Ab"}}},
        {"\xC1\n", 10, false, {{true, "\xC1"}}},
        {"\n\n", 3, false, {{true, ""}, {true, ""}, {false, ""}}},
    };
    for (const Case& c : cases) {
        LineReader in = memory_reader(c.input, 3);
        std::string line;
        for (const auto& [ok, text] : c.reads) {
            EXPECT_EQ(read_file_line(line, c.limit, in, c.strip), ok) << c.input;
            EXPECT_EQ(line, text) << c.input;
        }
    }
}

TEST_F(Format, WriteFileLineReportsAFailedWrite) {
    std::string out;
    LineWriter fine = string_writer(out);
    EXPECT_EQ(write_file_line("hello", fine), 0);
    EXPECT_TRUE(fine.flush());
    EXPECT_EQ(out, "hello\n");

    std::string small;
    LineWriter full = string_writer(small, 20);
    int result = 0;
    for (int i = 0; i < 10 && result == 0; ++i) {
        result = write_file_line("0123456789", full);
        // The writer may hold bytes back, so a failure can show up in the write or only in the
        // flush; both count. Two lines of 11 bytes already pass 20.
        if (result == 0 && !full.flush()) result = -1;
    }
    EXPECT_EQ(result, -1);
}

}  // namespace
}  // namespace dkv::test
