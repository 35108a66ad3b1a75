// The sort of the subset. compare_files looks each key up through the catalogue; for the many
// comparisons of a sort the keys of every entry are gathered once into a row, names packed into
// integers and disk and subdirectory names replaced by their rank, so that each comparison gives
// the sign compare_files gives (and so the same order, equal files included) at a fraction of
// the cost.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/index_sort.h"
#include "select/selection.h"
#include "select/sort.h"
#include "tui/console.h"

namespace dkv {

namespace {

struct SortRow {
    std::uint64_t name = 0, archive_name = 0;  // bytes in order, NUL-padded: compared unsigned
    std::uint32_t extension = 0, archive_extension = 0;
    std::uint32_t disk_rank = 0, subdir_rank = 0;  // of the archive (the record itself otherwise)
    std::int32_t disk_number = 0;
    std::uint32_t size = 0;
    std::uint32_t stamp = 0;  // date, then time
    const std::string* comment = nullptr;
    const std::string* category = nullptr;
    std::uint32_t archive = 0;  // a member's archive record
    bool member = false;
    bool on_checked_disk = false;
};

template <std::size_t N>
std::uint64_t packed(const char (&text)[N], std::size_t length) {
    std::uint64_t value = 0;
    bool ended = false;
    for (std::size_t i = 0; i < length; ++i) {
        ended = ended || i >= N || text[i] == '\0';
        value = value << 8 | (ended ? 0u : static_cast<unsigned char>(text[i]));
    }
    return value;
}

// Dense ranks of texts by byte comparison, with the empty text (what a missing entry compares
// as) at index `count`.
std::vector<std::uint32_t> ranks_of(std::size_t count,
                                    const std::function<std::string_view(std::size_t)>& text) {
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

int sign_of(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

template <typename T>
int three_way(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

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

struct RowSort {
    std::vector<SortRow> rows;

    void build(std::span<const std::uint32_t> entries) {
        const Catalogue& c = catalogue;
        const std::vector<std::uint32_t> disk_rank = ranks_of(c.disk_count, [&](std::size_t d) {
            return std::string_view(c.disks[d].name, kDiskNameLength);
        });
        const std::vector<std::uint32_t> subdir_rank = ranks_of(
            c.subdir_count, [&](std::size_t j) { return std::string_view(c.subdirs[j].name); });
        std::vector<std::int32_t> disk_number(c.disk_count);
        for (std::size_t d = 0; d < c.disk_count; ++d)
            disk_number[d] = disk_name_number(std::string_view(c.disks[d].name, kDiskNameLength));
        rows.resize(c.file_count);
        for (std::uint32_t index : entries) {
            if (index >= c.file_count) continue;
            const FileRecord& f = c.files[index];
            const bool member = is_member(f) && f.subdir < c.file_count;
            const FileRecord& owner = member ? c.files[f.subdir] : f;
            SortRow& row = rows[index];
            row.name = packed(f.name, 8);
            row.extension = std::uint32_t(packed(f.extension, 3));
            row.archive_name = packed(owner.name, 8);
            row.archive_extension = std::uint32_t(packed(owner.extension, 3));
            const std::uint16_t disk = disk_of(owner);
            row.disk_rank = disk_rank[std::min<std::size_t>(disk, c.disk_count)];
            row.disk_number = disk < c.disk_count ? disk_number[disk] : 0;
            row.subdir_rank = subdir_rank[std::min<std::size_t>(owner.subdir, c.subdir_count)];
            row.size = f.size;
            row.stamp = std::uint32_t(f.date) << 16 | f.time;
            row.comment = &f.comment;
            row.category = &f.category;
            row.member = is_member(f);
            row.archive = f.subdir;
            row.on_checked_disk = disk == backup.disk;
        }
    }

    // The rules of compare_files, on the rows.
    int compare(std::uint32_t a, std::uint32_t b) const {
        const SortRow& A = rows[a];
        const SortRow& B = rows[b];
        int equal_archive_keys = 0;
        for (int k = 0; k < sort_keys.count; ++k) {
            const int key = sort_keys.keys[k];
            if (key == sort_name || key == sort_extension || key == sort_archive_name ||
                key == sort_archive_extension) {
                const bool a_id = A.name == 0, b_id = B.name == 0;
                if (a_id != b_id) return a_id ? -1 : 1;
                if (a_id) continue;
            }
            if ((key == sort_name || key == sort_extension) && equal_archive_keys == 2) {
                equal_archive_keys = 3;
                if (B.member && !A.member && B.archive == a) return -1;
                if (A.member && !B.member && A.archive == b) return 1;
            }
            int result = 0;
            switch (key) {
                case sort_name:
                    result = three_way(A.name, B.name);
                    break;
                case sort_extension:
                    result = three_way(A.extension, B.extension);
                    break;
                case sort_disk:
                    result = three_way(A.disk_rank, B.disk_rank);
                    break;
                case sort_disk_number:
                    result = three_way(A.disk_number, B.disk_number);
                    break;
                case sort_subdir:
                    result = three_way(A.subdir_rank, B.subdir_rank);
                    break;
                case sort_size:
                    result = three_way(A.size, B.size);
                    break;
                case sort_date:
                    result = three_way(A.stamp, B.stamp);
                    break;
                case sort_category:
                    result = text_ignoring_case(*A.category, *B.category);
                    break;
                case sort_comment:
                    result = text_ignoring_case(*A.comment, *B.comment);
                    break;
                case sort_archive_name:
                    result = three_way(A.archive_name, B.archive_name);
                    break;
                case sort_archive_extension:
                    result = three_way(A.archive_extension, B.archive_extension);
                    break;
                case sort_on_checked_disk:
                    if (A.on_checked_disk) return B.on_checked_disk ? 0 : -1;
                    if (B.on_checked_disk) return 1;
                    continue;
                default:
                    continue;
            }
            if (result != 0) return sign_of(result) * sort_keys.signs[k];
            if (key == sort_archive_name || key == sort_archive_extension) ++equal_archive_keys;
        }
        return 0;
    }
};

}  // namespace

void sort_file_subset() {
    if (sort_keys.count == 0 || sort_keys.keys[0] == sort_unsorted) return;
    put_prompt("Sorting...");
    FileSubset& subset = file_subset;
    const std::uint32_t count = std::min<std::uint32_t>(subset.count, subset.entries.size());
    const std::span<std::uint32_t> entries(subset.entries.data(), count);
    // Entries past the file table (never made by selection) and a short memory are left to
    // compare_files, which gives the same order.
    const bool in_table = std::all_of(entries.begin(), entries.end(),
                                      [](std::uint32_t e) { return e < catalogue.file_count; });
    bool sorted = false;
    if (in_table) {
        try {
            RowSort sort;
            sort.build(entries);
            qsort(entries,
                  [&sort](std::uint32_t a, std::uint32_t b) { return sort.compare(a, b); });
            sorted = true;
        } catch (const std::bad_alloc&) {}
    }
    if (!sorted) qsort(entries, compare_files);
    con_newline(1);
}

}  // namespace dkv
