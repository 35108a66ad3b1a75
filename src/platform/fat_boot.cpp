// Opening a FAT medium: the boot sector (or an MBR's first FAT partition) checked field by field,
// then the first FAT.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/fat_io.h"
#include "platform/fat_volume.h"

namespace dkv {

using namespace fat;

namespace {

// Boot sector (BIOS parameter block) offsets.
constexpr size_t kBytesPerSector = 11;     // u16
constexpr size_t kSectorsPerCluster = 13;  // u8
constexpr size_t kReservedSectors = 14;    // u16
constexpr size_t kFatCount = 16;           // u8
constexpr size_t kRootEntries = 17;        // u16
constexpr size_t kTotalSectors16 = 19;     // u16
constexpr size_t kFatSectors16 = 22;       // u16
constexpr size_t kTotalSectors32 = 32;     // u32
constexpr size_t kFatSectors32 = 36;       // u32 (FAT32)
constexpr size_t kRootCluster32 = 44;      // u32 (FAT32)
constexpr size_t kExtSignature16 = 38;     // 0x29 when the label field at 43 exists
constexpr size_t kLabel16 = 43;
constexpr size_t kExtSignature32 = 66;  // 0x29 when the label field at 71 exists
constexpr size_t kLabel32 = 71;
// MBR: four 16-byte partition entries from 446; type at +4, first LBA at +8.
constexpr size_t kPartitionTable = 446;
bool power_of_two(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Checks a boot sector and fills the geometry; false when it is not a usable FAT boot sector.
bool parse_boot_sector(const uint8_t* b, uint64_t volume_bytes, FatVolume& v) {
    if (b[0] != 0xEB && b[0] != 0xE9) return false;
    v.bytes_per_sector = get16(b + kBytesPerSector);
    v.sectors_per_cluster = b[kSectorsPerCluster];
    v.reserved_sectors = get16(b + kReservedSectors);
    v.fat_count = b[kFatCount];
    v.root_entries = get16(b + kRootEntries);
    v.total_sectors =
        get16(b + kTotalSectors16) ? get16(b + kTotalSectors16) : get32(b + kTotalSectors32);
    uint32_t fat16 = get16(b + kFatSectors16);
    v.fat_sectors = fat16 ? fat16 : get32(b + kFatSectors32);
    uint32_t bps = v.bytes_per_sector;
    if (bps < 512 || bps > 4096 || !power_of_two(bps)) return false;
    if (!power_of_two(v.sectors_per_cluster) || v.sectors_per_cluster > 128) return false;
    if (v.reserved_sectors == 0 || v.fat_count == 0 || v.fat_count > 4) return false;
    if (v.total_sectors == 0 || v.fat_sectors == 0) return false;
    (void)volume_bytes;
    uint64_t root_sectors = (uint64_t{v.root_entries} * kEntryBytes + bps - 1) / bps;
    uint64_t data_start =
        uint64_t{v.reserved_sectors} + uint64_t{v.fat_count} * v.fat_sectors + root_sectors;
    if (data_start >= v.total_sectors) return false;
    uint64_t clusters = (v.total_sectors - data_start) / v.sectors_per_cluster;
    if (clusters == 0 || clusters > 0x0FFFFFF5) return false;
    v.cluster_count = static_cast<uint32_t>(clusters);
    v.fat_bits = clusters < 4085 ? 12 : clusters < 65525 ? 16 : 32;
    v.root_dir_sector = v.reserved_sectors + v.fat_count * v.fat_sectors;
    v.root_dir_sectors = static_cast<uint32_t>(root_sectors);
    v.first_data_sector = static_cast<uint32_t>(data_start);
    if (v.fat_bits == 32) {
        if (v.root_entries != 0 || fat16 != 0) return false;
        v.root_cluster = get32(b + kRootCluster32);
        if (v.root_cluster < 2 || v.root_cluster > v.cluster_count + 1) return false;
        v.label_field_offset = b[kExtSignature32] == 0x29 ? kLabel32 : 0;
    } else {
        if (v.root_entries == 0) return false;
        v.label_field_offset = b[kExtSignature16] == 0x29 ? kLabel16 : 0;
    }
    // The FAT must hold an entry for every cluster.
    uint64_t fat_bytes = uint64_t{v.fat_sectors} * bps;
    uint64_t needed = (uint64_t{v.cluster_count} + 2) * static_cast<uint64_t>(v.fat_bits) / 8 + 1;
    return fat_bytes >= needed;
}

bool fat_partition_type(uint8_t type) {
    switch (type) {
        case 0x01:
        case 0x04:
        case 0x06:
        case 0x0B:
        case 0x0C:
        case 0x0E:
        case 0x11:
        case 0x14:
        case 0x16:
        case 0x1B:
        case 0x1C:
        case 0x1E:
            return true;
        default:
            return false;
    }
}

}  // namespace

FatVolume::~FatVolume() {
    if (fd >= 0) ::close(fd);
}

int fat_mount(const std::string& host_path, std::shared_ptr<FatVolume>& out, bool read_only) {
    out.reset();
    auto v = std::make_shared<FatVolume>();
    v->host_path = host_path;
    v->fd = read_only ? -1 : ::open(host_path.c_str(), O_RDWR | O_CLOEXEC);
    v->writable = v->fd >= 0;
    if (v->fd < 0) v->fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (v->fd < 0) return fail(CRIT_NOT_READY);
    struct stat st {};
    if (fstat(v->fd, &st) != 0) return fail(CRIT_NOT_READY);
    if (S_ISDIR(st.st_mode)) return fail(CRIT_UNKNOWN_MEDIA);
    if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) return fail(CRIT_UNKNOWN_MEDIA);
    off_t end = lseek(v->fd, 0, SEEK_END);
    if (end < 0) return fail(errno == ENOMEDIUM ? CRIT_NOT_READY : CRIT_CRC);
    v->image_bytes = static_cast<uint64_t>(end);
    if (v->image_bytes < 512)
        return fail(v->image_bytes == 0 ? CRIT_NOT_READY : CRIT_UNKNOWN_MEDIA);
    uint8_t boot[512];
    if (int rc = read_at(*v, 0, boot, sizeof boot)) return rc;
    if (!parse_boot_sector(boot, v->image_bytes, *v)) {
        // Not a superfloppy: the first FAT partition of an MBR.
        if (boot[510] != 0x55 || boot[511] != 0xAA) return fail(CRIT_UNKNOWN_MEDIA);
        bool found = false;
        for (int i = 0; i < 4 && !found; ++i) {
            const uint8_t* entry = boot + kPartitionTable + i * 16;
            if (!fat_partition_type(entry[4])) continue;
            uint64_t lba = get32(entry + 8);
            if (lba == 0) continue;
            v->base_bytes = lba * 512;
            uint8_t part[512];
            if (int rc = read_at(*v, v->base_bytes, part, sizeof part)) return rc;
            if (!parse_boot_sector(part, v->image_bytes - v->base_bytes, *v))
                return fail(CRIT_UNKNOWN_MEDIA);
            found = true;
        }
        if (!found) return fail(CRIT_UNKNOWN_MEDIA);
    }
    // The FAT must lie inside the image before we allocate room for it: a boot sector may claim
    // any size, the image cannot.
    uint64_t fat_start = v->base_bytes + uint64_t{v->reserved_sectors} * v->bytes_per_sector;
    uint64_t fat_end = fat_start + uint64_t{v->fat_sectors} * v->bytes_per_sector;
    if (fat_end > v->image_bytes) return fail(CRIT_SECTOR_NOT_FOUND);
    size_t fat_bytes = size_t{v->fat_sectors} * v->bytes_per_sector;
    // Only as much FAT as the clusters need (plus the pair byte FAT12 may read past the last one).
    size_t used = static_cast<size_t>((uint64_t{v->cluster_count} + 2) * v->fat_bits / 8 + 2);
    if (used > fat_bytes) used = fat_bytes;
    try {
        v->fat.assign(fat_bytes > used ? used : fat_bytes, 0);
        if (int rc = read_at(*v, fat_start, v->fat.data(), v->fat.size())) return rc;
        v->fat.resize(used + 4, 0);
    } catch (const std::bad_alloc&) {
        return fail(CRIT_GENERAL_FAILURE);  // a FAT too large for our memory
    }
    out = std::move(v);
    return 0;
}

}  // namespace dkv
