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

namespace {

// The key list's fields and the name ranks they read, ready to pack any file's keys.
class KeyPacker {
public:
    // False when the key list does not pack.
    bool prepare() {
        bool uses_disk = false, uses_subdir = false;
        if (!fields_of_keys(fields_, uses_disk, uses_subdir)) return false;
        if (uses_disk) disk_rank_ = disk_name_ranks();
        if (uses_subdir) subdir_rank_ = subdir_name_ranks();
        for (const Field& field : fields_) bits_ += field.total();
        return true;
    }

    // The packed keys use this many low bits: at most 128.
    int bits() const { return bits_; }

    PackedKey key_of(std::uint32_t index) const {
        const Catalogue& c = catalogue;
        const FileRecord& f = c.files[index];
        // A member's disk, subdirectory and archive keys are those of its archive.
        const FileRecord& owner = is_member(f) && f.subdir < c.file_count ? c.files[f.subdir] : f;
        const std::uint16_t disk = disk_of(owner);
        const bool id = f.name[0] == '\0';
        BitWriter out;
        for (const Field& field : fields_) {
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
                    value = disk_rank_[std::min<std::size_t>(disk, c.disk_count)];
                    break;
                case sort_disk_number:
                    value = disk < c.disk_count ? std::uint32_t(disk_name_number(std::string_view(
                                                      c.disks[disk].name, kDiskNameLength))) ^
                                                      0x80000000u
                                                : 0x80000000u;
                    break;
                case sort_subdir:
                    value = subdir_rank_[std::min<std::size_t>(owner.subdir, c.subdir_count)];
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
        return out.key;
    }

private:
    std::vector<Field> fields_;
    std::vector<std::uint32_t> disk_rank_, subdir_rank_;
    int bits_ = 0;
};

}  // namespace

bool pack_sort_keys(std::span<const std::uint32_t> entries, std::vector<PackedKey>& keys) {
    KeyPacker packer;
    if (!packer.prepare()) return false;
    keys.clear();
    keys.reserve(entries.size());
    for (std::uint32_t index : entries) keys.push_back(packer.key_of(index));
    return true;
}

namespace {

// The sort on entries that carry their key beside them (no look-up for each comparison): the same
// steps on the same signs, so the same order. Keys that leave room for a file index (below 2^16,
// as file counts are) share one word with it, the key above; wider ones stand beside it.
constexpr int kIndexBits = 16;

template <class Word>
void sort_in_words(std::span<std::uint32_t> entries, const KeyPacker& packer) {
    std::vector<Word> words;
    words.reserve(entries.size());
    bool rising = true;
    for (std::uint32_t index : entries) {
        const Word word = Word(packer.key_of(index).low) << kIndexBits | index;
        // Packed keys order totally: rising keys all along are the order the sort would keep.
        rising = rising && (words.empty() || words.back() >> kIndexBits < word >> kIndexBits);
        words.push_back(word);
    }
    if (rising) return;
    qsort_entries(std::span<Word>(words), [](Word a, Word b) {
        a >>= kIndexBits;
        b >>= kIndexBits;
        return a < b ? -1 : a > b ? 1 : 0;
    });
    for (std::size_t k = 0; k < entries.size(); ++k)
        entries[k] = std::uint32_t(words[k] & ((Word(1) << kIndexBits) - 1));
}

struct Keyed {
    PackedKey key;
    std::uint32_t entry;
};

void sort_keyed(std::span<std::uint32_t> entries, const KeyPacker& packer) {
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    bool rising = true;
    for (std::uint32_t index : entries) {
        const Keyed item{packer.key_of(index), index};
        rising = rising && (keyed.empty() || compare_packed(keyed.back().key, item.key) < 0);
        keyed.push_back(item);
    }
    if (rising) return;
    qsort_entries(std::span<Keyed>(keyed),
                  [](const Keyed& a, const Keyed& b) { return compare_packed(a.key, b.key); });
    for (std::size_t k = 0; k < entries.size(); ++k) entries[k] = keyed[k].entry;
}

}  // namespace

bool sort_packed(std::span<std::uint32_t> entries) {
    try {
        KeyPacker packer;
        if (!packer.prepare()) return false;
        const bool indices_fit = std::all_of(entries.begin(), entries.end(), [](std::uint32_t e) {
            return e < (std::uint32_t(1) << kIndexBits);
        });
        if (indices_fit && packer.bits() <= 32 - kIndexBits)
            sort_in_words<std::uint32_t>(entries, packer);
        else if (indices_fit && packer.bits() <= 64 - kIndexBits)
            sort_in_words<std::uint64_t>(entries, packer);
        else
            sort_keyed(entries, packer);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace dkv
