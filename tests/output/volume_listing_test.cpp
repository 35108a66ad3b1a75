// The volume listing: its four orders and unsorted, the comment and category of a disk's root .ID
// entry, export, the duplicate-name mode, and what it leaves of the file selection.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <vector>

#include "listing_fixture.h"
#include "output/volume_listing.h"
#include "platform/drive.h"
#include "support/test_paths.h"

namespace dkv::test {
namespace {

// Runs the volume listing against a small catalogue built in memory and checks the text it writes
// to a file or leaves on the screen. SetUp builds an empty catalogue and mounts a temporary folder
// as drive C, so that a file named at the prompt can be read back from the host. A test adds disks
// with volume(), queues the keys that answer the prompts and then calls vollist. For file
// listings, listed() does the queueing, the call and the reading back, and names() reduces the
// lines to the disk names for checks of order.
class VolumeListing : public ListingTest {
protected:
    TempDir dir;
    void SetUp() override {
        ListingTest::SetUp();
        reset_catalogue();  // room for the pager's 30 disks
        settings.max_disks = 40;
        // A fatal failure here makes gtest skip the test body, so no test adds disks to tables
        // that were not allocated; TearDown still runs.
        ASSERT_TRUE(allocate_catalogue());
        init_root_subdir();
        drives_reset();
        drive_mount(2, dir.path().string());
        catalogue.file_name = "C:\\DSKVAULT.DIR";
    }
    void TearDown() override {
        // The mount is dropped while the folder still exists: dir is a member, so it is destroyed
        // only after TearDown.
        drives_reset();
        ListingTest::TearDown();
    }
    // Size, file count and subdirectory count are fixed, so disks differ only in name, free bytes
    // and the packed date from date(). The index returned is what id_entry() and subdir() take to
    // attach entries to this disk.
    static uint16_t volume(const std::string& name, uint32_t free, uint16_t indexed) {
        const uint16_t d = disk(name);
        DiskRecord& r = catalogue.disks[d];
        r.bytes_total = 1457664;
        r.bytes_free = free;
        r.files = 12;
        r.subdirs = 3;
        r.indexed = indexed;
        r.bootable = 'N';
        return d;
    }
    // The listing written to OUT.TXT with headers, as lines without line ends.
    std::vector<std::string> listed(const std::string& keys) {
        // The keys must be waiting before vollist starts, because it reads its answers while it
        // runs.
        queue_keys(keys);
        vollist(0);
        std::vector<std::string> lines;
        std::istringstream in(read_file(dir / "OUT.TXT"));
        for (std::string line; std::getline(in, line);) {
            // The file has DOS line ends and getline takes off only the line feed.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // The disk names of the listing's disk lines (72 columns, the bootable mark last), in order.
    static std::string names(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& line : lines) {
            // The length is tested first, so that line[71] exists. Titles, blank lines and wrapped
            // comment text fall out here.
            if (line.size() < 72 || std::string("YN?").find(line[71]) == std::string::npos)
                continue;
            std::string name = line.substr(0, 11);
            // The name is padded to 11 columns. If the field were all blanks, find_last_not_of
            // would give npos, npos + 1 wraps to 0, and the name becomes empty.
            name.erase(name.find_last_not_of(' ') + 1);
            out += (out.empty() ? "" : ",") + name;
        }
        return out;
    }
};

// Packs a DOS date: years since 1980 from bit 9 up, month in bits 5 to 8, day in bits 0 to 4. For
// 7 March 1991 that is 11 << 9 | 3 << 5 | 7 = 5735. A later date is a larger number.
uint16_t date(int y, int m, int d) { return uint16_t((y - 1980) << 9 | m << 5 | d); }

struct OrderCase {
    const char* name;
    const char* key;
    const char* expected;
};
// Lets gtest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const OrderCase& c) { return os << c.name; }

// The parameter comes in through WithParamInterface because VolumeListing is already a gtest
// fixture; TestWithParam would bring in a second Test base.
class VolumeOrders : public VolumeListing, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(VolumeOrders, ListsTheDisksInOrder) {
    // The order of adding differs from all four sorted orders, so the unsorted case can't pass by
    // accident. BACKUP10 and BACKUP2 tie on free space, BACKUP2 and ZULU on the date, which brings
    // the name in as second key.
    volume("BACKUP10", 5000, date(1991, 1, 1));
    volume("ARCHIVE", 0, date(1993, 1, 1));
    volume("BACKUP2", 5000, date(1992, 6, 1));
    volume("ZULU", 9000, date(1992, 6, 1));
    const std::vector<std::string> lines =
        listed(std::string(GetParam().key) + "NDOUT.TXT<Enter>Y");
    EXPECT_EQ(names(lines), GetParam().expected);
}

// By name BACKUP10 comes before BACKUP2, since '1' sorts before '2'; by number 2 comes before 10,
// and the labels without digits lead in name order. The lambda's strings become part of the test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, VolumeOrders,
    ::testing::Values(OrderCase{"ByName", "0", "ARCHIVE,BACKUP10,BACKUP2,ZULU"},
                      // Most free first; a full disk last; equal free space in name order.
                      OrderCase{"ByFreeSpace", "1", "ZULU,BACKUP10,BACKUP2,ARCHIVE"},
                      // Newest first; equal dates in name order.
                      OrderCase{"ByDateIndexed", "2", "ARCHIVE,BACKUP2,ZULU,BACKUP10"},
                      OrderCase{"ByNumberInLabel", "3", "ARCHIVE,ZULU,BACKUP2,BACKUP10"},
                      OrderCase{"Unsorted", "U", "BACKUP10,ARCHIVE,BACKUP2,ZULU"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VolumeListing, InvalidOrderKeyAsksAgain) {
    volume("ALPHA", 1, date(1991, 1, 1));
    // The X is used up by the refusal and the 0 after it answers the repeated question, so the
    // remaining keys still meet the prompts they are meant for.
    const std::vector<std::string> lines = listed("X0NDOUT.TXT<Enter>Y");
    EXPECT_TRUE(was_shown("Invalid sort option"));
    EXPECT_EQ(names(lines), "ALPHA") << screen_text();
}

TEST_F(VolumeListing, LineHeaderAndTitle) {
    volume("ALPHA", 1024, date(1991, 3, 7));
    // Must follow volume(), which sets the mark to 'N'.
    catalogue.disks[0].bootable = 'Y';
    const std::vector<std::string> lines = listed("0NDOUT.TXT<Enter>Y");
    ASSERT_GE(lines.size(), 6u);
    // The title shows the catalogue's name without its "C:\" path. Only its 27 characters are
    // compared, not what follows them on the line.
    EXPECT_EQ(lines[3].substr(0, 27), "DSKVAULT.DIR Volume Listing");
    EXPECT_EQ(lines[4], kVolumeColumns);
    EXPECT_EQ(lines[5], "ALPHA             1024      1457664       12        3     3/ 7/91      Y");
}

TEST_F(VolumeListing, MonthNameDateStyle) {
    settings.date_style = date_dd_mon_yy;
    volume("ALPHA", 1024, date(1991, 3, 7));
    const std::vector<std::string> lines = listed("0NDOUT.TXT<Enter>Y");
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5], "ALPHA             1024      1457664       12        3     7-Mar-91     N");
}

TEST_F(VolumeListing, CommentsAndCategoriesOfTheRootIdEntry) {
    const uint16_t a = volume("ALPHA", 1, date(1991, 1, 1));
    const uint16_t b = volume("BETA", 1, date(1991, 1, 1));
    id_entry(a, 0, "Games for the PC");
    catalogue.files[0].category = "GAMES";
    // A commented file in the root that is not the .ID entry: its text must not be taken for the
    // disk's.
    file("README", "TXT", a, 0, "not a disk comment");
    const uint16_t sub = subdir(b, "\\UTIL");
    id_entry(b, sub, "a subdirectory's comment is not the disk's");
    // Puts the comment ahead of the category, which is why GAMES ends the wrapped text below.
    settings.comments_first = 1;
    // Set beforehand, so that finding it false afterwards shows that the listing cleared it.
    file_subset.previous_valid = true;
    const std::vector<std::string> lines = listed("0YDOUT.TXT<Enter>Y");
    ASSERT_GE(lines.size(), 7u);
    // The line is 74 columns wide, so the texts wrap onto a continuation line.
    EXPECT_EQ(lines[5].substr(66), "     N  Games") << lines[5];
    EXPECT_EQ(lines[6], "for the PC  GAMES");
    EXPECT_EQ(lines[7].substr(0, 4), "BETA");  // a subdirectory's comment is not the disk's
    EXPECT_FALSE(file_subset.previous_valid);  // option 18 is no longer offered
}

TEST_F(VolumeListing, ExportQuotesTheNameAndAddsTheTextFields) {
    const uint16_t a = volume("ALPHA", 10, date(1991, 3, 7));
    volume("BETA", 20, date(1992, 4, 8));
    id_entry(a, 0, "Games, old ones");
    queue_keys("0YE;NOUT.CSV<Enter>");
    vollist(0);
    // The name keeps its 11-column padding inside the quotes and the date becomes three fields,
    // month, day and two-digit year. The last two fields are category and comment, both empty for
    // BETA. The separator is the semicolon typed at the prompt, so the comma in the comment is
    // plain text.
    EXPECT_EQ(read_file(dir / "OUT.CSV"),
              "\"ALPHA      \";10;1457664;12;3;3;7;91;N;;Games, old ones\r\n"
              "\"BETA       \";20;1457664;12;3;4;8;92;N;;\r\n");
}

TEST_F(VolumeListing, NoDisks) {
    // No keys are queued: with an empty catalogue the call has to return before its first
    // question.
    vollist(0);
    ASSERT_TRUE(was_shown("No disks in database"));
    EXPECT_FALSE(waited(recorded_messages().back()));
}

TEST_F(VolumeListing, DuplicateModeShowsOnlyTheNamesThatRepeat) {
    volume("GAMMA", 1, 0);
    volume("BETA", 2, 0);
    volume("ALPHA", 3, 0);
    // The two BETA disks are not neighbours in the catalogue, and their free bytes, 2 and 4, tell
    // their lines apart on the screen.
    volume("BETA", 4, 0);
    queue_keys("<dump>");
    vollist(2);
    const std::string shown = screen_text();
    EXPECT_NE(shown.find("DSKVAULT.DIR Duplicate Volume Listing"), std::string::npos) << shown;
    EXPECT_NE(shown.find("BETA                 2"), std::string::npos) << shown;
    EXPECT_NE(shown.find("BETA                 4"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("ALPHA"), std::string::npos);
    EXPECT_EQ(shown.find("GAMMA"), std::string::npos);
    EXPECT_FALSE(was_shown("\nNo duplicated volume names found"));
}

TEST_F(VolumeListing, DuplicateModeWithDistinctNames) {
    volume("ALPHA", 1, 0);
    volume("BETA", 2, 0);
    vollist(2);
    EXPECT_TRUE(was_shown("\nNo duplicated volume names found"));
    EXPECT_EQ(screen_text().find("Duplicate Volume Listing"), std::string::npos);
}

TEST_F(VolumeListing, QuickListOnTheScreenPagesTheDisks) {
    // Three-digit numbers make name order the same as the order of adding. The first screen holds
    // 22 disks, D100 to D121, which leaves D122 to D129 for the second.
    for (int i = 0; i < 30; ++i) volume("D" + std::to_string(100 + i), uint32_t(i), 0);
    queue_keys("<dump><PgDn><dump>q");
    vollist(1);
    // The second screen begins where the first ended: 24 rows less the title and column lines.
    EXPECT_NE(screen_text().find("D122"), std::string::npos) << screen_text();
    EXPECT_EQ(screen_text().find("D121 "), std::string::npos);
}

}  // namespace
}  // namespace dkv::test
