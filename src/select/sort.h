// Ordering the file subset: the sort-key prompt, the comparison of two files by the key list, and
// the test the listings use to see where the first key changes. The sort itself is the shared
// index sort of catalog/index_sort.h, whose order of equal files users see in every listing.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace dkv {

constexpr int kMaxSortKeys = 12;

enum SortKey : std::uint16_t {
    sort_unsorted = 0,
    sort_name = 1,
    sort_extension = 2,
    sort_disk = 3,
    sort_disk_number = 4,
    sort_subdir = 5,
    sort_size = 6,
    sort_date = 7,
    sort_category = 8,
    sort_comment = 9,
    sort_archive_name = 10,
    sort_archive_extension = 11,
    sort_on_checked_disk = 12,  // internal: the backup analysis's checked disk first
};

// The keys in use; a first key of 0 means unsorted.
struct SortKeyList {
    std::uint16_t count = 0;
    std::uint16_t keys[kMaxSortKeys] = {};
    std::int16_t signs[kMaxSortKeys] = {};  // +1 ascending, -1 descending
};

extern SortKeyList sort_keys;

// No keys (the start of the run).
void reset_sort_keys();

// Puts a fixed key list in place: each number is a key, negative for descending.
void set_sort_keys(std::initializer_list<int> keys);

// Mode 0 asks for the keys (starting from the configured "Sort Keys"), mode 1 sorts by the keys in
// place, mode 2 shows the keys in place and appends the ones typed. Sorts the subset unless the
// first key is 0. 1 when the user cancelled (keys and subset unchanged), else 0.
int sort_subset(int mode);

// Compares two files (file indices) by the current key list: negative when a sorts first, 0 when
// the keys do not separate them, positive otherwise.
int compare_files(std::uint32_t a, std::uint32_t b);

// No previous entry, for first_key_differs.
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

// True when the first key is not 0, there is a previous entry, and the two files differ in the
// first key.
bool first_key_differs(std::uint32_t previous, std::uint32_t current);

}  // namespace dkv
