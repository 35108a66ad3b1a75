// Volume selection typed at its prompts: the option line and its refusals, the name pattern, the
// date limits, the size classes, and the subset of the chosen disks' files.
#include <gtest/gtest.h>

#include <ostream>

#include "select/volume_selection.h"
#include "select_fixture.h"

namespace dkv::test {
namespace {

// One row of the size table. The name becomes the suffix of the generated test's name, so it must
// be unique and hold only letters, digits and underscores.
struct SizeCase {
    const char* name;
    std::uint32_t bytes;
    SizeClass size;
};
// GoogleTest finds this by argument-dependent lookup and prints the case with it when a test
// fails, instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const SizeCase& c) {
    return os << c.name << " (" << c.bytes << " bytes)";
}

class SizeClasses : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeClasses, ByTotalBytes) { EXPECT_EQ(size_class(GetParam().bytes), GetParam().size); }

// Size classes are not one rising scale: five_inch and three_inch each hold two separate bands,
// with other between and above them. The pair 739999 and 740000 pins that edge to the byte; the
// remaining rows are real capacities or values beside a cut.
INSTANTIATE_TEST_SUITE_P(Bands, SizeClasses,
                         ::testing::Values(SizeCase{"k360", 362496, SizeClass::five_inch},
                                           SizeCase{"below700000", 699999, SizeClass::five_inch},
                                           SizeCase{"k720", 720000, SizeClass::three_inch},
                                           SizeCase{"top3inch", 739999, SizeClass::three_inch},
                                           SizeCase{"from740000", 740000, SizeClass::other},
                                           SizeCase{"below1100000", 1099999, SizeClass::other},
                                           SizeCase{"m12", 1228800, SizeClass::five_inch},
                                           SizeCase{"m144", 1457664, SizeClass::three_inch},
                                           SizeCase{"m288", 2949120, SizeClass::three_inch},
                                           SizeCase{"from3000000", 3000000, SizeClass::other},
                                           SizeCase{"hard", 10000000, SizeClass::other}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each disk has its own first letter, because disks_chosen() reports disks by that letter alone. A
// new disk needs an unused one.
class VolumeSelection : public SelectTest {
protected:
    // Four disks with two files each (a .ID entry and one file), plus one disk with no files.
    void SetUp() override {
        SelectTest::SetUp();
        // The sizes give ALPHA and GAMMA three_inch, BETA five_inch and DELTA other, and the dates
        // rise with the disks. The expected letters in the tests below depend on both.
        add("ALPHA", 1457664, dos_date(1991, 3, 1));
        add("BETA", 1228800, dos_date(1992, 5, 1));
        add("GAMMA", 720000, dos_date(1993, 7, 1));
        add("DELTA", 10000000, dos_date(1994, 9, 1));
        disk("EMPTY", dos_date(1995, 1, 1));
    }
    // The two records of a disk are added one after the other, so in catalogue order they form one
    // run and give one letter.
    void add(const std::string& name, std::uint32_t bytes, std::uint16_t date) {
        const std::uint16_t d = disk(name, date);
        catalogue.disks[d].bytes_total = bytes;
        id_entry(d, 0);
        file(name + ".TXT", d, 0);
    }
    // The disks of the subset's files, in subset order, one letter each.
    static std::string disks_chosen() {
        std::string out;
        for (std::uint32_t i : subset()) {
            const char first = catalogue.disks[disk_of(catalogue.files[i])].name[0];
            // Only neighbouring repeats are merged. Files in the order A, A, B, B give "AB", but
            // A, B, A gives "ABA", so a disk whose files were split up shows twice.
            if (out.empty() || out.back() != first) out += first;
        }
        return out;
    }
    // The keys must be queued first, since select_volumes() reads its prompts from them. The tests
    // expect 0 when a subset was made and 1 when the selection was refused, cancelled or matched
    // nothing.
    int select(const std::string& keys) {
        queue_keys(keys);
        return select_volumes();
    }
};

TEST_F(VolumeSelection, EmptyEntryTakesEveryDiskWithFilesInCatalogueOrder) {
    ASSERT_EQ(select("<Enter>"), 0);
    EXPECT_EQ(disks_chosen(), "ABGD");
    // Four disks with two records each: the .ID entries count as files here.
    EXPECT_EQ(file_subset.count, 8u);
    EXPECT_TRUE(on_screen("   3 - disk size"));
    EXPECT_TRUE(on_screen("Selecting..."));
}

TEST_F(VolumeSelection, ByNamePatternPaddedUnlessStarred) {
    ASSERT_EQ(select("1<Enter>beta<Enter>"), 0);
    EXPECT_EQ(disks_chosen(), "B");
    ASSERT_EQ(select("1<Enter>*A<Enter>"), 0);  // a leading star finds the rest anywhere
    EXPECT_EQ(disks_chosen(), "ABGD");
    // The second letter must be E, which holds for BETA and DELTA only.
    ASSERT_EQ(select("1<Enter>?E*<Enter>"), 0);
    EXPECT_EQ(disks_chosen(), "BD");
}

TEST_F(VolumeSelection, AnEmptyNameMatchesNothing) {
    file_subset.count = 3;
    EXPECT_EQ(select("1<Enter><Enter>"), 1);
    EXPECT_TRUE(was_shown("No disks match selection criteria"));
    EXPECT_EQ(file_subset.count, 3u);  // left as it was
}

TEST_F(VolumeSelection, OptionTypedTwiceIsAskedTwiceAndTheLastCounts) {
    // If the first answer won, the result would be "A"; if both applied, no disk would match and
    // the call would return 1.
    ASSERT_EQ(select("1,1<Enter>ALPHA<Enter>GAMMA<Enter>"), 0);
    EXPECT_EQ(disks_chosen(), "G");
}

TEST_F(VolumeSelection, ByDateIndexedInclusive) {
    // The limits are exactly the dates of BETA and GAMMA, so an exclusive comparison at either end
    // would lose a disk.
    ASSERT_EQ(select("2<Enter>05/01/92<Enter>07/01/93<Enter>"), 0);
    EXPECT_EQ(disks_chosen(), "BG");
    ASSERT_EQ(select("2<Enter><Enter><Enter>"), 0);  // no limits keep every disk
    EXPECT_EQ(disks_chosen(), "ABGD");
}

TEST_F(VolumeSelection, BySizeClass) {
    // The size prompt takes a single key, so no Enter follows the class.
    ASSERT_EQ(select("3<Enter>3"), 0);
    EXPECT_EQ(disks_chosen(), "AG");
    ASSERT_EQ(select("3<Enter>5"), 0);
    EXPECT_EQ(disks_chosen(), "B");
    ASSERT_EQ(select("3<Enter>o"), 0);
    EXPECT_EQ(disks_chosen(), "D");
    EXPECT_TRUE(on_screen("3.5\", 5.25\" or Other (3, 5, O): "));
}

TEST_F(VolumeSelection, OptionsCombine) {
    // The prompts come in the order the options were typed: the 3 answers the size prompt, and the
    // rest is the name pattern.
    ASSERT_EQ(select("3 1<Enter>3Z*<Enter>"), 1);  // no 3.5" disk begins with Z
    ASSERT_EQ(select("3 1<Enter>3G*<Enter>"), 0);
    EXPECT_EQ(disks_chosen(), "G");
}

struct RefusalCase {
    const char* name;
    const char* keys;
    const char* message;  // empty: ended without a message (Esc)
};
std::ostream& operator<<(std::ostream& os, const RefusalCase& c) { return os << c.name; }

// The base is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class VolumeRefusal : public VolumeSelection, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(VolumeRefusal, EndsWithOneAndTheSubsetUnchanged) {
    const RefusalCase& c = GetParam();
    // A count that no selection here would produce, so both clearing and refilling the subset
    // would show.
    file_subset.count = 5;
    EXPECT_EQ(select(c.keys), 1);
    EXPECT_EQ(file_subset.count, 5u);
    if (*c.message) {
        ASSERT_TRUE(was_shown(c.message)) << screen_text();
        // This loop checks nothing when no message matches; the assertion before it catches a
        // message that never came.
        for (const ShownMessage& m : recorded_messages())
            if (m.text == c.message) {
                EXPECT_TRUE(waited(m));
            }
    }
    // This matters most for NoMatch, where a pattern was typed in full before the selection
    // failed.
    EXPECT_TRUE(volume_options.pattern.empty());
}

// Each number in FiveOptions is valid by itself, so only their count can cause the refusal. In
// OutOfRange the 0 is accepted and the message names the 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeRefusal,
    ::testing::Values(RefusalCase{"FiveOptions", "1,2,3,0,1<Enter>", "Too many selection options"},
                      RefusalCase{"NotANumber", "1,x<Enter>", "Error, bad selection option X"},
                      RefusalCase{"OutOfRange", "0 4<Enter>", "Illegal selection option 4"},
                      RefusalCase{"Negative", "-1<Enter>", "Illegal selection option -1"},
                      RefusalCase{"UnknownSize", "3<Enter>7", "Don't recognize that size"},
                      RefusalCase{"EscAtOptions", "<Esc>", ""},
                      RefusalCase{"EscAtName", "1<Enter><Esc>", ""},
                      RefusalCase{"EscAtSize", "3<Enter><Esc>", ""},
                      RefusalCase{"EscAtDate", "2<Enter><Esc>", ""},
                      RefusalCase{"NoMatch", "1<Enter>ZETA<Enter>",
                                  "No disks match selection criteria"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VolumeSelection, ClearsThePreviousFileSelection) {
    // Set beforehand so that the false found afterwards must come from the selection.
    file_subset.previous_valid = true;
    ASSERT_EQ(select("<Enter>"), 0);
    EXPECT_FALSE(file_subset.previous_valid);
}

}  // namespace
}  // namespace dkv::test
