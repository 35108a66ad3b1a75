/*
 * Joins two catalogues in a single forward pass. The totals are computed first, because the header
 * precedes the records; then both inputs' disks are copied, then both inputs' subdirectories, then
 * both inputs' files. A Shift moves the second input's references past the first's records, and a
 * Merger carries the output, the reused buffers and the first failure through each step. The disk
 * names collected on the way can be handed to duplicate_names.
 */
#include "utils/merge_stream.h"

#include <cstring>

#include "catalog/index_sort.h"

namespace dkv {

// Sums are made in 64 bits and checked before narrowing, so an overflow is seen instead of
// wrapping. Subdirectory counts of 5 and 3 give 7, as one "Root" serves both.
bool merged_counts(const CatalogueCounts& first, const CatalogueCounts& second,
                   CatalogueCounts& total) {
    std::uint64_t disks = std::uint64_t{first.disks} + second.disks;
    // A damaged header may claim no "Root" at all; it is still never subtracted below zero.
    std::uint64_t subdirs = std::uint64_t{first.subdirs} + second.subdirs;
    if (second.subdirs > 0) --subdirs;
    std::uint64_t files = std::uint64_t{first.files} + second.files;
    constexpr std::uint64_t kMax = 0xFFFFFFFFu;
    if (disks > kMax || subdirs > kMax || files > kMax) return false;
    total = {static_cast<std::uint32_t>(disks), static_cast<std::uint32_t>(subdirs),
             static_cast<std::uint32_t>(files)};
    return true;
}

// The limit is inclusive: 16383 files still fit the standard form, 16384 need the extended one,
// and one total over it is enough.
CatalogueVariant merged_variant(const CatalogueCounts& total) {
    bool fits = total.disks <= kStandardTotalLimit && total.subdirs <= kStandardTotalLimit &&
                total.files <= kStandardTotalLimit;
    return fits ? CatalogueVariant::standard : CatalogueVariant::extended;
}

namespace {

// How the second input's references move: after the first input's disks, subdirectories
// (without its "Root") and files.
struct Shift {
    // With 10 disks, 5 subdirectories and 100 files in the first input, the shifts are 10, 4 and
    // 100; the second's subdirectory 1 becomes 5, right after the first's 0 to 4.
    std::uint32_t disks = 0, subdirs = 0, files = 0;
};

struct Merger {
    CatalogueWriter& out;
    std::vector<VolumeName>* names;
    MergeResult result;
    MarkedLine comment, category;  // reused for every record

    // Both fail functions return false, so a caller can record the failure and stop in one return.
    bool fail_read(int input) {
        result.failed_input = input;
        return false;
    }
    bool fail_write() {
        result.write_failed = true;
        return false;
    }

    bool copy_disks(MergeSource& source, int input) {
        DiskFields disk;
        for (std::uint32_t i = 0; i < source.counts.disks; ++i) {
            if (!source.reader->read_disk(disk)) return fail_read(input);
            if (!out.write_disk(disk)) return fail_write();
            if (names) {
                // Zeroed first, so the byte after the copied characters ends the string for
                // strcmp.
                VolumeName name{};
                std::memcpy(name.data(), disk.name, kDiskNameLength);
                names->push_back(name);
            }
        }
        return true;
    }

    bool copy_subdirs(MergeSource& source, int input, const Shift& shift) {
        SubdirEntry entry;
        for (std::uint32_t j = 0; j < source.counts.subdirs; ++j) {
            if (!source.reader->read_subdir(entry)) return fail_read(input);
            // Skipped only after it has been read, since the stream must move past it.
            if (input == 1 && j == 0) continue;  // the first input's "Root" stands for both
            if (!out.write_subdir(entry.disk + shift.disks, entry.name)) return fail_write();
        }
        return true;
    }

    bool copy_files(MergeSource& source, int input, const Shift& shift) {
        FileFields file;
        CatalogueReader& in = *source.reader;
        for (std::uint32_t k = 0; k < source.counts.files; ++k) {
            if (!in.read_file(file) || !in.read_marked(comment) || !in.read_marked(category)) {
                return fail_read(input);
            }
            file.disk += shift.disks;
            // For an archive member, subdir refers to a file record and so moves with the files.
            // For other files 0 means "Root", which both inputs share, and stays 0.
            if (file.member) {
                file.subdir += shift.files;
            } else if (file.subdir != 0) {
                file.subdir += shift.subdirs;
            }
            // Categories already there are never overwritten.
            const MarkedLine& written = category.present ? category : source.category;
            if (!out.write_file(file) || !out.write_marked(comment) || !out.write_marked(written)) {
                return fail_write();
            }
        }
        return true;
    }
};

}  // namespace

MergeResult merge_stream(MergeSource (&sources)[2], CatalogueWriter& out,
                         std::vector<VolumeName>* names, const std::function<void()>& after_disks) {
    Merger merger{out, names, {}, {}, {}};
    CatalogueCounts total;
    // Totals too large for the counts are reported as a write failure, before a byte is written.
    if (!merged_counts(sources[0].counts, sources[1].counts, total)) {
        merger.result.write_failed = true;
        return merger.result;
    }
    const Shift none;
    const CatalogueCounts& first = sources[0].counts;
    const Shift second{first.disks, first.subdirs > 0 ? first.subdirs - 1 : 0, first.files};
    // The chain stops at the first failure, and its order is the order of records in a catalogue;
    // neither reader can go back.
    bool ok = (out.write_header(total) || merger.fail_write()) &&
              merger.copy_disks(sources[0], 0) && merger.copy_disks(sources[1], 1);
    if (ok && after_disks) after_disks();
    ok = ok && merger.copy_subdirs(sources[0], 0, none) &&
         merger.copy_subdirs(sources[1], 1, second) && merger.copy_files(sources[0], 0, none) &&
         merger.copy_files(sources[1], 1, second);
    // Buffered bytes may fail to reach the disk only now, so the flush counts as part of writing.
    if (ok && !out.out.flush()) merger.fail_write();
    return merger.result;
}

std::vector<std::string> duplicate_names(const std::vector<VolumeName>& names) {
    std::vector<std::uint32_t> order(names.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    auto name = [&](std::uint32_t i) { return names[i].data(); };
    qsort(order, [&](std::uint32_t a, std::uint32_t b) { return std::strcmp(name(a), name(b)); });
    std::vector<std::string> duplicates;
    for (std::size_t i = 1; i < order.size(); ++i) {
        bool same = std::strcmp(name(order[i]), name(order[i - 1])) == 0;
        // Reports a name at its second occurrence only: for sorted A, A, A, B the entry at 1 is
        // added, and the one at 2 is not, because the two before it are already equal.
        bool first_repeat = i < 2 || std::strcmp(name(order[i - 1]), name(order[i - 2])) != 0;
        if (same && first_repeat) duplicates.emplace_back(name(order[i]));
    }
    return duplicates;
}

}  // namespace dkv
