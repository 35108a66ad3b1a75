// CD-ROM images made by xorriso and genisoimage as drives, compared with what isoinfo lists on
// the same images: names in on-disk order, sizes, directories, dates; labels, space, file
// contents, changers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "image_listing.h"
#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/drive.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

namespace fs = std::filesystem;
using test::fixture_path;

fs::path iso(const std::string& name) { return fixture_path("isos/" + name); }

// One entry of an isoinfo -l section.
struct InfoEntry {
    std::string name;  // as isoinfo shows it
    bool directory = false;
    uint64_t size = 0;
    std::string date;  // YYYY-MM-DD
    bool hidden = false;
};

// isoinfo -l: sections by path ("/", "/SUB/"), "." and ".." left out, the pieces of a
// multi-extent file joined.
std::map<std::string, std::vector<InfoEntry>> parse_isoinfo(const fs::path& file) {
    std::map<std::string, std::vector<InfoEntry>> out;
    std::ifstream in(file);
    std::string line, section;
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    while (std::getline(in, line)) {
        if (line.rfind("Directory listing of ", 0) == 0) {
            section = line.substr(21);
            out[section];
            continue;
        }
        size_t bracket = line.find('[');
        size_t close = line.find(']');
        if (bracket == std::string::npos || line.size() < 10) continue;
        std::istringstream fields(line.substr(0, bracket));
        std::string mode, links, uid, gid, month, day, year;
        InfoEntry e;
        fields >> mode >> links >> uid >> gid >> e.size >> month >> day >> year;
        e.directory = mode[0] == 'd';
        // isoinfo prints the multi-extent flag as "FFFF" and then no ']'.
        size_t wide = close == std::string::npos ? line.find(" FFFF ", bracket) : std::string::npos;
        if (close == std::string::npos && wide == std::string::npos) continue;
        std::istringstream flag_fields(line.substr(bracket + 1));
        std::string extent, flag_hex;
        flag_fields >> extent >> flag_hex;
        e.hidden = flag_hex == "01]" || flag_hex == "01";
        size_t name_at = close != std::string::npos ? close + 3 : wide + 6;
        e.name = line.substr(name_at);
        while (!e.name.empty() && e.name.back() == ' ') e.name.pop_back();
        if (e.name == "." || e.name == "..") continue;
        int m = 0;
        for (int i = 0; i < 12; ++i)
            if (month == months[i]) m = i + 1;
        char date[16];
        std::snprintf(date, sizeof date, "%s-%02d-%02d", year.c_str(), m, std::stoi(day));
        e.date = date;
        auto& list = out[section];
        if (!list.empty() && list.back().name == e.name && !e.directory) {
            list.back().size += e.size;  // the next extent of the same file
            continue;
        }
        list.push_back(e);
    }
    return out;
}

// ISO names as the drive shows them: no ";1", no dot without extension.
std::string without_version(std::string name) {
    if (size_t semi = name.rfind(';'); semi != std::string::npos) name.erase(semi);
    while (!name.empty() && name.back() == '.') name.pop_back();
    return name;
}

class IsoDrive : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        critical_error_reset();
    }
    void TearDown() override { drives_reset(); }
    bool mount(const std::string& name) {
        if (iso(name).empty() || !fs::exists(iso(name))) return false;
        drives_configure("D=" + iso(name).string(), fs::temp_directory_path().string());
        return true;
    }
};

struct ListingCase {
    const char* image;
    bool long_names;  // names through the alias rule (Rock Ridge, Joliet)
    bool joliet;      // isoinfo shows characters beyond Latin-1 as '_'
};

void PrintTo(const ListingCase& c, std::ostream* out) { *out << c.image; }

const ListingCase kListings[] = {
    {"plain", false, false}, {"joliet", true, true},  {"rr", true, false},
    {"both", true, false},   {"hidden", true, true},  {"many", true, false},
    {"hybrid", true, false}, {"multi", false, false}, {"archives", true, false},
    {"tokyo", false, false},
};

class IsoListing : public IsoDrive, public ::testing::WithParamInterface<ListingCase> {};

