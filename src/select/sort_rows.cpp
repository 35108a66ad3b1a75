// The sort of the subset. compare_files looks each key up through the catalogue; for the many
// comparisons of a sort the keys are gathered once: packed into one number per file when every
// key is a plain one (sort_packed.h), otherwise into a row per file, names packed into integers
// and disk and subdirectory names replaced by their rank. Either way each comparison gives the
// sign compare_files gives (and so the same order, equal files included) at a fraction of the
// cost.
#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/index_sort.h"
#include "select/selection.h"
#include "select/sort.h"
#include "select/sort_compare.h"
#include "select/sort_packed.h"
#include "tui/console.h"

namespace dkv {

namespace {

using sort_rules::three_way;

struct SortRow {
    std::uint64_t name = 0, archive_name = 0;  // bytes in order, NUL-padded: compared unsigned
    std::uint32_t extension = 0, archive_extension = 0;
    std::uint32_t disk_rank = 0, subdir_rank = 0;  // of the archive (the record itself otherwise)
    std::int32_t disk_number = 0;
    std::uint32_t size = 0;
    std::uint32_t stamp = 0;  // date, then time
    const RecordText* comment = nullptr;
    const RecordText* category = nullptr;
    std::uint32_t archive = 0;  // a member's archive record
    bool member = false;
    bool on_checked_disk = false;
};

// A row as the keys compare_keys reads.
struct RowKeys {
    const SortRow& row;

    bool is_id() const { return row.name == 0; }
    bool member_of(const RowKeys& other, std::uint32_t index) const {
        return row.member && !other.row.member && row.archive == index;
    }
    bool on_checked_disk() const { return row.on_checked_disk; }

    int compare(int key, const RowKeys& other) const {
        const SortRow& A = row;
        const SortRow& B = other.row;
        switch (key) {
            case sort_name:
                return three_way(A.name, B.name);
            case sort_extension:
                return three_way(A.extension, B.extension);
            case sort_disk:
                return three_way(A.disk_rank, B.disk_rank);
            case sort_disk_number:
                return three_way(A.disk_number, B.disk_number);
            case sort_subdir:
                return three_way(A.subdir_rank, B.subdir_rank);
            case sort_size:
                return three_way(A.size, B.size);
            case sort_date:
                return three_way(A.stamp, B.stamp);
            case sort_category:
                return sort_rules::text_ignoring_case(*A.category, *B.category);
            case sort_comment:
                return sort_rules::text_ignoring_case(*A.comment, *B.comment);
            case sort_archive_name:
                return three_way(A.archive_name, B.archive_name);
            case sort_archive_extension:
                return three_way(A.archive_extension, B.archive_extension);
            default:
                return 0;
        }
    }
};

struct RowSort {
    std::vector<SortRow> rows;

    void build(std::span<const std::uint32_t> entries) {
        const Catalogue& c = catalogue;
        const std::vector<std::uint32_t> disk_rank = disk_name_ranks();
        const std::vector<std::uint32_t> subdir_rank = subdir_name_ranks();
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
            row.name = packed_text(f.name, 8);
            row.extension = std::uint32_t(packed_text(f.extension, 3));
            row.archive_name = packed_text(owner.name, 8);
            row.archive_extension = std::uint32_t(packed_text(owner.extension, 3));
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
        return sort_rules::compare_keys(RowKeys{rows[a]}, RowKeys{rows[b]}, a, b, sort_keys.count);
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
    bool sorted = in_table && sort_packed(entries);
    if (in_table && !sorted) {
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
