// The subset sort on packed keys. Each key becomes a field whose unsigned order is the key's
// order: names and extensions as their bytes (NUL-padded) behind a bit that puts .ID entries
// first whatever the sign, disk and subdirectory names as their rank, numbers as they are (the
// disk number moved to unsigned), a descending field inverted. Fields stand in key order, the
// first highest, so the first key that differs decides, as in compare_files.
#include "select/sort_packed.h"

#include <algorithm>
#include <bit>
#include <new>
#include <string>
#include <type_traits>

#include "catalog/catalogue.h"
#include "catalog/index_sort.h"
#include "select/selection.h"
#include "select/sort.h"

namespace dkv {

namespace {

std::vector<std::uint32_t> dense_ranks(std::size_t count, auto text) {
    std::vector<std::uint32_t> order(count + 1);
    for (std::uint32_t i = 0; i <= count; ++i) order[i] = i;
    auto at = [&](std::uint32_t i) { return i == count ? std::string_view() : text(i); };
    std::sort(order.begin(), order.end(), [&](auto x, auto y) { return at(x) < at(y); });
    std::vector<std::uint32_t> rank(count + 1);
    std::uint32_t r = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && at(order[k - 1]) != at(order[k])) ++r;
        rank[order[k]] = r;
    }
    return rank;
}

// Bits appended at the low end, the earlier ones moving up.
struct BitWriter {
    PackedKey key;
    void append(int width, std::uint64_t value) {
        if (width == 0) return;
        if (width == 64) {
            key.high = key.low;
            key.low = value;
            return;
        }
        key.high = key.high << width | key.low >> (64 - width);
        key.low = key.low << width | value;
    }
};

// One key's field: its width and, for a file, its value.
struct Field {
    int key = 0;
    int sign = 0;
    bool id_first = false;  // the .ID bit in front of the value
    int width = 0;          // of the value
    int total() const { return width + (id_first ? 1 : 0); }
};

std::uint64_t low_bits(int width) { return width >= 64 ? ~0ull : (1ull << width) - 1; }

// The fields of the key list; false when it does not pack.
bool fields_of_keys(std::vector<Field>& fields, bool& uses_disk, bool& uses_subdir) {
    int archive_keys = 0, bits = 0;
    for (int k = 0; k < sort_keys.count && k < kMaxSortKeys; ++k) {
        Field f{sort_keys.keys[k], sort_keys.signs[k] < 0 ? -1 : sort_keys.signs[k] > 0 ? 1 : 0};
        switch (f.key) {
            case sort_name:
            case sort_extension:
                if (archive_keys >= 2) return false;  // the archive before its members
                [[fallthrough]];
            case sort_archive_name:
            case sort_archive_extension:
                f.id_first = true;
                f.width = f.key == sort_name || f.key == sort_archive_name ? 64 : 24;
                if (f.key >= sort_archive_name) ++archive_keys;
                break;
            case sort_disk:
                uses_disk = true;
                f.width = std::bit_width(unsigned(catalogue.disk_count));
                break;
            case sort_subdir:
                uses_subdir = true;
                f.width = std::bit_width(unsigned(catalogue.subdir_count));
                break;
            case sort_disk_number:
            case sort_size:
            case sort_date:
                f.width = 32;
                break;
            case sort_category:
            case sort_comment:
            case sort_on_checked_disk:
                return false;
            default:
                continue;  // compares nothing
        }
        if (f.sign == 0) f.width = 0;
        bits += f.total();
        if (bits > 128) return false;
        fields.push_back(f);
    }
    return true;
}

}  // namespace

std::vector<std::uint32_t> disk_name_ranks() {
    const Catalogue& c = catalogue;
    return dense_ranks(c.disk_count, [&](std::size_t d) {
        return std::string_view(c.disks[d].name, kDiskNameLength);
    });
}

std::vector<std::uint32_t> subdir_name_ranks() {
    const Catalogue& c = catalogue;
    return dense_ranks(c.subdir_count,
                       [&](std::size_t j) { return std::string_view(c.subdirs[j].name); });
}