// Every directory the drive lists holds what isoinfo lists there, in the same order.
TEST_P(IsoListing, MatchesIsoinfo) {
    const ListingCase& c = GetParam();
    if (!mount(std::string(c.image) + ".iso")) GTEST_SKIP() << "fixture images not made";
    auto info = parse_isoinfo(iso(std::string(c.image) + ".isoinfo"));
    ASSERT_FALSE(info.empty());
    int error = 0;
    std::vector<test::Listed> walked = test::walk_drive('D', error);
    ASSERT_EQ(error, 0);
    std::map<std::string, std::vector<test::Listed>> by_dir;
    for (const test::Listed& l : walked) {
        if (l.name == "." || l.name == "..") continue;
        std::string parent = l.path.substr(0, l.path.rfind('\\'));
        by_dir[parent.empty() ? "\\" : parent].push_back(l);
    }
    // isoinfo's sections reached from the root, mapped to DOS paths entry by entry.
    std::vector<std::pair<std::string, std::string>> todo{{"/", "\\"}};
    size_t compared = 0;
    while (!todo.empty()) {
        auto [section, dos] = todo.back();
        todo.pop_back();
        const std::vector<InfoEntry>& expected = info[section];
        const std::vector<test::Listed>& got = by_dir[dos];
        ASSERT_EQ(got.size(), expected.size()) << section;
        std::vector<std::string> names;
        for (const InfoEntry& e : expected)
            names.push_back(c.long_names ? e.name : without_version(e.name));
        std::vector<std::string> dos_names = assign_short_names(names);
        for (size_t i = 0; i < expected.size(); ++i) {
            const InfoEntry& e = expected[i];
            const test::Listed& l = got[i];
            SCOPED_TRACE(section + e.name);
            if (!(c.joliet && e.name.find('_') != std::string::npos)) {
                EXPECT_EQ(l.name, dos_names[i]);
            }
            EXPECT_EQ((l.attribute & DOS_ATTR_DIRECTORY) != 0, e.directory);
            EXPECT_EQ((l.attribute & DOS_ATTR_HIDDEN) != 0, e.hidden);
            EXPECT_EQ(l.size, e.directory ? 0u : std::min<uint64_t>(e.size, 0xFFFFFFFFu));
            if (e.date >= "1980-01-01" && e.date <= "2107-12-31" &&
                std::string(c.image) != "tokyo") {
                EXPECT_EQ(test::dos_date_text(l.date), e.date);
            }
            if (e.directory) todo.emplace_back(section + e.name + "/", l.path);
            ++compared;
        }
    }
    EXPECT_GE(compared, 2u);
}

INSTANTIATE_TEST_SUITE_P(Images, IsoListing, ::testing::ValuesIn(kListings),
                         [](const auto& info) { return std::string(info.param.image); });

// Long names get the aliases a host folder would give them; CP437 keeps what it has.
TEST_F(IsoDrive, LongNamesBecomeStableAliases) {
    for (const char* image : {"rr.iso", "both.iso", "joliet.iso"}) {
        if (!mount(image)) GTEST_SKIP() << "fixture images not made";
        SCOPED_TRACE(image);
        std::map<std::string, test::Listed> root;
        int error = 0;
        for (const test::Listed& l : test::walk_drive('D', error, 0)) root[l.name] = l;
        EXPECT_EQ(error, 0);
        for (const char* name : {"LONGFI~1.TXT", "PROGRA~1", "ANOTHE~1.DOC", "ANOTHE~1.TXT",
                                 "LOWER.TXT", "FIRST1~1.TXT", "LAST2107.TXT"})
            EXPECT_TRUE(root.count(dos_upper(name))) << name;
        EXPECT_EQ(root.count("R\x90SUM\x90.TXT"), 1u);
        std::string text;
        EXPECT_EQ(dos_read_file("D:\\PROGRA~1\\SETUP.EXE", text), 0);
        EXPECT_EQ(text, "setup\n");
        drives_reset();
    }
}

