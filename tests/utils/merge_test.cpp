// The merger's copy in-process: renumbering of the second input, widths, common categories,
// the output variant and the duplicate names.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "parsed_catalogue.h"
#include "support/catalogue_bytes.h"
#include "support/catalogue_generator.h"
#include "utils/merge_stream.h"

namespace dkv {
namespace {

// Merges two catalogues held in strings and reads the result back into records to check it. The
// merge helper opens both inputs, adds up their counts, picks the output variant from the totals
// and runs merge_stream into a string; the Merged it returns carries the outcome, the bytes and
// the duplicate names. The tests then compare positions in the output with positions in the
// inputs, mostly using the hand-built catalogue of second_input, whose record numbers they rely
// on.
struct Merged {
    MergeResult result;
    std::string bytes;
    std::vector<std::string> duplicates;
};

// With write_limit left at npos the output string is not limited; a small value makes the writer
// fail part way. A default MarkedLine means no common category for that input.
Merged merge(const std::string& a, const std::string& b, MarkedLine category_a = {},
             MarkedLine category_b = {}, std::size_t write_limit = std::string::npos) {
    test::OpenedBytes first(a), second(b);
    // The position in this array is the number reported in failed_input: 0 for a, 1 for b.
    MergeSource sources[2] = {{&first.reader, first.counts, category_a},
                              {&second.reader, second.counts, category_b}};
    CatalogueCounts total;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(merged_counts(first.counts, second.counts, total));
    Merged m;
    LineWriter writer = test::string_writer(m.bytes, write_limit);
    // The writer needs its variant at construction, so the totals come from the input headers,
    // before any record is copied.
    CatalogueWriter out(writer, merged_variant(total));
    std::vector<VolumeName> names;
    // The callback runs inside merge_stream and reads the names gathered there so far, so names
    // and m must both outlive the call.
    m.result = merge_stream(sources, out, &names, [&] { m.duplicates = duplicate_names(names); });
    return m;
}

// Two disks, four subdirectory entries, eight files: an archive as file 7 with a member after it.
std::string second_input(bool extended) {
    test::Bytes b;
    b.extended = extended;
    // The member mark is the top bit of the word holding the disk number, 16 bits wide in a
    // standard catalogue and 32 in an extended one.
    std::uint32_t member = extended ? 0x80000000u : 0x8000u;
    // The header must agree with what follows: 2 disks, 4 subdirectories and 9 records, of which
    // GAMES has 4 and WORK 5. Tests address the records by number, 0 to 8, so a new one belongs at
    // the end.
    b.header(2, 4, 9)
        .disk("GAMES", 1457664, 10, 4, 2, 0x5A21, 'N')
        .disk("WORK", 1457664, 20, 5, 1, 0x5A22, 'Y')
        .subdir(0, "Root")
        .subdir(0, "\\A")
        .subdir(0, "\\A\\B")
        .subdir(1, "\\C");
    b.record("", "ID", 0, 0).record("X", "EXE", 0, 1).record("Y", "EXE", 0, 2, "", "mine");
    b.record("Z", "EXE", 0, 0).record("", "ID", 1, 0).record("Q", "DAT", 1, 3, "note", "");
    // M.TXT has disk word 1 | member, 0x8001 in the standard form: disk 1 with the mark set. Its
    // last number, 7, is then the record number of S.ZIP and not a subdirectory.
    b.record("R", "DAT", 1, 0).record("S", "ZIP", 1, 3).record("M", "TXT", 1 | member, 7);
    return b.data;
}

TEST(Merge, SecondInputFollowsTheFirstAndLosesItsRoot) {
    test::GeneratorOptions options;
    options.disks = 3;
    options.files = 40;
    std::string first = test::generate_catalogue(options);
    test::ParsedCatalogue a = test::parse_catalogue(first);
    Merged m = merge(first, second_input(false));
    ASSERT_TRUE(m.result.ok());
    test::ParsedCatalogue out = test::parse_catalogue(m.bytes);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.trailing, 0u);
    EXPECT_EQ(out.kind, MagicKind::standard);
    const std::uint32_t d1 = 3, s1 = a.counts.subdirs, f1 = 40;
    EXPECT_EQ(out.counts.disks, d1 + 2);
    // The output keeps one root, the first input's, so entry j of the second input, for j above 0,
    // moves to s1 + j - 1.
    EXPECT_EQ(out.counts.subdirs, s1 + 4 - 1);
    EXPECT_EQ(out.counts.files, f1 + 9);
    // The first input is copied unchanged.
    for (std::uint32_t k = 0; k < f1; ++k) {
        EXPECT_TRUE(test::same_fields(out.files[k].fields, a.files[k].fields)) << k;
    }
    EXPECT_EQ(out.subdirs[s1].name, "\\A");
    EXPECT_EQ(out.subdirs[s1].disk, d1);
    // Entry 3, \C, belonged to disk 1 of the second input, which is now disk 3 + 1 = 4.
    EXPECT_EQ(out.subdirs[s1 + 2].disk, d1 + 1);
    // Subdirectory 3 of the second input lands in S1 + 2; its archive 7 is file F1 + 7.
    const test::ParsedFile& q = out.files[f1 + 5];
    EXPECT_EQ(q.name(), "Q.DAT");
    EXPECT_EQ(q.fields.disk, d1 + 1);
    EXPECT_EQ(q.fields.subdir, s1 + 2);
    const test::ParsedFile& member = out.files[f1 + 8];
    EXPECT_TRUE(member.fields.member);
    // A member's reference shifts by the number of files, not of subdirectories: 7 becomes 40 + 7
    // = 47.
    EXPECT_EQ(member.fields.subdir, f1 + 7);
    EXPECT_EQ(out.files[f1 + 7].name(), "S.ZIP");
    EXPECT_EQ(out.files[f1 + 3].fields.subdir, 0u);  // the root stays the root
}

TEST(Merge, CommonCategoriesGoOnlyToFilesWithoutOne) {
    // Both inputs are the same catalogue and just the first gets a category, so records k and 9 +
    // k differ by the merge's doing alone.
    Merged m = merge(second_input(false), second_input(false), {true, "first"}, {});
    ASSERT_TRUE(m.result.ok());
    test::ParsedCatalogue out = test::parse_catalogue(m.bytes);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.files[1].category.text, "first");
    EXPECT_EQ(out.files[2].category.text, "mine");  // kept
    EXPECT_EQ(out.files[5].comment.text, "note");
    EXPECT_FALSE(out.files[9 + 1].category.present);  // the second input has none to give
    EXPECT_EQ(out.files[9 + 2].category.text, "mine");
}

