// Recognising a disk seen before and carrying its comments over to the new index of it.
#include <new>

#include "catalog/catalogue.h"
#include "indexing/diskadd.h"
#include "indexing/wildcard.h"
#include "platform/dos_names.h"

namespace dkv {

namespace {

bool is_id_entry(const FileRecord& r) {
    return !is_member(r) && r.name[0] == '\0' && std::string_view(r.extension) == "ID";
}

// The directory a record lies in: a member lies where its archive does. A reference out of the
// tables (a damaged catalogue file) counts as the root rather than reading past them.
uint16_t directory_of(const FileRecord& r) {
    // For an ordinary record `subdir` indexes the subdirectory table; for a member it indexes the
    // archive's record in the file table.
    if (!is_member(r)) return r.subdir;
    return r.subdir < catalogue.file_count ? catalogue.files[r.subdir].subdir : 0;
}

std::string_view directory_name(uint16_t subdir) {
    return catalogue.subdirs[subdir < catalogue.subdir_count ? subdir : 0].name;
}

const FileRecord& archive_of(const FileRecord& member) {
    return catalogue.files[member.subdir < catalogue.file_count ? member.subdir : 0];
}

// Directories are compared by name because the old and new index of a disk have separate
// subdirectory entries with different numbers. Two members must also share the archive's name and
// extension. When only one side is a member, as with README.TXT once loose and now packed, size
// and date must agree as well.
bool same_file(const FileRecord& old_rec, const FileRecord& new_rec) {
    if (std::string_view(old_rec.name) != new_rec.name ||
        std::string_view(old_rec.extension) != new_rec.extension) {
        return false;
    }
    if (directory_name(directory_of(old_rec)) != directory_name(directory_of(new_rec)))
        return false;
    const bool old_member = is_member(old_rec), new_member = is_member(new_rec);
    if (old_member && new_member) {
        const FileRecord& a = archive_of(old_rec);
        const FileRecord& b = archive_of(new_rec);
        return std::string_view(a.name) == b.name && std::string_view(a.extension) == b.extension;
    }
    if (old_member != new_member)
        return old_rec.size == new_rec.size && old_rec.date == new_rec.date;
    return true;
}

}  // namespace

const char* replace_question(int old_disk, uint16_t label_date, uint16_t label_time) {
    bool available = catalogue.file_count > 0;
    const FileRecord* root = nullptr;
    if (available) {
        root = &catalogue.files[first_file_of_disk(static_cast<uint16_t>(old_disk))];
        // The lookup result is trusted only if that record really belongs to the disk, which
        // covers a disk without records.
        available = disk_of(*root) == old_disk;
    }
    // `root` is null only when `available` is false, so that test must stay first. A manually
    // named disk has a zero label date and therefore gets this wording.
    if (!available || root->date == 0 || label_date == 0 || is_member(*root) ||
        root->name[0] != '\0') {
        return "This volume is already in the database (date not available), replace it? ";
    }
    if (root->time == label_time && root->date == label_date) {
        return "This looks like a previously cataloged disk, re-index? ";
    }
    return "This volume name is already in the database, but judging by the\n"
           "volume date, this appears to be a different disk, index anyway? ";
}

// Must run while the old disk's records are still in place, and expects the new ones to form the
// tail of the table. Where several old records match one new record, the first non-empty comment
// stays but the last non-empty category wins. On false, the copies made so far remain.
bool carry_comments(int old_disk, uint16_t first_new) {
    try {
        for (uint16_t o = 0; o < first_new; ++o) {
            const FileRecord& old_rec = catalogue.files[o];
            if (disk_of(old_rec) != old_disk) continue;
            if (old_rec.comment.empty() && old_rec.category.empty()) continue;
            for (uint16_t n = first_new; n < catalogue.file_count; ++n) {
                FileRecord& new_rec = catalogue.files[n];
                if (!same_file(old_rec, new_rec)) continue;
                if (new_rec.comment.empty() && !old_rec.comment.empty())
                    new_rec.comment = old_rec.comment;
                if (!old_rec.category.empty()) new_rec.category = old_rec.category;
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A match in any directory counts, not just one in the root.
char bootable_flag(uint16_t first_new) {
    for (uint16_t i = first_new; i < catalogue.file_count; ++i) {
        const FileRecord& r = catalogue.files[i];
        // Most names are passed over on their first letter, without measuring them.
        if (dos_upper(r.name[0]) != 'C') continue;
        if (!is_member(r) && wildcard_match("COMMAND", r.name) &&
            wildcard_match("COM", r.extension)) {
            return 'Y';
        }
    }
    return 'N';
}

uint16_t count_id_entries(uint16_t first_new) {
    uint16_t ids = 0;
    for (uint16_t i = first_new; i < catalogue.file_count; ++i) {
        if (is_id_entry(catalogue.files[i])) ++ids;
    }
    return ids;
}

}  // namespace dkv