// Recording dates: seconds to DOS's two, the DOS range clamped, the recording zone applied.
TEST_F(IsoDrive, DatesAndTimes) {
    struct Expected {
        const char* name;
        const char* date;
        const char* time;
    };
    const Expected kDates[] = {
        {"HELLO.TXT", "1991-03-15", "10:20:30"},    {"README.DOC", "1992-07-04", "23:59:58"},
        {"ODD.TXT", "1999-12-31", "23:59:58"},      {"FIRST198.TXT", "1980-01-01", "00:00:00"},
        {"LAST2107.TXT", "2107-12-31", "23:59:58"}, {"BEFORE.TXT", "1980-01-01", "00:00:00"},
        {"AFTER.TXT", "2107-12-31", "23:59:58"},
    };
    for (const char* image : {"plain.iso", "tokyo.iso"}) {
        if (!mount(image)) GTEST_SKIP() << "fixture images not made";
        for (const Expected& e : kDates) {
            SCOPED_TRACE(std::string(image) + " " + e.name);
            FindBuffer b;
            ASSERT_EQ(dos_find_first(std::string("D:\\") + e.name, 0, b), 0);
            EXPECT_EQ(test::dos_date_text(b.date), e.date);
            EXPECT_EQ(test::dos_time_text(b.time, true), e.time);
        }
        drives_reset();
    }
}

struct LabelCase {
    const char* image;
    const char* label;  // 11 characters; "" for none
};

void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.image << " \"" << c.label << '"'; }

class IsoLabel : public IsoDrive, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(IsoLabel, VolumeIdentifierCutToElevenWithTheVolumeDate) {
    if (!mount(std::string(GetParam().image) + ".iso")) GTEST_SKIP() << "fixture images not made";
    VolumeLabel label;
    ASSERT_EQ(dos_label_find(3, label), 0);
    EXPECT_EQ(label.name, GetParam().label);
    EXPECT_EQ(test::dos_date_text(label.date), "1994-02-03");
    EXPECT_EQ(test::dos_time_text(label.time, true), "04:05:06");
    // The same label through a volume search of the root, as DOS gives it.
    FindBuffer b;
    ASSERT_EQ(dos_find_first("D:\\*.*", DOS_ATTR_VOLUME, b), 0);
    EXPECT_EQ(b.name, GetParam().label);
    // A CD is never written.
    EXPECT_EQ(dos_label_rename(3, label.name, "NEW"), DOS_FAIL_ON_CRITICAL);
    EXPECT_EQ(critical_error_code(), CRIT_WRITE_PROTECT + 1);
}

INSTANTIATE_TEST_SUITE_P(Images, IsoLabel,
                         ::testing::Values(LabelCase{"plain", "A VERY LONG"},
                                           LabelCase{"rr", "ROCKRIDGE  "},
                                           LabelCase{"joliet", "JOLIET     "},
                                           LabelCase{"multi", "MULTI      "}),
                         [](const auto& info) { return std::string(info.param.image); });

TEST_F(IsoDrive, SpaceIsTheVolumeSizeAndNothingFree) {
    if (!mount("plain.iso")) GTEST_SKIP() << "fixture images not made";
    DiskFreeSpace s;
    ASSERT_EQ(dos_get_free_space(3, s), 0);
    EXPECT_EQ(disk_free_bytes(s), 0u);
    EXPECT_EQ(disk_total_bytes(s), fs::file_size(iso("plain.iso")));
    drives_reset();
    if (!mount("multi.iso")) GTEST_SKIP();
    ASSERT_EQ(dos_get_free_space(3, s), 0);
    EXPECT_GT(disk_total_bytes(s), 0xF0000000u);  // 4.5 GB scaled into DOS's registers
}

