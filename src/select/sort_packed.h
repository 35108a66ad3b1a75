// The fast path of the subset sort. When every key in the list orders by plain numbers, each
// file's keys are packed once into a 128-bit value whose unsigned order gives, for any two files,
// the sign compare_files gives; the shared index sort then runs on those values, so the order of
// equal files is the one it always leaves, at the cost of an integer comparison.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace dkv {

// A file's packed keys: the fields of the keys side by side, the first key's highest.
struct PackedKey {
    std::uint64_t high = 0, low = 0;
};

// The first `length` bytes of a name or extension, NUL-padded from its first NUL, as a number in
// their byte order.
template <std::size_t N>
std::uint64_t packed_text(const char (&text)[N], std::size_t length) {
    std::uint64_t value = 0;
    bool ended = false;
    for (std::size_t i = 0; i < length; ++i) {
        ended = ended || i >= N || text[i] == '\0';
        value = value << 8 | (ended ? 0u : static_cast<unsigned char>(text[i]));
    }
    return value;
}

inline int compare_packed(const PackedKey& a, const PackedKey& b) {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    return a.low < b.low ? -1 : a.low > b.low ? 1 : 0;
}

// Packs the keys of the entries (file indices below the file count) into keys, one for each
// entry in their order. False, with keys untouched, when the key list holds a key that does not pack: comments, categories,
// the checked disk, name keys after both archive keys (the archive-before-members rule), or more
// than 128 bits in all.
bool pack_sort_keys(std::span<const std::uint32_t> entries, std::vector<PackedKey>& keys);

// Sorts the entries (file indices below the file count) by packed keys; false when the key list
// does not pack, the entries untouched. Entries already in strictly rising order are left as
// they are without the sort: the sort would not move them.
bool sort_packed(std::span<std::uint32_t> entries);

// Dense ranks of the disk names (subdirectory names) in byte order, indexed by disk
// (subdirectory), with the rank of the empty name (what a missing one compares as) at index
// disk_count (subdir_count).
std::vector<std::uint32_t> disk_name_ranks();
std::vector<std::uint32_t> subdir_name_ranks();

}  // namespace dkv
