// The duplicate, unique and backup analyses on small catalogues whose answers are worked out by
// hand.
#include <gtest/gtest.h>

#include <ostream>

#include "select/analyses.h"
#include "select_fixture.h"

namespace dkv::test {
namespace {

using Indices = std::vector<std::uint32_t>;

// Shared set-up for the duplicate, unique and backup tests. The order of the disk calls fixes the
// numbers the tests pass to file() and compare with backup.disk: A is 0, B is 1, Mixed is 2.
class Analyses : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        disk("A");
        disk("B");
        disk("Mixed");
    }
    // One past the last file index, so no real subset entry can equal it. It grows with each file
    // added, so take it only once the test's files are all in place.
    static std::uint32_t removed_mark() { return catalogue.file_count; }
    // The kept files, in catalogue order (the analyses leave them in sorted order).
    static Indices kept() {
        // Sorts a copy, so the subset itself keeps its order. Expected lists must therefore be
        // written in ascending index, the order in which the files were created.
        Indices out = subset();
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Analyses, CopiesWithTheSameSizeAndTimeAreDuplicates) {
    const auto a = file("README.TXT", 0, 0, 10, dos_date(1991, 5, 1), 100);
    const auto b = file("README.TXT", 1, 0, 10, dos_date(1991, 5, 1), 100);
    const auto other = file("README.TXT", 1, 0, 11, dos_date(1991, 5, 1), 100);
    const auto alone = file("OTHER.TXT", 0, 0, 10, dos_date(1991, 5, 1), 100);
    subset_all();
    // Enter takes each question's default. Only a and b being kept shows that size matching
    // defaults to yes: with no, the 11-byte README.TXT would be kept too.
    queue_keys("<Enter><Enter>");
    EXPECT_EQ(find_duplicates(Analysis::duplicates), 0);
    EXPECT_EQ(kept(), (Indices{a, b}));
    EXPECT_TRUE(
        on_screen("Require matching date and time before files are considered duplicates: "));
    EXPECT_TRUE(on_screen("Require matching size before files are considered duplicates: "));
    EXPECT_TRUE(on_screen("2 of these match dup/unique/backedup criteria"));
    // Each analysis narrows the subset to its result, so it has to be filled again before the next
    // run.
    subset_all();
    queue_keys("YY");
    EXPECT_EQ(find_duplicates(Analysis::unique), 0);
    EXPECT_EQ(kept(), (Indices{other, alone}));
    subset_all();
    queue_keys("NN");  // only name and extension must match
    EXPECT_EQ(find_duplicates(Analysis::duplicates), 0);
    EXPECT_EQ(kept(), (Indices{a, b, other}));
}

// Sorted by name, extension, date, size: AAA (1990, 1), AAA (1991, 2), AAA (1992, 1). Without
// dates, the first and the last are neighbours only round the end.
TEST_F(Analyses, NeighboursWrapRound) {
    const auto first = file("AAA.TXT", 0, 0, 1, dos_date(1990, 1, 1));
    const auto middle = file("AAA.TXT", 1, 0, 2, dos_date(1991, 1, 1));
    const auto last = file("AAA.TXT", 2, 0, 1, dos_date(1992, 1, 1));
    subset_all();
    // N ignores date and time, Y still compares sizes. In sorted order the sizes are 1, 2, 1: the
    // middle file differs from both neighbours, and the last matches the first only by wrapping
    // round.
    queue_keys("NY");
    EXPECT_EQ(find_duplicates(Analysis::duplicates), 0);
    EXPECT_EQ(kept(), (Indices{first, last}));
    subset_all();
    queue_keys("NY");
    EXPECT_EQ(find_duplicates(Analysis::unique), 0);
    EXPECT_EQ(kept(), (Indices{middle}));
}

// With wrapping, a single file is its own neighbour and must not count as its own duplicate. The
// result is 1 when nothing is left and 0 when the subset still holds files.
TEST_F(Analyses, ALoneFileIsUnique) {
    file("ONLY.TXT", 0, 0);
    subset_all();
    queue_keys("YY");
    EXPECT_EQ(find_duplicates(Analysis::duplicates), 1);
    EXPECT_TRUE(on_screen("0 of these match dup/unique/backedup criteria"));
    EXPECT_TRUE(on_screen("Hit any key to return to menu..."));
    subset_all();
    queue_keys("YY");
    EXPECT_EQ(find_duplicates(Analysis::unique), 0);
    EXPECT_EQ(file_subset.count, 1u);
}

TEST_F(Analyses, CompactKeepsTheOrderOfWhatIsLeft) {
    for (int i = 0; i < 6; ++i) file("F.TXT", 0, 0);
    file_subset.count = 6;
    const Indices before = {5, 3, 1, 4, 0, 2};
    for (std::size_t i = 0; i < before.size(); ++i) file_subset.entries[i] = before[i];
    // The mark is 6 here, so the entries become 5, 6, 1, 4, 6, 2. Dropping both marks must leave
    // 5, 1, 4, 2, neither sorted nor with gaps.
    file_subset.entries[1] = file_subset.entries[4] = removed_mark();
    EXPECT_EQ(compact_subset(), 4u);
    EXPECT_EQ(subset(), (Indices{5, 1, 4, 2}));
}

// One place and age for a second README.TXT, measured against the one on disk A dated may_first
// with time 100. Only a copy on another disk that is at least as new counts as a backup.
struct BackupCase {
    const char* name;
    std::uint16_t copy_disk;  // where the other copy of README.TXT lies
    std::uint16_t copy_date;
    std::uint16_t copy_time;
    bool listed;  // README.TXT of disk A is listed as not backed up
};

// Lets GoogleTest print the case's name in failure messages instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const BackupCase& c) { return os << c.name; }

// The fixture already has GoogleTest's Test as a base, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Backup : public Analyses, public ::testing::WithParamInterface<BackupCase> {};

const std::uint16_t may_first = dos_date(1991, 5, 1);

// The rows step just either side of the limit: at the same date, times 100 and 101 back the file
// up, while 99 leaves it listed.
const BackupCase backup_cases[] = {
    {"LaterCopyElsewhere", 1, dos_date(1991, 5, 2), 0, false},
    {"SameDateAndTime", 1, may_first, 100, false},
    {"SameDateLaterTime", 1, may_first, 101, false},
    {"SameDateEarlierTime", 1, may_first, 99, true},
    {"EarlierCopyElsewhere", 1, dos_date(1991, 4, 30), 100, true},
    {"OnlyCopyOnTheCheckedDisk", 0, dos_date(1991, 5, 2), 0, true},
};

TEST_P(Backup, NewestOtherCopyDecides) {
    const BackupCase& c = GetParam();
    id_entry(0, 0);
    const auto readme = file("README.TXT", 0, 0, 10, may_first, 100);
    file("README.TXT", c.copy_disk, 0, 10, c.copy_date, c.copy_time);
    const auto only_here = file("ONLY.TXT", 0, 0);
    file("ELSE.TXT", 1, 0);
    id_entry(1, 0);
    // With this set, neither of the two .ID entries may appear in the result. ELSE.TXT must be
    // absent as well, since it is not on the checked disk.
    selection.drop_id_entries = true;
    // The disk name and its Enter come first, then an Enter that accepts the selection. The check
    // for zero queued keys below proves that nothing was left unread.
    queue_keys("a<Enter><Enter>");
    EXPECT_EQ(find_unbacked(), 0);
    EXPECT_EQ(queued_key_count(), 0u);
    Indices expected = {readme, only_here};
    if (!c.listed) expected = {only_here};
    // Both copies lie on disk A, so neither backs up the other and both are listed. The second was
    // added straight after the first, hence readme + 1.
    if (c.copy_disk == 0) expected = {readme, std::uint32_t(readme + 1), only_here};
    EXPECT_EQ(kept(), expected);
    EXPECT_TRUE(backup.active);
}

INSTANTIATE_TEST_SUITE_P(Copies, Backup, ::testing::ValuesIn(backup_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Analyses, BackupKeepsTwoCopiesOnTheCheckedDiskAndIgnoresIdEntries) {
    const auto util = subdir(0, "\\UTIL");
    id_entry(0, 0);
    // Same name, size and date in two directories of disk A: the directory makes no difference,
    // and a copy on the checked disk is no backup.
    const auto one = file("TWO.TXT", 0, 0, 1, may_first);
    const auto two = file("TWO.TXT", 0, util, 1, may_first);
    id_entry(1, 0);
    queue_keys("A<Enter><Enter>");  // .ID entries in the subset: removed all the same
    EXPECT_EQ(find_unbacked(), 0);
    EXPECT_EQ(kept(), (Indices{one, two}));
}

TEST_F(Analyses, BackupDiskIsFoundWhateverItsCase) {
    const auto f = file("X.TXT", 2, 0);
    file("Y.TXT", 0, 0);
    queue_keys("mixed<Enter><Enter>");
    EXPECT_EQ(find_unbacked(), 0);
    EXPECT_EQ(backup.disk, 2);
    EXPECT_EQ(kept(), (Indices{f}));
}

TEST_F(Analyses, BackupOfAnUnknownDiskOrNoneStops) {
    file("X.TXT", 0, 0);
    queue_keys("NOSUCH<Enter> ");
    EXPECT_EQ(find_unbacked(), 1);
    EXPECT_TRUE(on_screen("Disk not found in database"));
    EXPECT_FALSE(backup.active);
    // An empty disk name stops the analysis with the same result, 1, as an unknown disk or a
    // cancelled selection.
    queue_keys("<Enter>");
    EXPECT_EQ(find_unbacked(), 1);
    queue_keys("A<Enter><Esc>");  // the selection cancelled
    EXPECT_EQ(find_unbacked(), 1);
}

// An empty chosen means that the key picks no analysis, which holds for Esc as for a letter that
// is not offered.
struct ChoiceCase {
    const char* name;
    const char* key;
    std::optional<Analysis> chosen;
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) { return os << c.name; }

class Choice : public SelectTest, public ::testing::WithParamInterface<ChoiceCase> {};

const ChoiceCase choice_cases[] = {
    {"Duplicate", "d", Analysis::duplicates},
    {"Unique", "U", Analysis::unique},
    {"NotBackedUp", "b", Analysis::not_backed_up},
    {"OtherKey", "x", std::nullopt},
    {"Esc", "<Esc>", std::nullopt},
};

TEST_P(Choice, OneKey) {
    // A single key with no Enter after it must be enough, in either case of letter.
    queue_keys(GetParam().key);
    EXPECT_EQ(choose_dub(), GetParam().chosen);
    EXPECT_TRUE(on_screen("Duplicate, Unique or not Backed up:"));
}

INSTANTIATE_TEST_SUITE_P(Keys, Choice, ::testing::ValuesIn(choice_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dkv::test