// Files read through their extents, a file over 4 GiB across its two.
TEST_F(IsoDrive, FilesReadAsTheImageHoldsThem) {
    if (!mount("rr.iso")) GTEST_SKIP() << "fixture images not made";
    std::string text;
    ASSERT_EQ(dos_read_file("D:\\HELLO.TXT", text), 0);
    EXPECT_EQ(text, "Hello world\r\n");
    ASSERT_EQ(dos_read_file("D:\\README.DOC", text), 0);
    EXPECT_EQ(text.size(), 9492u);
    EXPECT_EQ(text.substr(0, 31), "line 1 of the readme document\nl");
    ASSERT_EQ(dos_read_file("D:\\SUB\\DEEP\\X.DAT", text), 0);
    EXPECT_EQ(text, "deep\n");
    ASSERT_EQ(dos_read_file("D:\\EMPTY.DAT", text), 0);
    EXPECT_EQ(text, "");
    uint16_t h = 0;
    EXPECT_EQ(dos_create("D:\\NEW.TXT", 0, h), DOS_ACCESS_DENIED);
    EXPECT_EQ(critical_error_code(), CRIT_WRITE_PROTECT + 1);
    drives_reset();

    if (!mount("multi.iso")) GTEST_SKIP();
    ASSERT_EQ(dos_open("D:\\HUGE.BIN", DOS_OPEN_READ, h), 0);
    uint32_t at = 0;
    ASSERT_EQ(dos_seek(h, 0x7FFFF000, DOS_SEEK_SET, at), 0);
    ASSERT_EQ(dos_seek(h, 0x7FFFF000, DOS_SEEK_CUR, at), 0);
    ASSERT_EQ(dos_seek(h, static_cast<int32_t>(0xFFFFF800u - 6 - 0xFFFFE000u), DOS_SEEK_CUR, at),
              0);
    char mark[13] = {};
    uint32_t done = 0;
    ASSERT_EQ(dos_read(h, mark, 12, done), 0);
    EXPECT_EQ(done, 12u);
    EXPECT_STREQ(mark, "MARK-AT-4GIB");
    ASSERT_EQ(dos_seek(h, -4, DOS_SEEK_END, at), 0);
    EXPECT_EQ(at, 0xFFFFFFFBu);
    ASSERT_EQ(dos_read(h, mark, 12, done), 0);
    EXPECT_EQ(done, 4u);  // DOS sees the first 4 GiB - 1
    dos_close(h);
    ASSERT_EQ(dos_read_file("D:\\SMALL.TXT", text), 0);
    EXPECT_EQ(text, "small\n");
}

// A tree deeper than ISO 9660 allows: the relocated directory is shown where it belongs.
TEST_F(IsoDrive, RelocatedDirectoriesShownInPlace) {
    if (!mount("deep.iso")) GTEST_SKIP() << "fixture images not made";
    std::string text;
    ASSERT_EQ(dos_read_file("D:\\D1\\D2\\D3\\D4\\D5\\D6\\D7\\D8\\D9\\LEAF.TXT", text), 0);
    EXPECT_EQ(text, "leaf\n");
    int error = 0;
    std::vector<test::Listed> walked = test::walk_drive('D', error);
    EXPECT_EQ(error, 0);
    size_t leaves = 0;
    for (const test::Listed& l : walked) leaves += l.name == "LEAF.TXT";
    EXPECT_EQ(leaves, 1u);  // not a second time under RR_MOVED
}

// A changer steps through a shelf of CD and floppy images alike.
TEST_F(IsoDrive, ChangerStepsThroughCdImages) {
    fs::path floppy = fixture_path("images/f1440.img");
    if (!fs::exists(iso("plain.iso")) || !fs::exists(floppy)) GTEST_SKIP() << "fixtures not made";
    test::TempDir dir;
    fs::copy_file(iso("rr.iso"), dir / "disc1.iso");
    fs::copy_file(floppy, dir / "disc2.img");
    fs::copy_file(iso("joliet.iso"), dir / "disc3.iso");
    drives_configure("A=" + (dir / "disc*").string(), dir.path().string());
    const char* labels[] = {"ROCKRIDGE  ", "MY FLOPPY  ", "JOLIET     "};
    for (const char* expected : labels) {
        VolumeLabel label;
        ASSERT_EQ(dos_label_find(0, label), 0);
        EXPECT_EQ(label.name, expected);
        EXPECT_EQ(dos_changer_advance(0), 0);
    }
    VolumeLabel label;
    EXPECT_EQ(dos_label_find(0, label), DOS_FAIL_ON_CRITICAL);
    EXPECT_EQ(critical_error_code(), CRIT_NOT_READY + 1);
}

}  // namespace
}  // namespace dkv

