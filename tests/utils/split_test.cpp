// The splitter's copy and its sort orders in-process; a split followed by a merge gives back the
// original records.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "parsed_catalogue.h"
#include "support/catalogue_bytes.h"
#include "support/catalogue_generator.h"
#include "utils/merge_stream.h"
#include "utils/split_screen.h"
#include "utils/split_stream.h"

namespace dkv {
namespace {

// Index 0 is the output for unmarked disks and index 1 the one for marked disks, in both arrays.
struct Split {
    SplitResult result;
    std::string bytes[2];
    test::ParsedCatalogue out[2];
};

// Splits bytes with the disks whose index is in marked going to the second output; the counts
// patched in as the program does.
Split split(const std::string& bytes, const std::vector<std::uint32_t>& marked) {
    // Opening already reads the header, which leaves the reader at the first disk record.
    test::OpenedBytes input(bytes);
    std::vector<SplitDisk> disks(input.counts.disks);
    // The disk records have to be read before the split, because the marks decide where the
    // subdirectories and files that follow will go.
    for (SplitDisk& disk : disks) EXPECT_TRUE(input.reader.read_disk(disk.fields));
    for (std::uint32_t i : marked) disks[i].mark = 1;
    Split s;
    LineWriter w0 = test::string_writer(s.bytes[0]), w1 = test::string_writer(s.bytes[1]);
    CatalogueWriter out0(w0, input.reader.variant), out1(w1, input.reader.variant);
    // How many entries each output gets is known only after the copy, so the true counts come back
    // in the result and are written over those in the header.
    s.result = split_stream(input.reader, input.counts, disks, out0, out1);
    for (int i = 0; i < 2; ++i) {
        std::string counts = encode_counts(s.result.counts[i], input.reader.variant);
        // An output cut short by a failed write may end before its counts; replacing at a position
        // past the end would throw. The replacement has the same length as what it covers, so
        // nothing behind it moves.
        if (s.bytes[i].size() >= split_counts_offset() + counts.size()) {
            s.bytes[i].replace(split_counts_offset(), counts.size(), counts);
        }
        s.out[i] = test::parse_catalogue(s.bytes[i]);
    }
    return s;
}

// Three subdirectories per disk plus the shared "Root" give 4 disks 13 subdirectory entries.
test::GeneratorOptions generated(bool extended, std::uint32_t disks, std::uint32_t files) {
    test::GeneratorOptions options;
    options.extended = extended;
    options.disks = disks;
    options.files = files;
    options.subdirs_per_disk = 3;
    return options;
}

TEST(Split, NothingMarkedLeavesTheInputInTheFirstOutput) {
    std::string input = test::generate_catalogue(generated(false, 4, 120));
    Split s = split(input, {});
    ASSERT_FALSE(s.result.read_failed || s.result.write_failed);
    // Comparing whole strings also covers the patched header counts, which must come out as they
    // were in the input.
    EXPECT_EQ(s.bytes[0], input);
    ASSERT_TRUE(s.out[1].ok);
    EXPECT_EQ(s.out[1].counts.disks, 0u);
    // "Root" belongs to no single disk, so an output without disks still has that one entry.
    EXPECT_EQ(s.out[1].counts.subdirs, 1u);
    EXPECT_EQ(s.out[1].counts.files, 0u);
    EXPECT_EQ(s.out[1].subdirs[0].name, "Root");
}

TEST(Split, MarkingDiskZeroLowersEveryReferenceOfTheFirstOutput) {
    std::string input = test::generate_catalogue(generated(false, 4, 120));
    test::ParsedCatalogue in = test::parse_catalogue(input);
    Split s = split(input, {0});
    // The checks below index into both parsed outputs, so a failed parse has to stop the test
    // here.
    ASSERT_TRUE(s.out[0].ok && s.out[1].ok);
    // Disk 0 has 30 file records and 3 subdirectory entries.
    const std::uint32_t files0 = 30, subdirs0 = 3;
    EXPECT_EQ(s.out[1].counts.files, files0);
    EXPECT_EQ(s.out[1].counts.subdirs, 1 + subdirs0);
    // Disk 0 comes first in the input, so its disk number, subdirectories 1 to 3 and records 0 to
    // 29 keep their numbers in the second output and the fields can be compared unchanged.
    for (std::uint32_t k = 0; k < files0; ++k) {
        EXPECT_TRUE(test::same_fields(s.out[1].files[k].fields, in.files[k].fields)) << k;
    }
    // Equal sizes keep the index k + files0 below within the input's records.
    ASSERT_EQ(s.out[0].files.size(), in.files.size() - files0);
    for (std::size_t k = 0; k < s.out[0].files.size(); ++k) {
        const FileFields& was = in.files[k + files0].fields;
        const FileFields& now = s.out[0].files[k].fields;
        EXPECT_EQ(now.disk, was.disk - 1) << k;
        // `subdir` has two meanings: for a member it is the record number of its archive, which
        // falls by the 30 files gone, and otherwise a subdirectory number, which falls by 3.
        // Member link 40 becomes 10 and subdirectory 5 becomes 2, while 0 is the root and stays 0.
        std::uint32_t expected = was.member   ? was.subdir - files0
                                 : was.subdir ? was.subdir - subdirs0
                                              : 0;
        EXPECT_EQ(now.subdir, expected) << k;
    }
    // Entry 1 of the first output is the input's entry 4, the first subdirectory of disk 1, which
    // is now disk 0.
    EXPECT_EQ(s.out[0].subdirs[1].disk, 0u);
    EXPECT_EQ(s.out[0].subdirs[1].name, in.subdirs[1 + subdirs0].name);
}

TEST(Split, ADiskWithoutRecordsStillCountsForTheLaterDisks) {
    // Disk 1 has neither subdirectories nor files; it goes to the second output.
    test::Bytes b;
    // A disk with no entries can't be noticed from the subdirectories or files, so renumbering has
    // to work from the marks in the disk list. C is disk 2 in the input and must become disk 1
    // once EMPTY has left.
    b.header(3, 3, 3)
        .disk("A", 1, 1, 1, 1, 1, 'N')
        .disk("EMPTY", 1, 1, 0, 0, 1, 'N')
        .disk("C", 1, 1, 2, 1, 1, 'N')
        .subdir(0, "Root")
        .subdir(0, "\\A")
        .subdir(2, "\\C");
    b.record("F", "A", 0, 1).record("G", "C", 2, 2).record("H", "C", 2, 0);
    Split s = split(b.data, {1});
    ASSERT_TRUE(s.out[0].ok && s.out[1].ok);
    EXPECT_EQ(s.out[1].counts.disks, 1u);
    EXPECT_EQ(s.out[1].counts.files, 0u);
    EXPECT_EQ(s.out[0].subdirs[2].disk, 1u);
    EXPECT_EQ(s.out[0].files[1].fields.disk, 1u);
    EXPECT_EQ(s.out[0].files[1].fields.subdir, 2u);  // no subdirectory went the other way
    EXPECT_EQ(s.out[0].files[2].fields.disk, 1u);
}

TEST(Split, ExtendedInputGivesTwoExtendedOutputs) {
    Split s = split(test::generate_catalogue(generated(true, 3, 30)), {1});
    EXPECT_EQ(s.out[0].kind, MagicKind::extended);
    EXPECT_EQ(s.out[1].kind, MagicKind::extended);
    EXPECT_TRUE(s.out[0].ok && s.out[1].ok);
}

// Disk 6 becomes disk 0 of the second output, and the merge adds the first output's six disks to
// make it 6 again. Archive links and subdirectory numbers go down and up in the same way, so the
// bytes must match.
TEST(Split, SplitThenMergeGivesBackTheOriginalRecords) {
    for (bool extended : {false, true}) {
        std::string input = test::generate_catalogue(generated(extended, 9, 900));
        test::ParsedCatalogue in = test::parse_catalogue(input);
        // The marked disks are the last ones, so that the merge puts them back in order.
        Split s = split(input, {6, 7, 8});
        // The merge sources hold pointers to these readers, so both must stay alive until the
        // merge is done.
        test::OpenedBytes first(s.bytes[0]), second(s.bytes[1]);
        MergeSource sources[2] = {{&first.reader, first.counts, {}},
                                  {&second.reader, second.counts, {}}};
        std::string merged;
        LineWriter writer = test::string_writer(merged);
        CatalogueWriter out(writer, in.kind == MagicKind::extended ? CatalogueVariant::extended
                                                                   : CatalogueVariant::standard);
        ASSERT_TRUE(merge_stream(sources, out, nullptr, {}).ok());
        EXPECT_EQ(merged, input) << (extended ? "extended" : "standard");
    }
}

// With 1, 2 and 5 marked, the amount to subtract changes from disk to disk: input disk 3 becomes 1
// in the first output, and disk 5 becomes 2 in the second. The test therefore checks that
// references agree within an output, not that they moved by a fixed amount.
TEST(Split, InterleavedMarksRenumberEachOutputConsistently) {
    std::string input = test::generate_catalogue(generated(false, 8, 400));
    test::ParsedCatalogue in = test::parse_catalogue(input);
    Split s = split(input, {1, 2, 5});
    for (int o = 0; o < 2; ++o) {
        const test::ParsedCatalogue& out = s.out[o];
        ASSERT_TRUE(out.ok);
        for (std::size_t k = 0; k < out.files.size(); ++k) {
            const FileFields& f = out.files[k].fields;
            ASSERT_LT(f.disk, out.counts.disks);
            if (f.member) {
                // An archive comes before its members, so a link must be lower than the member's
                // own number; this also keeps the lookup below in bounds.
                ASSERT_LT(f.subdir, k);
                EXPECT_EQ(out.files[f.subdir].fields.disk, f.disk);
            } else if (f.subdir != 0) {
                ASSERT_LT(f.subdir, out.counts.subdirs);
                EXPECT_EQ(out.subdirs[f.subdir].disk, f.disk) << o << " " << k;
            }
        }
    }
    // The sum shows that the two outputs together hold as many records as the input.
    EXPECT_EQ(s.out[0].files.size() + s.out[1].files.size(), in.files.size());
}

struct OrderCase {
    const char* name;
    SplitOrder order;
    std::vector<std::string> expected;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class SplitOrders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SplitOrders, SortTheDiskList) {
    // The table has ties on purpose: DISK10 and ALPHA share free space and indexed count, DISK2
    // and BETA the indexed count. In both pairs the table order is the reverse of the name order,
    // so a sort that merely kept ties in place would fail.
    struct D {
        const char* name;
        std::uint32_t free;
        std::uint16_t indexed;
    };
    const D table[] = {
        {"DISK10", 500, 3}, {"DISK2", 100, 9}, {"ALPHA", 500, 3}, {"X7", 900, 1}, {"BETA", 0, 9}};
    std::vector<SplitDisk> disks;
    for (const D& d : table) {
        SplitDisk disk;
        std::string name = d.name;
        name.resize(11, ' ');
        std::memcpy(disk.fields.name, name.c_str(), 12);
        disk.fields.bytes_free = d.free;
        disk.fields.indexed = d.indexed;
        disks.push_back(disk);
    }
    // The sort rearranges these indexes, and the names are then read through them, so the list
    // must start with one index for each of the five disks.
    std::vector<std::uint32_t> order = {0, 1, 2, 3, 4};
    sort_split_order(disks, order, GetParam().order);
    std::vector<std::string> names;
    for (std::uint32_t i : order) {
        std::string n = disks[i].fields.name;
        // The blank padding is cut off so that names compare with the short forms in the cases.
        names.push_back(n.substr(0, n.find(' ')));
    }
    // By name DISK10 comes before DISK2, since '1' is below '2'; by number 2 comes before 10.
    // ALPHA and BETA have no digits, count as 0 and lead the number order, sorted by name.
    EXPECT_EQ(names, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Options, SplitOrders,
    ::testing::Values(
        OrderCase{"volume_name", SplitOrder::name, {"ALPHA", "BETA", "DISK10", "DISK2", "X7"}},
        OrderCase{"free_space", SplitOrder::free_space, {"X7", "ALPHA", "DISK10", "DISK2", "BETA"}},
        OrderCase{"indexed", SplitOrder::indexed, {"BETA", "DISK2", "ALPHA", "DISK10", "X7"}},
        OrderCase{"number", SplitOrder::number, {"ALPHA", "BETA", "DISK2", "X7", "DISK10"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading stops at the first character after the digits, so A12B34 gives 12 and not 1234. Eleven
// nines don't fit in 32 bits, so the result has to be wider.
TEST(Split, VolumeNumberReadsTheDigitsFromTheFirstDigitOn) {
    EXPECT_EQ(volume_number("DISK2      "), 2u);
    EXPECT_EQ(volume_number("A12B34     "), 12u);
    EXPECT_EQ(volume_number("NODIGITS   "), 0u);
    EXPECT_EQ(volume_number("99999999999"), 99999999999u);
}

}  // namespace
}  // namespace dkv
