// Sorting: the key line and its messages, compare_files on hand-built records, and the order the
// sort leaves equal files in (users see it in every listing).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>

#include "catalog/index_sort.h"
#include "select/sort.h"
#include "select/sort_compare.h"
#include "select/sort_packed.h"
#include "select_fixture.h"

namespace dkv::test {
namespace {

using Indices = std::vector<std::uint32_t>;

struct KeyLineCase {
    const char* name;
    const char* keys;           // typed at the key prompt
    std::vector<int> expected;  // the key list afterwards, negative for descending
    const char* message;        // shown before the prompt came back, or ""
};

std::ostream& operator<<(std::ostream& os, const KeyLineCase& c) { return os << c.name; }

class KeyLine : public SelectTest, public ::testing::WithParamInterface<KeyLineCase> {};

std::vector<int> key_list() {
    std::vector<int> out;
    for (int k = 0; k < sort_keys.count; ++k) out.push_back(sort_keys.keys[k] * sort_keys.signs[k]);
    return out;
}

const KeyLineCase key_line_cases[] = {
    {"Descending", "-6<Enter>", {-6}, ""},
    {"TwoKeys", "1,-7<Enter>", {1, -7}, ""},
    {"Blanks", " 2  3 ,4<Enter>", {2, 3, 4}, ""},
    {"EmptyIsUnsorted", "<Enter>", {0}, ""},
    {"ZeroIsUnsorted", "0<Enter>", {0}, ""},
    {"OtherKeyEndsUnsorted", "3<C-r>", {0}, ""},
    {"Duplicate", "1,1<Enter><C-End>5<Enter>", {5}, "Duplicate sort option 1"},
    {"DuplicateIgnoresSign", "1,-1<Enter><C-End>5<Enter>", {5}, "Duplicate sort option 1"},
    {"Illegal12", "12<Enter><C-End>5<Enter>", {5}, "Illegal sort option 12"},
    {"IllegalMinus12", "-12<Enter><C-End>5<Enter>", {5}, "Illegal sort option -12"},
    {"TooMany", "1,2,3,4,5,6,7,8,9,10,11,0,0<Enter><C-End>5<Enter>", {5}, "Too many sort keys"},
    {"NotANumber", "x<Enter> <C-End>5<Enter>", {5}, "Error, bad sort option x"},
};

TEST_P(KeyLine, StoresTheKeysOrAsksAgain) {
    const KeyLineCase& c = GetParam();
    set_sort_keys({9});
    queue_keys(c.keys);
    EXPECT_EQ(sort_subset(0), 0);
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_EQ(exhausted_key_reads(), 0);
    EXPECT_EQ(key_list(), c.expected);
    if (*c.message) {
        EXPECT_TRUE(on_screen(c.message)) << screen_text();
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, KeyLine, ::testing::ValuesIn(key_line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectTest, KeyPromptShowsTheMenuAndEscKeepsTheKeys) {
    settings.sort_keys = "3,1";
    set_sort_keys({-6});
    queue_keys("<Esc>");
    EXPECT_EQ(sort_subset(0), 1);
    EXPECT_EQ(key_list(), (std::vector<int>{-6}));
    EXPECT_TRUE(on_screen("Available sorting options (change sign for decreasing order):"));
    EXPECT_TRUE(on_screen("   4 - disk name as number  10 - archive file name"));
    EXPECT_TRUE(
        on_screen("Enter/edit sort options separated by commas (none for unsorted) or ESC:"));
    EXPECT_TRUE(on_screen("3,1"));  // the configured keys start the line
}

TEST_F(SelectTest, ExtendModeAppendsToThePresetKeys) {
    set_sort_keys({5, -3});
    queue_keys("-7<Enter>");
    EXPECT_EQ(sort_subset(2), 0);
    EXPECT_TRUE(on_screen("5,3,-7"));  // shown without their signs, then the typed line
    EXPECT_EQ(key_list(), (std::vector<int>{5, 3, -7}));
    set_sort_keys({5});
    queue_keys("5<Enter><C-End><Enter>");
    EXPECT_EQ(sort_subset(2), 0);
    EXPECT_TRUE(on_screen("Duplicate sort option 5"));
    EXPECT_EQ(key_list(), (std::vector<int>{5}));
    queue_keys("<C-r>");  // any other key keeps the preset keys
    EXPECT_EQ(sort_subset(2), 0);
    EXPECT_EQ(key_list(), (std::vector<int>{5}));
}

// Records for the comparisons.
class Compare : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        disk("DISK2");
        disk("DISK10");
        disk("DISK100");
        subdir(0, "\\A");
    }
    int cmp(std::initializer_list<int> keys, std::uint32_t a, std::uint32_t b) {
        set_sort_keys(keys);
        return compare_files(a, b);
    }
    Indices sorted(std::initializer_list<int> keys, Indices entries) {
        for (std::size_t i = 0; i < entries.size(); ++i) file_subset.entries[i] = entries[i];
        file_subset.count = std::uint32_t(entries.size());
        set_sort_keys(keys);
        EXPECT_EQ(sort_subset(1), 0);
        return subset();
    }
};

TEST_F(Compare, IdEntriesComeFirstWhateverTheSign) {
    const auto id = id_entry(0, 0);
    const auto a = file("A.TXT", 0, 0);
    for (int key : {1, -1, 2, -2, 10, -10, 11, -11}) {
        EXPECT_LT(cmp({key}, id, a), 0) << key;
        EXPECT_GT(cmp({key}, a, id), 0) << key;
        EXPECT_EQ(cmp({key, 6}, id, id_entry(1, 0)), 0) << key;  // two .ID entries go on
    }
}

TEST_F(Compare, TextKeysAreBytesCommentsAndCategoriesIgnoreCase) {
    const auto upper = file("B.TXT", 0, 0);
    const auto lower = file("a.txt", 0, 0);
    catalogue.files[upper].comment = "Zebra";
    catalogue.files[lower].comment = "apple";
    catalogue.files[upper].category = "beta";
    catalogue.files[lower].category = "ALPHA";
    EXPECT_LT(cmp({1}, upper, lower), 0);  // 'B' before 'a'
    EXPECT_GT(cmp({9}, upper, lower), 0);  // "apple" before "Zebra"
    EXPECT_GT(cmp({8}, upper, lower), 0);
    const auto none = file("C.TXT", 0, 0);
    EXPECT_LT(cmp({8}, none, upper), 0);   // without a category first ascending
    EXPECT_GT(cmp({-8}, none, upper), 0);  // and last descending
    EXPECT_EQ(cmp({8}, none, file("D.TXT", 0, 0)), 0);
}

TEST_F(Compare, DiskNameAsNumberAgainstDiskName) {
    const auto on2 = file("F.TXT", 0, 0), on10 = file("F.TXT", 1, 0), on100 = file("F.TXT", 2, 0);
    EXPECT_EQ(sorted({4}, {on100, on10, on2}), (Indices{on2, on10, on100}));
    EXPECT_EQ(sorted({3}, {on100, on2, on10}), (Indices{on10, on100, on2}));
}

TEST_F(Compare, SizeAndDateUseTheWholeRange) {
    const auto big = file("A", 0, 0, 3000000000u), small = file("B", 0, 0, 100);
    EXPECT_GT(cmp({6}, big, small), 0);  // not the sign of a 32-bit difference
    EXPECT_LT(cmp({-6}, big, small), 0);
    const auto early = file("C", 0, 0, 0, dos_date(1990, 1, 1), 0xBF7D);
    const auto late = file("D", 0, 0, 0, dos_date(1990, 1, 1), 0xBF7E);
    EXPECT_LT(cmp({7}, early, late), 0);  // same date: the time decides
    EXPECT_EQ(sorted({1, -7}, {early, late, big}), (Indices{big, early, late}));
}

TEST_F(Compare, ArchiveKeysPutTheArchiveBeforeItsMembers) {
    const auto zip = file("M.ZIP", 0, 1);
    const auto b = member("B.TXT", zip), z = member("Z.TXT", zip), a = member("A.TXT", zip);
    const auto other = file("N.TXT", 0, 0);
    EXPECT_EQ(sorted({10, 11, 1}, {z, other, a, zip, b}), (Indices{zip, a, b, z, other}));
    // Without key 11 the archive sorts among its members by its own name.
    EXPECT_EQ(sorted({10, 1}, {z, other, a, zip, b}), (Indices{a, b, zip, z, other}));
    // A member takes its archive's disk and subdirectory.
    EXPECT_EQ(cmp({5}, a, zip), 0);
    EXPECT_GT(cmp({5}, a, other), 0);  // "\A" after "Root": '\' is 0x5C, 'R' 0x52
}

TEST_F(Compare, CheckedDiskKeyStopsAtTwoFilesOnIt) {
    backup.disk = 1;
    const auto here = file("A", 1, 0, 5), there = file("A", 0, 0, 1), also = file("A", 1, 0, 9);
    EXPECT_LT(cmp({12, 6}, here, there), 0);
    EXPECT_GT(cmp({-12, 6}, there, here), 0);               // the sign does not apply
    EXPECT_EQ(cmp({12, 6}, here, also), 0);                 // later keys are not consulted
    EXPECT_LT(cmp({12, 6}, there, file("A", 2, 0, 2)), 0);  // neither on it: the next key
}

TEST_F(Compare, FirstKeyChangeTest) {
    const auto a = file("A.TXT", 0, 0), b = file("A.DOC", 0, 0);
    set_sort_keys({1, 2});
    EXPECT_FALSE(first_key_differs(a, b));  // only the first key counts
    EXPECT_FALSE(first_key_differs(kNoEntry, b));
    set_sort_keys({2});
    EXPECT_TRUE(first_key_differs(a, b));
    set_sort_keys({0, 2});
    EXPECT_FALSE(first_key_differs(a, b));
}

// The order of equal entries, worked out by hand through the partition and the insertion pass:
// seven entries with keys 2 1 2 1 2 1 2.
TEST(IndexSort, EqualKeysComeOutInTheOrderOfTheSteps) {
    const int key[] = {2, 1, 2, 1, 2, 1, 2};
    Indices entries = {0, 1, 2, 3, 4, 5, 6};
    qsort(std::span<std::uint32_t>(entries),
          [&](std::uint32_t x, std::uint32_t y) { return key[x] - key[y]; });
    EXPECT_EQ(entries, (Indices{5, 3, 1, 2, 0, 4, 6}));
}

TEST(IndexSort, OneEntryIsNeverCompared) {
    Indices entries = {7};
    int calls = 0;
    qsort(std::span<std::uint32_t>(entries), [&](std::uint32_t, std::uint32_t) {
        ++calls;
        return 0;
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(entries, Indices{7});
}

// The same steps written another way: partitions by recursion, then one insertion pass.
void reference_sort(Indices& e, const std::function<int(std::uint32_t, std::uint32_t)>& cmp) {
    std::function<void(long, long)> part = [&](long lo, long hi) {
        if (hi - lo < 6) return;
        std::swap(e[lo], e[lo + (hi - lo) / 2]);
        const std::uint32_t pivot = e[lo];
        long i = lo + 1, j = hi;
        for (;;) {
            while (i < j && cmp(e[i], pivot) < 0) ++i;
            while (i <= j && cmp(pivot, e[j]) < 0) --j;
            if (!(i < j)) break;
            std::swap(e[i++], e[j--]);
            if (i > j) break;
        }
        std::swap(e[lo], e[j]);
        part(lo, j - 1);
        part(j + 1, hi);
    };
    part(0, long(e.size()) - 1);
    for (std::size_t k = 1; k < e.size(); ++k)
        for (std::size_t m = k; m > 0 && cmp(e[m - 1], e[m]) > 0; --m) std::swap(e[m - 1], e[m]);
}

// Random files with few names, sizes and dates, archives with members, .ID entries, comments
// and categories in both cases, a disk whose number wraps below zero: many equal keys under every
// key. The subset comes out sorted, and its equal files in the order the reference gives with
// compare_files itself; sorting the sorted subset again (already in key order, equal keys side by
// side) gives the reference's order of that input, not the input kept.
TEST_F(SelectTest, SortOfManyEqualKeysFollowsTheReferenceOrder) {
    const char* disks[] = {"D1", "D10", "D2", "X3", "D4000000000"};
    for (const char* name : disks) disk(name);
    for (std::uint16_t d = 0; d < 5; ++d) {
        subdir(d, "\\B");
        subdir(d, "\\A");
    }
    std::mt19937 random(14);
    const char* names[] = {"A", "B", "C", ""};
    const char* texts[] = {"", "abc", "ABC", "b"};
    while (catalogue.file_count < 380) {
        const std::uint16_t on = std::uint16_t(random() % 5);
        const std::uint16_t in = random() % 3 == 0 ? 0 : std::uint16_t(1 + 2 * on + random() % 2);
        const char* name = names[random() % 4];
        const std::uint32_t f =
            *name ? file(std::string(name) + (random() % 2 ? ".TXT" : ".DOC"), on, in,
                         random() % 2 ? random() % 3 : 0xFFFFFFF0u + random() % 3,
                         std::uint16_t(random() % 2), std::uint16_t(random() % 2))
                  : id_entry(on, in);
        catalogue.files[f].comment = texts[random() % 4];
        catalogue.files[f].category = texts[random() % 4];
        if (*name && random() % 4 == 0) {
            std::strcpy(catalogue.files[f].extension, "ZIP");
            for (unsigned m = random() % 4; m > 0; --m)
                member(std::string(names[random() % 3]) + ".C", std::uint16_t(f), random() % 3);
        }
    }
    backup.disk = 1;
    // Lists of plain keys (the packed sort) and lists with text keys, the checked disk, the
    // archive-before-members rule or more than 128 bits (the row sort).
    const std::vector<std::vector<int>> packed_lists = {
        {1, 6},           {-6},    {3},        {-3, 1},        {2},      {-2, -1},
        {4, -5},          {-4, 7}, {5, 2, -7}, {11, -2, 6, 3}, {-10, 6}, {-1, -7, 3},
        {-2, 4, 6, -7, 5}};
    const std::vector<std::vector<int>> row_lists = {
        {10, 11, 1}, {10, 1}, {8, -9, 7}, {12, 1, -7}, {-10, -11, -1, 5}, {9}, {-1, -7, 4}};
    std::vector<std::vector<int>> key_lists = packed_lists;
    key_lists.insert(key_lists.end(), row_lists.begin(), row_lists.end());
    for (const auto& keys : key_lists) {
        std::string name;
        for (int k : keys) name += std::to_string(k) + " ";
        SCOPED_TRACE("keys " + name);
        sort_keys = SortKeyList{};
        for (int k : keys) {
            sort_keys.keys[sort_keys.count] = std::uint16_t(std::abs(k));
            sort_keys.signs[sort_keys.count++] = std::int16_t(k < 0 ? -1 : 1);
        }
        subset_all();
        Indices expected = subset();
        // Packed (key k for entry k, here file k), any two files compare as compare_files does.
        std::vector<PackedKey> packed;
        const bool packs = pack_sort_keys(expected, packed);
        EXPECT_EQ(packs, &keys < &key_lists[packed_lists.size()]);
        for (std::uint32_t a = 0; packs && a < catalogue.file_count; ++a)
            for (std::uint32_t b = 0; b < catalogue.file_count; ++b)
                ASSERT_EQ(compare_packed(packed[a], packed[b]),
                          sort_rules::sign_of(compare_files(a, b)))
                    << a << " against " << b;
        reference_sort(expected, compare_files);
        ASSERT_EQ(sort_subset(1), 0);
        Indices got = subset();
        for (std::size_t i = 1; i < got.size(); ++i)
            ASSERT_LE(compare_files(got[i - 1], got[i]), 0) << "at " << i;
        EXPECT_EQ(got, expected);
        reference_sort(expected, compare_files);
        ASSERT_EQ(sort_subset(1), 0);
        EXPECT_EQ(subset(), expected) << "sorted again";
    }
    // A stable sort would give another order of the equal files.
    set_sort_keys({1, 6});
    Indices stable(catalogue.file_count);
    for (std::uint32_t i = 0; i < stable.size(); ++i) stable[i] = i;
    std::stable_sort(stable.begin(), stable.end(),
                     [](auto x, auto y) { return compare_files(x, y) < 0; });
    subset_all();
    sort_subset(1);
    EXPECT_NE(subset(), stable);
    EXPECT_TRUE(on_screen("Sorting..."));
}

// Forty files of distinct names, sizes and disks: a subset already strictly in key order is what
// the full sort makes of it, and one pair out of order is still sorted whole (keys of every
// width: a name, a size, a disk).
TEST_F(SelectTest, ASubsetInStrictOrderComesOutAsTheFullSortLeavesIt) {
    for (int i = 0; i < 40; ++i) disk("D" + std::to_string(10 + (i * 11) % 40));
    for (int i = 0; i < 40; ++i)
        file("F" + std::to_string(100 + (i * 7) % 40) + ".TXT", std::uint16_t(i), 0,
             std::uint32_t(1000 - i));
    for (const std::vector<int>& keys :
         {std::vector<int>{1}, std::vector<int>{-6}, std::vector<int>{3}}) {
        set_sort_keys({keys[0]});
        subset_all();
        ASSERT_EQ(sort_subset(1), 0);
        Indices in_order = subset();
        Indices expected = in_order;
        reference_sort(expected, compare_files);
        ASSERT_EQ(sort_subset(1), 0);
        EXPECT_EQ(subset(), expected) << keys[0];
        EXPECT_EQ(subset(), in_order) << keys[0];
        std::swap(file_subset.entries[3], file_subset.entries[30]);
        ASSERT_EQ(sort_subset(1), 0);
        EXPECT_EQ(subset(), in_order) << keys[0];
    }
}

}  // namespace
}  // namespace dkv::test