namespace dkv {
namespace {

// An interleaved file (units of blocks with gaps between them, as some early CD writers stored
// audio-visual data): no tool at hand writes one, so README.DOC's record is made one, and what the
// drive reads must be the units picked out of the image's bytes.
TEST_F(IsoDrive, InterleavedFilesReadUnitByUnit) {
    if (!fs::exists(iso("rr.iso"))) GTEST_SKIP() << "fixture images not made";
    std::string bytes = test::read_file(iso("rr.iso"));
    size_t record = bytes.find("README.DOC;1");
    ASSERT_NE(record, std::string::npos);
    record -= 33;  // the name starts 33 bytes into its record
    uint32_t block = static_cast<uint8_t>(bytes[record + 2]) |
                     static_cast<uint8_t>(bytes[record + 3]) << 8 |
                     static_cast<uint8_t>(bytes[record + 4]) << 16;
    const uint32_t size = 9492, unit = 2, gap = 1;
    bytes[record + 26] = static_cast<char>(unit);
    bytes[record + 27] = static_cast<char>(gap);
    std::string expected;
    for (uint64_t at = uint64_t{block} * 2048; expected.size() < size; at += (unit + gap) * 2048)
        expected += bytes.substr(at, unit * 2048);
    expected.resize(size);
    test::TempDir dir;
    ASSERT_TRUE(test::write_file(dir / "inter.iso", bytes));
    drives_configure("D=" + (dir / "inter.iso").string(), dir.path().string());
    std::string text;
    ASSERT_EQ(dos_read_file("D:\\README.DOC", text), 0);
    EXPECT_EQ(text.size(), size);
    EXPECT_TRUE(text == expected);
    EXPECT_NE(text.substr(4096, 100),
              test::read_file(iso("rr.iso")).substr(block * 2048ull + 4096, 100));
}

// Every name of a CD directory, through find first / find next.
std::vector<std::string> listed_names(const std::string& pattern) {
    std::vector<std::string> names;
    FindBuffer b;
    for (int rc = dos_find_first(pattern, 0x16, b); rc == 0; rc = dos_find_next(b))
        names.push_back(b.name);
    return names;
}

// A directory record may not run into the next sector, but a writer that lets it (moving a
// record up into the padding of the sector before) must not lose it or the records after it:
// the directory is read whole and each record where it starts.
TEST_F(IsoDrive, RecordCrossingASectorIsReadWhole) {
    if (!fs::exists(iso("many.iso"))) GTEST_SKIP() << "fixture images not made";
    std::string bytes = test::read_file(iso("many.iso"));
    const auto le32 = [&bytes](size_t at) {
        return uint32_t{static_cast<uint8_t>(bytes[at])} |
               uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 8 |
               uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 16 |
               uint32_t{static_cast<uint8_t>(bytes[at + 3])} << 24;
    };
    size_t record = bytes.find("\x07LONGDIR");  // the name's length, then the name
    ASSERT_NE(record, std::string::npos);
    record -= 32;
    const size_t dir = size_t{le32(record + 2)} * 2048;
    ASSERT_GE(le32(record + 10), 2u * 2048) << "LONGDIR must fill more than one sector";
    size_t end_of_first = dir;  // where the first sector's padding starts
    while (bytes[end_of_first] != 0) end_of_first += static_cast<uint8_t>(bytes[end_of_first]);
    const size_t gap = dir + 2048 - end_of_first;
    ASSERT_GT(static_cast<uint8_t>(bytes[dir + 2048]), gap) << "the moved record must cross";
    drives_configure("D=" + iso("many.iso").string(), ".");
    const std::vector<std::string> before = listed_names("D:\\LONGDIR\\*.*");
    ASSERT_GT(before.size(), 100u);
    // The second sector's records moved up by the padding, the sector's end padded instead.
    bytes.replace(end_of_first, 2048, bytes.substr(dir + 2048, 2048));
    bytes.replace(dir + 2 * 2048 - gap, gap, std::string(gap, '\0'));
    test::TempDir temp;
    ASSERT_TRUE(test::write_file(temp / "crossing.iso", bytes));
    drives_configure("D=" + (temp / "crossing.iso").string(), temp.path().string());
    EXPECT_EQ(listed_names("D:\\LONGDIR\\*.*"), before);
}

}  // namespace
}  // namespace dkv
