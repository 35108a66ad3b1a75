/*
 * Turns cluster numbers into image offsets and moves checked byte ranges between the image and
 * memory. read_dir_bytes ties the pieces together: next_cluster gives the order, cluster_offset
 * the place and read_at the contents. It also returns where each cluster came from, so that
 * entry_image_offset can map a position in the buffer back to the image for a later write_at. The
 * volume's geometry and its in-memory FAT must be filled in before these calls.
 */
#include "platform/fat_io.h"

#include <unistd.h>

#include <cerrno>

#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/image_io.h"

namespace dkv::fat {

int fail(uint8_t crit) { return image_fail(crit); }

// Reads exactly `count` bytes at an absolute image offset: a short image is "sector not found",
// a host I/O error an unreadable sector.
int read_at(const FatVolume& v, uint64_t offset, void* buffer, size_t count) {
    return image_read_at(v.fd, v.image_bytes, offset, buffer, count);
}

int write_at(const FatVolume& v, uint64_t offset, const void* buffer, size_t count) {
    if (!v.writable) return fail(CRIT_WRITE_PROTECT);
    // Compares by subtraction because offset + count could wrap around; the first test keeps the
    // subtraction itself from going below zero.
    if (offset > v.image_bytes || count > v.image_bytes - offset)
        return fail(CRIT_SECTOR_NOT_FOUND);
    size_t put = 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    // pwrite may take fewer bytes than asked, so the loop goes on from `put`. A return of 0 counts
    // as a write error, otherwise the loop could spin without progress.
    while (put < count) {
        ssize_t n = pwrite(v.fd, in + put, count - put, static_cast<off_t>(offset + put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(CRIT_WRITE_FAULT);
        put += static_cast<size_t>(n);
    }
    return 0;
}

// Indexes v.fat without checking `cluster`, so callers must pass a number that is in range. FAT12
// and FAT16 markers are widened to their FAT32 values, which lets one set of tests below serve all
// three widths.
int next_cluster(const FatVolume& v, uint32_t cluster, uint32_t& next) {
    uint64_t value = 0;
    if (v.fat_bits == 12) {
        // FAT12 entries take one and a half bytes: cluster 4 starts at byte 6 and uses the low 12
        // bits of the pair, cluster 5 at byte 7 and uses the high 12.
        size_t at = cluster + cluster / 2;
        uint16_t pair = get16(v.fat.data() + at);
        value = (cluster & 1) ? (pair >> 4) : (pair & 0x0FFF);
        if (value >= 0xFF8)
            value = 0x0FFFFFFF;
        else if (value == 0xFF7)
            value = 0x0FFFFFF7;
    } else if (v.fat_bits == 16) {
        value = get16(v.fat.data() + cluster * 2);
        if (value >= 0xFFF8)
            value = 0x0FFFFFFF;
        else if (value == 0xFFF7)
            value = 0x0FFFFFF7;
    } else {
        // The top four bits of a FAT32 entry are reserved and not part of the link.
        value = get32(v.fat.data() + size_t{cluster} * 4) & 0x0FFFFFFF;
    }
    if (value >= 0x0FFFFFF8) {
        next = 0;
        return 0;
    }
    if (value == 0x0FFFFFF7) return fail(CRIT_CRC);  // marked bad
    if (value < 2 || value > v.cluster_count + 1) return fail(CRIT_SECTOR_NOT_FOUND);
    next = static_cast<uint32_t>(value);
    return 0;
}

bool cluster_in_range(const FatVolume& v, uint32_t cluster) {
    return cluster >= 2 && cluster <= v.cluster_count + 1;
}

// Needs cluster >= 2, since cluster - 2 is unsigned and would wrap. With first_data_sector 33 and
// one 512-byte sector per cluster, cluster 3 lies (33 + 1) * 512 = 17408 bytes after base_bytes.
uint64_t cluster_offset(const FatVolume& v, uint32_t cluster) {
    return v.base_bytes +
           (uint64_t{v.first_data_sector} + uint64_t{cluster - 2} * v.sectors_per_cluster) *
               v.bytes_per_sector;
}

// Reads a directory's bytes: the fixed root of FAT12/16, or a chain of at most 2 MiB.
int read_dir_bytes(FatVolume& v, uint32_t first_cluster, std::vector<uint8_t>& bytes,
                   std::vector<uint64_t>& cluster_offsets) {
    bytes.clear();
    cluster_offsets.clear();
    if (first_cluster == 0 && v.fat_bits != 32) {
        bytes.resize(size_t{v.root_dir_sectors} * v.bytes_per_sector);
        cluster_offsets.push_back(v.base_bytes + uint64_t{v.root_dir_sector} * v.bytes_per_sector);
        return read_at(v, cluster_offsets[0], bytes.data(), bytes.size());
    }
    uint32_t cluster = first_cluster == 0 ? v.root_cluster : first_cluster;
    if (!cluster_in_range(v, cluster)) return fail(CRIT_SECTOR_NOT_FOUND);
    uint32_t steps = 0;
    while (cluster != 0) {
        // A chain without repeats cannot have more links than the volume has clusters, so a higher
        // step count proves a loop.
        if (++steps > v.cluster_count || bytes.size() + v.cluster_bytes() > kMaxDirBytes)
            return fail(CRIT_GENERAL_FAILURE);  // a loop in the chain
        size_t at = bytes.size();
        bytes.resize(at + v.cluster_bytes());
        cluster_offsets.push_back(cluster_offset(v, cluster));
        if (int rc = read_at(v, cluster_offsets.back(), bytes.data() + at, v.cluster_bytes()))
            return rc;
        // Stop at the end marker instead of reading the rest of a long chain.
        bool ended = false;
        for (size_t e = at; e < bytes.size(); e += kEntryBytes)
            if (bytes[e] == 0) ended = true;
        if (ended) break;
        if (int rc = next_cluster(v, cluster, cluster)) return rc;
    }
    return 0;
}

uint64_t entry_image_offset(const FatVolume& v, const std::vector<uint64_t>& cluster_offsets,
                            bool fixed_root, size_t at) {
    if (fixed_root) return cluster_offsets[0] + at;
    // Chain clusters may be scattered over the image: with 2048-byte clusters, byte 2080 is 32
    // bytes into the second recorded cluster.
    return cluster_offsets[at / v.cluster_bytes()] + at % v.cluster_bytes();
}

}  // namespace dkv::fat
