// A FAT image: mounted, every directory walked, every file read to its end, the free space counted
// and the label read,
// through the volume layer the image drives use. The image is a file in the scratch folder, as a
// drive's image is a host file.
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "fuzz_target.h"
#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/drive_table.h"
#include "platform/fat_volume.h"
#include "scratch.h"

namespace dkv::fuzz {
namespace {

// A DOS path holds at most 64 characters, so no directory lies deeper than 32 levels.
constexpr int deepest_directory = 32;
// Files may share clusters; past this many bytes in all the walk stops reading.
constexpr std::uint64_t most_bytes_read = 8u << 20;

void read_whole_file(FatVolume& volume, const DirEntry& entry, std::uint64_t& budget) {
    std::vector<std::uint8_t> buffer(4096);
    FatCursor cursor;
    std::uint32_t offset = 0;
    while (offset < entry.size && budget > 0) {
        std::uint32_t done = 0;
        critical_error_clear();
        if (fat_read_file(volume, entry.first_cluster, entry.size, offset, buffer.data(),
                          static_cast<std::uint32_t>(buffer.size()), done, cursor) != 0 ||
            done == 0)
            return;
        offset += done;
        budget -= std::min<std::uint64_t>(budget, done);
    }
}

void walk(FatVolume& volume) {
    std::set<std::uint32_t> seen{0};
    std::vector<std::pair<std::uint32_t, int>> todo{{0, 0}};  // directory cluster, depth
    std::uint64_t budget = most_bytes_read;
    while (!todo.empty()) {
        auto [cluster, depth] = todo.back();
        todo.pop_back();
        std::vector<DirEntry> entries;
        critical_error_clear();
        if (fat_read_dir(volume, cluster, entries) != 0) continue;
        for (const DirEntry& entry : entries) {
            if (entry.name == "." || entry.name == "..") continue;
            if (entry.attribute & 0x08) continue;  // the volume label
            if (entry.attribute & 0x10) {
                if (depth + 1 < deepest_directory && seen.insert(entry.first_cluster).second)
                    todo.push_back({entry.first_cluster, depth + 1});
            } else {
                read_whole_file(volume, entry, budget);
            }
        }
    }
}

}  // namespace
}  // namespace dkv::fuzz

DKV_FUZZ_TARGET(fat) {
    using namespace dkv;
    const std::string image = fuzz::write_scratch("FUZZ.IMG", data, size);
    critical_error_reset();
    std::shared_ptr<FatVolume> volume;
    if (fat_mount(image, volume, true) != 0 || !volume) return 0;
    fuzz::walk(*volume);
    DiskFreeSpace space;
    critical_error_clear();
    fat_free_space(*volume, space);
    DirEntry label;
    critical_error_clear();
    fat_find_label(*volume, label);
    critical_error_reset();
    return 0;
}
