// Files and space of an open ISO 9660 medium.
#include "platform/iso_volume.h"

#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/fat_volume.h"
#include "platform/iso_io.h"

namespace dkv {

using namespace iso;

namespace {

// Where byte `offset` of an extent lies in the image, and how many bytes follow it there before
// the extent (or its current interleaving unit) ends.
void locate(const IsoVolume& v, const IsoExtent& e, uint64_t offset, uint64_t& at, uint64_t& run) {
    uint64_t start = uint64_t{e.block} * v.block_bytes;
    if (e.unit == 0 || e.gap == 0) {
        at = start + offset;
        run = e.bytes - offset;
        return;
    }
    uint64_t unit_bytes = uint64_t{e.unit} * v.block_bytes;
    uint64_t units = offset / unit_bytes, within = offset % unit_bytes;
    at = start + units * (uint64_t{e.unit} + e.gap) * v.block_bytes + within;
    run = unit_bytes - within;
    if (run > e.bytes - offset) run = e.bytes - offset;
}

}  // namespace

int iso_read_file(IsoVolume& v, uint32_t block, uint32_t size, uint32_t offset, void* buffer,
                  uint32_t count, uint32_t& done) {
    done = 0;
    if (offset >= size || count == 0) return 0;
    if (count > size - offset) count = size - offset;
    std::vector<IsoExtent> single;
    const std::vector<IsoExtent>* pieces = &single;
    if (auto found = v.pieces.find(block); found != v.pieces.end())
        pieces = &found->second;
    else
        single.push_back(IsoExtent{block, size, 0, 0});
    auto* out = static_cast<uint8_t*>(buffer);
    uint64_t first = 0;  // file offset of the current piece
    for (const IsoExtent& e : *pieces) {
        while (done < count) {
            uint64_t pos = uint64_t{offset} + done;
            if (pos >= first + e.bytes) break;
            uint64_t at = 0, run = 0;
            locate(v, e, pos - first, at, run);
            if (run > count - done) run = count - done;
            if (int rc = read_at(v, at, out + done, static_cast<size_t>(run))) return rc;
            done += static_cast<uint32_t>(run);
        }
        first += e.bytes;
        if (done == count) return 0;
    }
    // The pieces hold less than the size the directory gave: damage.
    return fail(CRIT_SECTOR_NOT_FOUND);
}

int iso_free_space(const IsoVolume& v, DiskFreeSpace& out) {
    out = DiskFreeSpace{};
    scale_free_space(v.block_bytes, v.volume_blocks, 0, out);
    return 0;
}

}  // namespace dkv
