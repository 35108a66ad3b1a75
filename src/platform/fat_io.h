// The pieces of the FAT reader shared by its files: checked reads and writes of the image,
// cluster chains and directory bytes (internal to the platform layer).
//
// Calls return 0, or record a critical error and return DOS_FAIL_ON_CRITICAL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/fat_volume.h"

namespace dkv::fat {

// Directory entry: name 0-10, attribute 11, cluster high 20, time 22, date 24, cluster low 26, size 28.
inline constexpr size_t kEntryBytes = 32;
inline constexpr uint32_t kMaxDirBytes =
    65536 * kEntryBytes;  // DOS never has more entries in one directory
inline constexpr uint8_t kLongNameAttr = 0x0F;

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
    return get16(p) | (static_cast<uint32_t>(get16(p + 2)) << 16);
}
inline void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Records the critical error and returns DOS_FAIL_ON_CRITICAL.
int fail(uint8_t crit);

// Exactly `count` bytes at an absolute image offset; a short image is "sector not found".
int read_at(const FatVolume& v, uint64_t offset, void* buffer, size_t count);
int write_at(const FatVolume& v, uint64_t offset, const void* buffer, size_t count);

// The next cluster of a chain (0 at its end); a free, reserved or out-of-range link is damage.
int next_cluster(const FatVolume& v, uint32_t cluster, uint32_t& next);
bool cluster_in_range(const FatVolume& v, uint32_t cluster);
uint64_t cluster_offset(const FatVolume& v, uint32_t cluster);

// A directory's bytes (the fixed FAT12/16 root, or a chain of at most 2 MiB) and the image offset
// of each cluster read; the image offset of the entry at byte `at` of them.
int read_dir_bytes(FatVolume& v, uint32_t first_cluster, std::vector<uint8_t>& bytes,
                   std::vector<uint64_t>& cluster_offsets);
uint64_t entry_image_offset(const FatVolume& v, const std::vector<uint64_t>& cluster_offsets,
                            bool fixed_root, size_t at);

}  // namespace dkv::fat
