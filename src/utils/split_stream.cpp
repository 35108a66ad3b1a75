#include "utils/split_stream.h"

#include <algorithm>

namespace dkv {

namespace {

// For each subdirectory entry past "Root", which output it went to, kept as runs: one run per
// stretch of entries going the same way, which is one per disk or fewer in any sound catalogue.
struct SubdirRuns {
    struct Run {
        std::uint32_t start;          // first entry of the run
        std::uint8_t output;          // where its entries went
        std::uint32_t second_before;  // entries before start (from 1) that went to the second
    };
    std::vector<Run> runs;
    std::uint32_t end = 1;  // one past the last entry added
    std::uint32_t second_total = 0;

    void add(std::uint8_t output) {
        if (runs.empty() || runs.back().output != output)
            runs.push_back({end, output, second_total});
        if (output == 1) ++second_total;
        ++end;
    }
    // Entries of lower index than s, "Root" aside, that went to the other output than `output`.
    std::uint32_t other_below(std::uint32_t s, std::uint8_t output) const {
        s = std::min(s, end);
        if (s <= 1 || runs.empty()) return 0;
        auto it = std::upper_bound(runs.begin(), runs.end(), s - 1,
                                   [](std::uint32_t v, const Run& r) { return v < r.start; });
        const Run& run = *(it - 1);
        std::uint32_t second = run.second_before + (run.output == 1 ? s - run.start : 0);
        return output == 0 ? second : (s - 1) - second;
    }
};

struct Splitter {
    const std::vector<SplitDisk>& disks;
    CatalogueWriter* out[2];
    SplitResult result;
    std::vector<std::uint32_t> second_before;  // per disk: disks of lower index in the second
    std::uint32_t second_disks = 0;
    SubdirRuns subdirs;
    std::uint32_t files_to[2] = {0, 0};  // file records written to each output so far

    // A disk beyond the table (a damaged file) goes with the first output.
    std::uint8_t output_of(std::uint32_t disk) const {
        return disk < disks.size() ? disks[disk].mark : 0;
    }
    std::uint32_t new_disk(std::uint32_t disk, std::uint8_t output) const {
        std::uint32_t second = disk < disks.size() ? second_before[disk] : second_disks;
        std::uint32_t other = output == 0 ? second : disk - second;
        return disk - other;
    }
};

}  // namespace

std::uint32_t split_counts_offset() {
    return static_cast<std::uint32_t>(counts_offset(kCatalogueVersion));
}

SplitResult split_stream(CatalogueReader& in, const CatalogueCounts& counts,
                         const std::vector<SplitDisk>& disks, CatalogueWriter& first,
                         CatalogueWriter& second) {
    Splitter s{disks, {&first, &second}, {}, {}, 0, {}, {}};
    SplitResult& result = s.result;
    auto write_failed = [&] {
        result.write_failed = true;
        return result;
    };
    auto read_failed = [&] {
        result.read_failed = true;
        return result;
    };
    s.second_before.reserve(disks.size());
    for (const SplitDisk& disk : disks) {
        s.second_before.push_back(s.second_disks);
        s.second_disks += disk.mark;
    }
    CatalogueCounts placeholder;
    for (CatalogueWriter* out : s.out) {
        if (!out->write_header(placeholder)) return write_failed();
    }
    for (const SplitDisk& disk : disks) {
        if (!s.out[disk.mark]->write_disk(disk.fields)) return write_failed();
        ++result.counts[disk.mark].disks;
    }

    SubdirEntry entry;
    for (std::uint32_t j = 0; j < counts.subdirs; ++j) {
        if (!in.read_subdir(entry)) return read_failed();
        if (j == 0) {
            for (CatalogueWriter* out : s.out) {
                if (!out->write_subdir(0, entry.name)) return write_failed();
            }
            continue;
        }
        std::uint8_t output = s.output_of(entry.disk);
        if (!s.out[output]->write_subdir(s.new_disk(entry.disk, output), entry.name)) {
            return write_failed();
        }
        ++result.counts[output].subdirs;
        s.subdirs.add(output);
    }

    FileFields file;
    MarkedLine comment, category;
    for (std::uint32_t k = 0; k < counts.files; ++k) {
        if (!in.read_file(file) || !in.read_marked(comment) || !in.read_marked(category)) {
            return read_failed();
        }
        std::uint8_t output = s.output_of(file.disk);
        file.disk = s.new_disk(file.disk, output);
        if (file.member) {
            file.subdir -= std::min(file.subdir, s.files_to[1 - output]);
        } else if (file.subdir != 0) {
            file.subdir -= s.subdirs.other_below(file.subdir, output);
        }
        CatalogueWriter& out = *s.out[output];
        if (!out.write_file(file) || !out.write_marked(comment) || !out.write_marked(category)) {
            return write_failed();
        }
        ++s.files_to[output];
        ++result.counts[output].files;
    }
    for (CatalogueWriter* out : s.out) {
        if (!out->out.flush()) return write_failed();
    }
    return result;
}

}  // namespace dkv
