/*
 * Copies a catalogue record by record in one pass, adding ID entries among the file records.
 * Header, disks and subdirectories go through first, then each file record with its comment and
 * category is compared with the current disk and subdirectory to see whether an entry must precede
 * it. The running count of added entries also shifts the archive references of members. The caller
 * must afterwards patch the file count, at file_count_offset, with the input's count plus
 * result.inserted.
 */
#include "utils/stamp_stream.h"

#include <cstring>

namespace dkv {

namespace {

// Stands for no disk or subdirectory yet, so that the first one met counts as a change.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

bool is_dummy_entry(const FileFields& file) {
    return std::strcmp(file.name, "DUMMY_EN") == 0 && std::strcmp(file.extension, "TRY") == 0;
}

// Clears both fields whole, so nothing of an old name remains behind the terminator. The record's
// other fields are kept.
void make_id(FileFields& file) {
    std::memset(file.name, 0, sizeof file.name);
    std::memset(file.extension, 0, sizeof file.extension);
    std::memcpy(file.extension, "ID", 2);
}

// The template: empty name, extension ID, date, time and size 0, then two blank markers.
bool write_id_entry(CatalogueWriter& out, std::uint32_t disk, std::uint32_t subdir) {
    FileFields id;
    make_id(id);
    id.disk = disk;
    id.subdir = subdir;
    // The two empty lines take the places of the comment and category that follow every file
    // record.
    return out.write_file(id) && out.write_marked(MarkedLine{}) && out.write_marked(MarkedLine{});
}

}  // namespace

std::uint32_t file_count_offset(CatalogueVariant variant) {
    // The file count is the third count, so it lies two count widths past the first: 8 bytes on if
    // a count takes 4.
    return static_cast<std::uint32_t>(counts_offset(kCatalogueVersion) + 2 * count_bytes(variant));
}

StampResult stamp_stream(CatalogueReader& in, const CatalogueCounts& counts, CatalogueWriter& out) {
    StampResult result;
    auto write_failed = [&] {
        result.write_failed = true;
        return result;
    };
    auto read_failed = [&] {
        result.read_failed = true;
        return result;
    };
    if (!out.write_header(counts)) return write_failed();
    DiskFields disk;
    for (std::uint32_t i = 0; i < counts.disks; ++i) {
        if (!in.read_disk(disk)) return read_failed();
        if (!out.write_disk(disk)) return write_failed();
    }
    SubdirEntry entry;
    for (std::uint32_t j = 0; j < counts.subdirs; ++j) {
        if (!in.read_subdir(entry)) return read_failed();
        if (!out.write_subdir(entry.disk, entry.name)) return write_failed();
    }
    std::uint32_t current_disk = kNone, current_subdir = kNone;
    FileFields file;
    MarkedLine comment, category;
    for (std::uint32_t k = 0; k < counts.files; ++k) {
        if (!in.read_file(file) || !in.read_marked(comment) || !in.read_marked(category)) {
            return read_failed();
        }
        if (file.disk != current_disk) {
            current_disk = file.disk;
            // Forgets the subdirectory too, so an equal number on the next disk still gets its own
            // entry.
            current_subdir = kNone;
            // Converting empties the name, so the test below adds nothing and inserted stays
            // unchanged: the record is replaced, not added.
            if (is_dummy_entry(file)) make_id(file);
            if (file.name[0] != '\0') {
                if (!write_id_entry(out, file.disk, 0)) return write_failed();
                ++result.inserted;
            }
        }
        // Members are left out because their subdir field refers to an archive's record. A disk
        // whose first record lies in a subdirectory gets two entries, root first. Root records do
        // not end a run: 5, 0, 5 gives one entry for 5, but 5, 6, 5 gives three in all.
        if (!file.member && file.subdir != 0 && file.subdir != current_subdir) {
            current_subdir = file.subdir;
            if (file.name[0] != '\0') {
                if (!write_id_entry(out, file.disk, file.subdir)) return write_failed();
                ++result.inserted;
            }
        }
        // Every entry added so far moved the archive down by one: with 3 added before it, a
        // reference to record 10 becomes 13.
        if (file.member) file.subdir += result.inserted;
        if (!out.write_file(file) || !out.write_marked(comment) || !out.write_marked(category)) {
            return write_failed();
        }
    }
    // Buffered bytes may fail to reach the drive only here, so success is known only after the
    // flush.
    if (!out.out.flush()) return write_failed();
    return result;
}

}  // namespace dkv
