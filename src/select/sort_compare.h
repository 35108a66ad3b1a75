// The rules that order two files by the key list, shared by compare_files (which reads each key
// through the catalogue) and the sort (which reads rows of keys gathered once). Keys is either's
// view of one file and offers:
//   bool is_id() const;                                 an .ID entry (a record without a name)
//   bool member_of(const Keys& other, std::uint32_t archive) const;
//                                                       a member of archive, other not a member
//   bool on_checked_disk() const;                       the backup analysis's checked disk
//   int compare(int key, const Keys& other) const;      one of the keys sort_name ..
//                                                       sort_archive_extension, ascending
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "select/sort.h"

namespace dkv::sort_rules {

inline int sign_of(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

template <typename T>
int three_way(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// Comments and categories ignore letter case; a file without one sorts first.
inline int text_ignoring_case(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return three_way(!a.empty(), !b.empty());
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::toupper(static_cast<unsigned char>(a[i]));
        const int y = std::toupper(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return three_way(a.size(), b.size());
}

// Files A and B (file indices a and b) by the first key_count keys of sort_keys.
template <typename Keys>
int compare_keys(const Keys& A, const Keys& B, std::uint32_t a, std::uint32_t b, int key_count) {
    int equal_archive_keys = 0;
    for (int k = 0; k < key_count; ++k) {
        const int key = sort_keys.keys[k];
        if (key == sort_name || key == sort_extension || key == sort_archive_name ||
            key == sort_archive_extension) {
            // .ID entries come first whatever the sign.
            const bool a_id = A.is_id(), b_id = B.is_id();
            if (a_id != b_id) return a_id ? -1 : 1;
            if (a_id) continue;
        }
        if ((key == sort_name || key == sort_extension) && equal_archive_keys == 2) {
            // Archive name and extension were equal: the archive file before its own members.
            equal_archive_keys = 3;
            if (B.member_of(A, a)) return -1;
            if (A.member_of(B, b)) return 1;
        }
        if (key == sort_on_checked_disk) {
            const bool a_on = A.on_checked_disk(), b_on = B.on_checked_disk();
            if (a_on) return b_on ? 0 : -1;
            if (b_on) return 1;
            continue;
        }
        if (key < sort_name || key > sort_archive_extension) continue;  // 0 compares nothing
        const int result = A.compare(key, B);
        if (result != 0) return sign_of(result) * sort_keys.signs[k];
        if (key == sort_archive_name || key == sort_archive_extension) ++equal_archive_keys;
    }
    return 0;
}

}  // namespace dkv::sort_rules