TEST(Merge, WidthsConvertAndTheMemberBitMoves) {
    // Two extended inputs whose totals fit: a standard output.
    Merged down = merge(second_input(true), second_input(true));
    ASSERT_TRUE(down.result.ok());
    test::ParsedCatalogue out = test::parse_catalogue(down.bytes);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.kind, MagicKind::standard);
    EXPECT_TRUE(out.files[8].fields.member);
    EXPECT_EQ(out.files[8].fields.disk, 1u);
    // Record 17 is M.TXT of the second input, 9 + 8. Its disk 1 becomes 2 + 1 = 3, and the mark
    // has to move from bit 31 to bit 15 without disturbing that number.
    EXPECT_TRUE(out.files[17].fields.member);
    EXPECT_EQ(out.files[17].fields.disk, 3u);
    EXPECT_EQ(out.files[17].fields.subdir, 9u + 7u);
    EXPECT_EQ(out.disks[1].files, 5u);
    // The same merge written extended reads back to the same records.
    test::ParsedCatalogue standard =
        test::parse_catalogue(merge(second_input(false), second_input(false)).bytes);
    // These inputs are standard already, so no width changes on the way; narrowing the extended
    // pair must give the same records.
    ASSERT_TRUE(standard.ok);
    // Fatal on a mismatch, because the loop indexes both lists with the same k.
    ASSERT_EQ(standard.files.size(), out.files.size());
    for (std::size_t k = 0; k < out.files.size(); ++k) {
        EXPECT_TRUE(test::same_fields(standard.files[k].fields, out.files[k].fields)) << k;
    }
}

struct VariantCase {
    const char* name;
    CatalogueCounts first, second;
    CatalogueVariant expected;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class MergeVariant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(MergeVariant, TotalsDecideTheOutput) {
    CatalogueCounts total;
    ASSERT_TRUE(merged_counts(GetParam().first, GetParam().second, total));
    EXPECT_EQ(merged_variant(total), GetParam().expected);
}

// The cases sit on both sides of the limit: 8000 + 8383 = 16383 files stay standard, as do 8192 +
// 8192 - 1 = 16383 subdirectories, while 8193 + 8192 - 1 = 16384 subdirectories or 8192 + 8192 =
// 16384 disks need extended. The lambda turns name into the test's name, so names must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Totals, MergeVariant,
    ::testing::Values(
        VariantCase{
            "files_8000_and_8383", {10, 5, 8000}, {10, 5, 8383}, CatalogueVariant::standard},
        VariantCase{"files_10000_each", {10, 5, 10000}, {10, 5, 10000}, CatalogueVariant::extended},
        VariantCase{
            "subdirs_one_root_less", {1, 8192, 0}, {1, 8192, 0}, CatalogueVariant::standard},
        VariantCase{"subdirs_over", {1, 8193, 0}, {1, 8192, 0}, CatalogueVariant::extended},
        VariantCase{"disks_over", {8192, 1, 0}, {8192, 1, 0}, CatalogueVariant::extended}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Merge, TotalsBeyond32BitsAreRefused) {
    CatalogueCounts total;
    // 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass for a tiny catalogue.
    EXPECT_FALSE(merged_counts({1, 1, 0xFFFFFFF0u}, {1, 1, 0x20}, total));
}

TEST(Merge, DuplicateVolumeNamesAreReportedOnceEach) {
    std::string twice = second_input(false);
    Merged m = merge(twice, twice);
    ASSERT_TRUE(m.result.ok());
    // Volume names are padded with spaces to 11 characters, and they are reported with the
    // padding.
    EXPECT_EQ(m.duplicates, (std::vector<std::string>{"GAMES      ", "WORK       "}));
    test::ParsedCatalogue out = test::parse_catalogue(m.bytes);
    EXPECT_EQ(out.counts.disks, 4u);  // both copies stay
    std::vector<VolumeName> names;
    for (const char* n : {"B", "A", "B", "C", "B", "A"}) {
        VolumeName v{};
        std::strcpy(v.data(), n);
        names.push_back(v);
    }
    // B occurs three times, A twice and C once: each repeated name comes back once, in name order
    // and not in order of appearance.
    EXPECT_EQ(duplicate_names(names), (std::vector<std::string>{"A", "B"}));
}

TEST(Merge, FailuresNameTheirSide) {
    std::string whole = second_input(false);
    // Losing 3 bytes damages the last record while the header stays whole, so the failure appears
    // during the copy, not at opening.
    Merged cut_second = merge(whole, whole.substr(0, whole.size() - 3));
    EXPECT_EQ(cut_second.result.failed_input, 1);
    Merged cut_first = merge(whole.substr(0, whole.size() - 3), whole);
    EXPECT_EQ(cut_first.result.failed_input, 0);
    Merged full = merge(whole, whole, {}, {}, 100);
    EXPECT_TRUE(full.result.write_failed);
}

}  // namespace
}  // namespace dkv
