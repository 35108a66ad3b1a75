// The comparison of two files by the key list, and the sort of the subset.
#include "select/sort.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "catalog/catalogue.h"
#include "select/selection.h"

namespace dkv {

SortKeyList sort_keys;

void reset_sort_keys() { sort_keys = SortKeyList{}; }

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

int sign_of(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

template <typename T>
int three_way(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

int bytes(std::string_view a, std::string_view b) { return sign_of(a.compare(b)); }

// Comments and categories ignore letter case; a file without one sorts first.
int text_ignoring_case(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return three_way(!a.empty(), !b.empty());
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::toupper(static_cast<unsigned char>(a[i]));
        const int y = std::toupper(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return three_way(a.size(), b.size());
}

const FileRecord& archive_of(const FileRecord& file) {
    if (is_member(file) && file.subdir < catalogue.file_count) return catalogue.files[file.subdir];
    return file;
}

std::string_view disk_name(const FileRecord& file) {
    const std::uint16_t disk = disk_of(file);
    if (disk >= catalogue.disk_count) return {};
    return std::string_view(catalogue.disks[disk].name, kDiskNameLength);
}

std::string_view subdir_name(const FileRecord& file) {
    if (file.subdir >= catalogue.subdir_count) return {};
    return catalogue.subdirs[file.subdir].name;
}

bool on_checked_disk(const FileRecord& file) { return disk_of(file) == backup.disk; }

// Whether the member record lies in the archive record at index archive.
bool member_of(const FileRecord& member, const FileRecord& other, std::uint32_t archive) {
    return is_member(member) && !is_member(other) && member.subdir == archive;
}

int compare_by(std::uint32_t a, std::uint32_t b, int key_count) {
    if (a >= catalogue.file_count || b >= catalogue.file_count) return three_way(a, b);
    const FileRecord& A = catalogue.files[a];
    const FileRecord& B = catalogue.files[b];
    const FileRecord& A2 = archive_of(A);
    const FileRecord& B2 = archive_of(B);
    int equal_archive_keys = 0;
    for (int k = 0; k < key_count; ++k) {
        const int key = sort_keys.keys[k];
        if (key == sort_name || key == sort_extension || key == sort_archive_name ||
            key == sort_archive_extension) {
            // .ID entries come first whatever the sign.
            const bool a_id = A.name[0] == '\0', b_id = B.name[0] == '\0';
            if (a_id != b_id) return a_id ? -1 : 1;
            if (a_id) continue;
        }
        if ((key == sort_name || key == sort_extension) && equal_archive_keys == 2) {
            // Archive name and extension were equal: the archive file before its own members.
            equal_archive_keys = 3;
            if (member_of(B, A, a)) return -1;
            if (member_of(A, B, b)) return 1;
        }
        int result = 0;
        switch (key) {
            case sort_name:
                result = bytes(A.name, B.name);
                break;
            case sort_extension:
                result = bytes(A.extension, B.extension);
                break;
            case sort_disk:
                result = bytes(disk_name(A2), disk_name(B2));
                break;
            case sort_disk_number:
                result =
                    three_way(disk_name_number(disk_name(A2)), disk_name_number(disk_name(B2)));
                break;
            case sort_subdir:
                result = bytes(subdir_name(A2), subdir_name(B2));
                break;
            case sort_size:
                result = three_way(A.size, B.size);
                break;
            case sort_date:
                result = A.date != B.date ? three_way(A.date, B.date) : three_way(A.time, B.time);
                break;
            case sort_category:
                result = text_ignoring_case(A.category, B.category);
                break;
            case sort_comment:
                result = text_ignoring_case(A.comment, B.comment);
                break;
            case sort_archive_name:
                result = bytes(A2.name, B2.name);
                break;
            case sort_archive_extension:
                result = bytes(A2.extension, B2.extension);
                break;
            case sort_on_checked_disk: {
                const bool a_on = on_checked_disk(A2), b_on = on_checked_disk(B2);
                if (a_on) return b_on ? 0 : -1;
                if (b_on) return 1;
                continue;
            }
            default:
                continue;  // 0 compares nothing
        }
        if (result != 0) return result * sort_keys.signs[k];
        if (key == sort_archive_name || key == sort_archive_extension) ++equal_archive_keys;
    }
    return 0;
}

}  // namespace

int compare_files(std::uint32_t a, std::uint32_t b) { return compare_by(a, b, sort_keys.count); }

bool first_key_differs(std::uint32_t previous, std::uint32_t current) {
    if (sort_keys.count == 0 || sort_keys.keys[0] == sort_unsorted || previous == kNoEntry)
        return false;
    if (previous >= catalogue.file_count || current >= catalogue.file_count) return false;
    return compare_by(previous, current, 1) != 0;
}

}  // namespace dkv