bool pack_sort_keys(std::span<const std::uint32_t> entries, std::vector<PackedKey>& keys) {
    std::vector<Field> fields;
    bool uses_disk = false, uses_subdir = false;
    if (!fields_of_keys(fields, uses_disk, uses_subdir)) return false;
    const Catalogue& c = catalogue;
    const std::vector<std::uint32_t> disk_rank =
        uses_disk ? disk_name_ranks() : std::vector<std::uint32_t>{};
    const std::vector<std::uint32_t> subdir_rank =
        uses_subdir ? subdir_name_ranks() : std::vector<std::uint32_t>{};
    keys.clear();
    keys.reserve(entries.size());
    for (std::uint32_t index : entries) {
        const FileRecord& f = c.files[index];
        // A member's disk, subdirectory and archive keys are those of its archive.
        const FileRecord& owner = is_member(f) && f.subdir < c.file_count ? c.files[f.subdir] : f;
        const std::uint16_t disk = disk_of(owner);
        const bool id = f.name[0] == '\0';
        BitWriter out;
        for (const Field& field : fields) {
            std::uint64_t value = 0;
            switch (field.key) {
                case sort_name:
                    value = packed_text(f.name, 8);
                    break;
                case sort_extension:
                    value = packed_text(f.extension, 3);
                    break;
                case sort_archive_name:
                    value = packed_text(owner.name, 8);
                    break;
                case sort_archive_extension:
                    value = packed_text(owner.extension, 3);
                    break;
                case sort_disk:
                    value = disk_rank[std::min<std::size_t>(disk, c.disk_count)];
                    break;
                case sort_disk_number:
                    value = disk < c.disk_count ? std::uint32_t(disk_name_number(std::string_view(
                                                      c.disks[disk].name, kDiskNameLength))) ^
                                                      0x80000000u
                                                : 0x80000000u;
                    break;
                case sort_subdir:
                    value = subdir_rank[std::min<std::size_t>(owner.subdir, c.subdir_count)];
                    break;
                case sort_size:
                    value = f.size;
                    break;
                case sort_date:
                    value = std::uint64_t(f.date) << 16 | f.time;
                    break;
            }
            if (field.sign < 0) value = ~value & low_bits(field.width);
            if (field.id_first) {
                // Two .ID entries are equal on the key.
                out.append(1, id ? 0 : 1);
                if (id) value = 0;
            }
            out.append(field.width, field.width == 0 ? 0 : value);
        }
        keys.push_back(out.key);
    }
    return true;
}

namespace {

// The sort on entries that carry their key beside them (no look-up for each comparison): the same
// steps on the same signs, so the same order. Key is PackedKey, or its low word when every key
// fits in 64 bits.
template <class Key>
struct Keyed {
    Key key;
    std::uint32_t entry;
};

int compare_keys(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }
int compare_keys(const PackedKey& a, const PackedKey& b) { return compare_packed(a, b); }

template <class Key>
void sort_keyed(std::span<std::uint32_t> entries, const std::vector<PackedKey>& keys) {
    std::vector<Keyed<Key>> keyed(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const PackedKey& key = keys[k];
        if constexpr (std::is_same_v<Key, PackedKey>)
            keyed[k] = {key, entries[k]};
        else
            keyed[k] = {key.low, entries[k]};
    }
    qsort_entries(std::span<Keyed<Key>>(keyed), [](const Keyed<Key>& a, const Keyed<Key>& b) {
        return compare_keys(a.key, b.key);
    });
    for (std::size_t k = 0; k < entries.size(); ++k) entries[k] = keyed[k].entry;
}

}  // namespace

bool sort_packed(std::span<std::uint32_t> entries) {
    std::vector<PackedKey> keys;
    try {
        if (!pack_sort_keys(entries, keys)) return false;
        // Packed keys order totally: rising pairs all along are the sorted order the sort would
        // keep.
        bool rising = true, narrow = true;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            narrow = narrow && keys[k].high == 0;
            rising = rising && (k == 0 || compare_packed(keys[k - 1], keys[k]) < 0);
        }
        if (rising) return true;
        if (narrow)
            sort_keyed<std::uint64_t>(entries, keys);
        else
            sort_keyed<PackedKey>(entries, keys);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace dkv
