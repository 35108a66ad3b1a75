// The duplicate, unique and backup analyses over the sorted subset.
#include "select/analyses.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalogue.h"
#include "output/channel/channel.h"
#include "select/selection.h"
#include "select/sort.h"
#include "tui/console.h"
#include "tui/prompts.h"
#include "tui/screen.h"

namespace dkv {

namespace {

bool ask(const char* question) {
    show_message(question, msg_quiet | msg_no_wait);
    return ask_yes_no(1) == 1;
}

// Name and extension must match in any case; these two say which further fields count.
struct Likeness {
    bool dates = true;
    bool sizes = true;
};

bool same_file(const FileRecord& a, const FileRecord& b, Likeness like) {
    if (std::strcmp(a.name, b.name) != 0 || std::strcmp(a.extension, b.extension) != 0)
        return false;
    if (like.sizes && a.size != b.size) return false;
    if (like.dates && (a.date != b.date || a.time != b.time)) return false;
    return true;
}

// A view onto the subset itself, so writing through it changes file_subset. The length is held to
// the vector's size in case count is larger.
std::span<std::uint32_t> subset_entries() {
    FileSubset& subset = file_subset;
    return {subset.entries.data(), std::min<std::size_t>(subset.count, subset.entries.size())};
}

// The removal mark: an index no file has.
std::uint32_t removed_mark() { return catalogue.file_count; }

// Compares exactly kDiskNameLength characters, so b must already be padded to that length, as
// find_unbacked does with pad_disk_name. The casts matter because toupper is undefined for
// negative char values.
bool same_name_ignoring_case(const char* a, const std::string& b) {
    for (std::size_t i = 0; i < kDiskNameLength; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int find_disk_ignoring_case(const std::string& name) {
    for (std::uint16_t d = 0; d < catalogue.disk_count; ++d)
        if (same_name_ignoring_case(catalogue.disks[d].name, name)) return d;
    return kNotFound;
}

}  // namespace

int find_duplicates(Analysis mode) {
    Likeness like;
    like.dates = ask("Require matching date and time before files are considered duplicates: ");
    like.sizes = ask("Require matching size before files are considered duplicates: ");
    // Name and extension lead the keys so that files of the same name stand side by side, and each
    // one need only be compared with its two neighbours.
    set_sort_keys({sort_name, sort_extension, sort_date, sort_size, sort_disk, sort_subdir});
    sort_subset(1);

    const std::span<std::uint32_t> entries = subset_entries();
    const std::size_t n = entries.size();
    // Results are collected here first and the entries marked in a second pass: a mark is no valid
    // index into catalogue.files, so marking at once would break the neighbour's comparison.
    std::vector<bool> duplicate(n, false);
    // Neighbours wrap round: the first entry's previous one is the last. A lone file has no
    // copy, so it is unique.
    for (std::size_t i = 0; n > 1 && i < n; ++i) {
        const FileRecord& file = catalogue.files[entries[i]];
        // Adding n before subtracting keeps the unsigned index from going below zero: with n = 5,
        // entry 0 looks back at entry 4.
        const FileRecord& previous = catalogue.files[entries[(i + n - 1) % n]];
        const FileRecord& next = catalogue.files[entries[(i + 1) % n]];
        duplicate[i] = same_file(file, previous, like) || same_file(file, next, like);
    }
    const bool keep_duplicates = mode == Analysis::duplicates;
    for (std::size_t i = 0; i < n; ++i)
        if (duplicate[i] != keep_duplicates) entries[i] = removed_mark();
    return compact_subset() == 0 ? 1 : 0;
}

int find_unbacked() {
    put_prompt("Enter name (no wildcards) of disk to check for backups: ");
    std::optional<std::string> name = getname(int(kDiskNameLength), 1, "");
    if (!name) return 1;
    pad_disk_name(*name);
    const int disk = find_disk_ignoring_case(*name);
    if (disk == kNotFound) {
        show_message("Disk not found in database", 0);
        return 1;
    }
    backup.active = true;
    backup.disk = std::uint16_t(disk);
    if (select_files(false) != 0) return 1;
    // At most one copy is examined for each file below, so the outcome depends on this order:
    // equal names together, then the checked disk and the date within them.
    set_sort_keys({sort_name, sort_extension, sort_on_checked_disk, -sort_date});
    sort_subset(1);

    const std::span<std::uint32_t> entries = subset_entries();
    const std::size_t n = entries.size();
    auto on_checked = [&](std::size_t i) {
        return disk_of(catalogue.files[entries[i]]) == backup.disk;
    };
    // For each entry, the first entry after it that is not on the checked disk (n: none).
    std::vector<std::size_t> next_other(n + 1, n);
    // Filled from the back, each step reusing the answer for the entry after it, so one pass is
    // enough. For entries on checked, checked, other, checked disks the values are 2, 2, 4, 4,
    // where 4 is n and means none.
    for (std::size_t i = n; i-- > 1;) next_other[i - 1] = on_checked(i) ? next_other[i] : i;
    std::vector<bool> removed(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const FileRecord& file = catalogue.files[entries[i]];
        // Files on other disks served only as possible copies and are not listed themselves;
        // entries with an empty name go too.
        if (!on_checked(i) || file.name[0] == '\0') {
            removed[i] = true;
            continue;
        }
        const std::size_t j = next_other[i];
        if (j == n) continue;
        const FileRecord& copy = catalogue.files[entries[j]];
        // The next file on another disk may have a different name, and then this file stays as not
        // backed up. A copy with equal date and time counts as a backup; size is not compared.
        const bool backed_up =
            std::strcmp(copy.name, file.name) == 0 &&
            std::strcmp(copy.extension, file.extension) == 0 &&
            (copy.date > file.date || (copy.date == file.date && copy.time >= file.time));
        removed[i] = backed_up;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (removed[i]) entries[i] = removed_mark();
    return compact_subset() == 0 ? 1 : 0;
}

std::uint32_t compact_subset() {
    FileSubset& subset = file_subset;
    const std::span<std::uint32_t> entries = subset_entries();
    const std::uint32_t mark = removed_mark();
    std::uint32_t kept = 0;
    // Compacting in place works because kept never passes the entry being read: with a mark in the
    // second of three entries, the third moves to index 1 and kept ends at 2.
    for (std::uint32_t entry : entries)
        if (entry != mark) subset.entries[kept++] = entry;
    subset.count = kept;
    std::fill(subset.page_start.begin(), subset.page_start.end(), std::uint8_t(0));
    con_begin_line();
    put_long(std::int32_t(kept), 0, 1);
    scr_puts(" of these match dup/unique/backedup criteria\n", 1);
    // The pause happens here, so callers only turn a count of 0 into their return value of 1.
    if (kept == 0) wait_for_menu_key();
    return kept;
}

std::optional<Analysis> choose_dub() {
    put_prompt("\fD\tuplicate, \fU\tnique or not \fB\tacked up: ");
    switch (get_answer_key(0xFF)) {
        case 'B':
            return Analysis::not_backed_up;
        case 'D':
            return Analysis::duplicates;
        case 'U':
            return Analysis::unique;
        default:
            return std::nullopt;
    }
}

}  // namespace dkv
