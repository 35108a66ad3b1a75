// The comparison of two files by the key list, and the sort of the subset.
#include "select/sort.h"

#include <cstring>
#include <string_view>

#include "catalog/catalogue.h"
#include "select/selection.h"
#include "select/sort_compare.h"

namespace dkv {

// compare_keys reads this list directly, so it must not change while a sort is running.
SortKeyList sort_keys;

void reset_sort_keys() { sort_keys = SortKeyList{}; }

// The sign of each number becomes the direction: {-6, 1} stores keys 6 and 1 with signs -1 and 1,
// size descending and then name. Numbers beyond kMaxSortKeys are dropped.
void set_sort_keys(std::initializer_list<int> keys) {
    sort_keys = SortKeyList{};
    for (int key : keys) {
        if (sort_keys.count == kMaxSortKeys) break;
        sort_keys.keys[sort_keys.count] = std::uint16_t(key < 0 ? -key : key);
        sort_keys.signs[sort_keys.count] = std::int16_t(key < 0 ? -1 : 1);
        ++sort_keys.count;
    }
}

namespace {

using sort_rules::three_way;

// Characters compare as unsigned bytes, so those from 0x80 up sort after the ASCII letters.
int bytes(std::string_view a, std::string_view b) { return sort_rules::sign_of(a.compare(b)); }

// In a member, subdir holds the file index of its archive, not a subdirectory number. An index out
// of range falls back to the record itself.
const FileRecord& archive_of(const FileRecord& file) {
    if (is_member(file) && file.subdir < catalogue.file_count) return catalogue.files[file.subdir];
    return file;
}

// The view spans the whole fixed-length field, so padding takes part in the comparison. A disk
// number out of range gives an empty name, which sorts first.
std::string_view disk_name(const FileRecord& file) {
    const std::uint16_t disk = disk_of(file);
    if (disk >= catalogue.disk_count) return {};
    return std::string_view(catalogue.disks[disk].name, kDiskNameLength);
}

std::string_view subdir_name(const FileRecord& file) {
    if (file.subdir >= catalogue.subdir_count) return {};
    return catalogue.subdirs[file.subdir].name;
}

// A file's keys as the catalogue holds them; a member's disk, subdirectory and archive keys are
// those of its archive.
struct RecordKeys {
    const FileRecord& file;
    const FileRecord& archive;

    bool is_id() const { return file.name[0] == '\0'; }
    // The index is the file number of other, the value a member's subdir has when other is its
    // archive.
    bool member_of(const RecordKeys& other, std::uint32_t index) const {
        return is_member(file) && !is_member(other.file) && file.subdir == index;
    }
    bool on_checked_disk() const { return disk_of(archive) == backup.disk; }

    // The result is in ascending order; compare_keys applies the key's sign afterwards and handles
    // sort_on_checked_disk itself before it gets here.
    int compare(int key, const RecordKeys& other) const {
        const FileRecord& A = file;
        const FileRecord& B = other.file;
        const FileRecord& A2 = archive;
        const FileRecord& B2 = other.archive;
        switch (key) {
            case sort_name:
                return bytes(A.name, B.name);
            case sort_extension:
                return bytes(A.extension, B.extension);
            case sort_disk:
                return bytes(disk_name(A2), disk_name(B2));
            case sort_disk_number:
                return three_way(disk_name_number(disk_name(A2)), disk_name_number(disk_name(B2)));
            case sort_subdir:
                return bytes(subdir_name(A2), subdir_name(B2));
            case sort_size:
                return three_way(A.size, B.size);
            case sort_date:
                // The time decides only between equal dates, and a descending sign reverses both
                // together.
                return A.date != B.date ? three_way(A.date, B.date) : three_way(A.time, B.time);
            case sort_category:
                return sort_rules::text_ignoring_case(A.category, B.category);
            case sort_comment:
                return sort_rules::text_ignoring_case(A.comment, B.comment);
            case sort_archive_name:
                return bytes(A2.name, B2.name);
            case sort_archive_extension:
                return bytes(A2.extension, B2.extension);
            default:
                return 0;
        }
    }
};

int compare_by(std::uint32_t a, std::uint32_t b, int key_count) {
    // An index outside the catalogue has no record to read, so the numbers themselves give the
    // order, whatever the keys and signs.
    if (a >= catalogue.file_count || b >= catalogue.file_count) return three_way(a, b);
    const FileRecord& A = catalogue.files[a];
    const FileRecord& B = catalogue.files[b];
    return sort_rules::compare_keys(RecordKeys{A, archive_of(A)}, RecordKeys{B, archive_of(B)}, a,
                                    b, key_count);
}

}  // namespace

int compare_files(std::uint32_t a, std::uint32_t b) { return compare_by(a, b, sort_keys.count); }

// Limiting the comparison to one key makes files that differ only in later keys count as the same
// group. The sign has no effect, since just a nonzero result matters.
bool first_key_differs(std::uint32_t previous, std::uint32_t current) {
    if (sort_keys.count == 0 || sort_keys.keys[0] == sort_unsorted || previous == kNoEntry)
        return false;
    // Tested here because compare_by would otherwise compare the bare indices and report a
    // difference.
    if (previous >= catalogue.file_count || current >= catalogue.file_count) return false;
    return compare_by(previous, current, 1) != 0;
}

}  // namespace dkv
