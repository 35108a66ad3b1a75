#include "platform/fat_volume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/drive_table.h"

namespace dkv {

namespace {

// Boot sector (BIOS parameter block) offsets.
constexpr size_t kBytesPerSector = 11;    // u16
constexpr size_t kSectorsPerCluster = 13; // u8
constexpr size_t kReservedSectors = 14;   // u16
constexpr size_t kFatCount = 16;          // u8
constexpr size_t kRootEntries = 17;       // u16
constexpr size_t kTotalSectors16 = 19;    // u16
constexpr size_t kFatSectors16 = 22;      // u16
constexpr size_t kTotalSectors32 = 32;    // u32
constexpr size_t kFatSectors32 = 36;      // u32 (FAT32)
constexpr size_t kRootCluster32 = 44;     // u32 (FAT32)
constexpr size_t kExtSignature16 = 38;    // 0x29 when the label field at 43 exists
constexpr size_t kLabel16 = 43;
constexpr size_t kExtSignature32 = 66;    // 0x29 when the label field at 71 exists
constexpr size_t kLabel32 = 71;
// MBR: four 16-byte partition entries from 446; type at +4, first LBA at +8.
constexpr size_t kPartitionTable = 446;
// Directory entry: name 0-10, attribute 11, cluster high 20, time 22, date 24, cluster low 26, size 28.
constexpr size_t kEntryBytes = 32;
constexpr uint32_t kMaxDirBytes = 65536 * kEntryBytes;  // DOS never has more entries in one directory
constexpr uint8_t kLongNameAttr = 0x0F;

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) { return get16(p) | (static_cast<uint32_t>(get16(p + 2)) << 16); }
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

int fail(uint8_t crit) {
    critical_error_raise(crit);
    return DOS_FAIL_ON_CRITICAL;
}

// Reads exactly `count` bytes at an absolute image offset: a short image is "sector not found",
// a host I/O error an unreadable sector.
int read_at(const FatVolume& v, uint64_t offset, void* buffer, size_t count) {
    if (offset > v.image_bytes || count > v.image_bytes - offset) return fail(CRIT_SECTOR_NOT_FOUND);
    size_t got = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (got < count) {
        ssize_t n = pread(v.fd, out + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno == ENOMEDIUM ? CRIT_NOT_READY : CRIT_CRC);
        if (n == 0) return fail(CRIT_SECTOR_NOT_FOUND);
        got += static_cast<size_t>(n);
    }
    return 0;
}

int write_at(const FatVolume& v, uint64_t offset, const void* buffer, size_t count) {
    if (!v.writable) return fail(CRIT_WRITE_PROTECT);
    if (offset > v.image_bytes || count > v.image_bytes - offset) return fail(CRIT_SECTOR_NOT_FOUND);
    size_t put = 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (put < count) {
        ssize_t n = pwrite(v.fd, in + put, count - put, static_cast<off_t>(offset + put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(CRIT_WRITE_FAULT);
        put += static_cast<size_t>(n);
    }
    return 0;
}

bool power_of_two(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Checks a boot sector and fills the geometry; false when it is not a usable FAT boot sector.
bool parse_boot_sector(const uint8_t* b, uint64_t volume_bytes, FatVolume& v) {
    if (b[0] != 0xEB && b[0] != 0xE9) return false;
    v.bytes_per_sector = get16(b + kBytesPerSector);
    v.sectors_per_cluster = b[kSectorsPerCluster];
    v.reserved_sectors = get16(b + kReservedSectors);
    v.fat_count = b[kFatCount];
    v.root_entries = get16(b + kRootEntries);
    v.total_sectors = get16(b + kTotalSectors16) ? get16(b + kTotalSectors16) : get32(b + kTotalSectors32);
    uint32_t fat16 = get16(b + kFatSectors16);
    v.fat_sectors = fat16 ? fat16 : get32(b + kFatSectors32);
    uint32_t bps = v.bytes_per_sector;
    if (bps < 512 || bps > 4096 || !power_of_two(bps)) return false;
    if (!power_of_two(v.sectors_per_cluster) || v.sectors_per_cluster > 128) return false;
    if (v.reserved_sectors == 0 || v.fat_count == 0 || v.fat_count > 4) return false;
    if (v.total_sectors == 0 || v.fat_sectors == 0) return false;
    (void)volume_bytes;
    uint64_t root_sectors = (uint64_t{v.root_entries} * kEntryBytes + bps - 1) / bps;
    uint64_t data_start = uint64_t{v.reserved_sectors} + uint64_t{v.fat_count} * v.fat_sectors + root_sectors;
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
        case 0x01: case 0x04: case 0x06: case 0x0B: case 0x0C: case 0x0E:
        case 0x11: case 0x14: case 0x16: case 0x1B: case 0x1C: case 0x1E:
            return true;
        default:
            return false;
    }
}

// The next cluster of a chain: 0 at its end; a free, reserved or out-of-range link is damage.
int next_cluster(const FatVolume& v, uint32_t cluster, uint32_t& next) {
    uint64_t value = 0;
    if (v.fat_bits == 12) {
        size_t at = cluster + cluster / 2;
        uint16_t pair = get16(v.fat.data() + at);
        value = (cluster & 1) ? (pair >> 4) : (pair & 0x0FFF);
        if (value >= 0xFF8) value = 0x0FFFFFFF;
        else if (value == 0xFF7) value = 0x0FFFFFF7;
    } else if (v.fat_bits == 16) {
        value = get16(v.fat.data() + cluster * 2);
        if (value >= 0xFFF8) value = 0x0FFFFFFF;
        else if (value == 0xFFF7) value = 0x0FFFFFF7;
    } else {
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

bool cluster_in_range(const FatVolume& v, uint32_t cluster) { return cluster >= 2 && cluster <= v.cluster_count + 1; }

uint64_t cluster_offset(const FatVolume& v, uint32_t cluster) {
    return v.base_bytes + (uint64_t{v.first_data_sector} + uint64_t{cluster - 2} * v.sectors_per_cluster) * v.bytes_per_sector;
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
        if (++steps > v.cluster_count || bytes.size() + v.cluster_bytes() > kMaxDirBytes)
            return fail(CRIT_GENERAL_FAILURE);  // a loop in the chain
        size_t at = bytes.size();
        bytes.resize(at + v.cluster_bytes());
        cluster_offsets.push_back(cluster_offset(v, cluster));
        if (int rc = read_at(v, cluster_offsets.back(), bytes.data() + at, v.cluster_bytes())) return rc;
        // Stop at the end marker instead of reading the rest of a long chain.
        bool ended = false;
        for (size_t e = at; e < bytes.size(); e += kEntryBytes)
            if (bytes[e] == 0) ended = true;
        if (ended) break;
        if (int rc = next_cluster(v, cluster, cluster)) return rc;
    }
    return 0;
}

uint64_t entry_image_offset(const FatVolume& v, const std::vector<uint64_t>& cluster_offsets, bool fixed_root, size_t at) {
    if (fixed_root) return cluster_offsets[0] + at;
    return cluster_offsets[at / v.cluster_bytes()] + at % v.cluster_bytes();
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
    if (v->image_bytes < 512) return fail(v->image_bytes == 0 ? CRIT_NOT_READY : CRIT_UNKNOWN_MEDIA);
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
            if (!parse_boot_sector(part, v->image_bytes - v->base_bytes, *v)) return fail(CRIT_UNKNOWN_MEDIA);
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

int fat_read_dir(FatVolume& v, uint32_t first_cluster, std::vector<DirEntry>& out) {
    out.clear();
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> offsets;
    if (int rc = read_dir_bytes(v, first_cluster, bytes, offsets)) return rc;
    bool fixed_root = first_cluster == 0 && v.fat_bits != 32;
    for (size_t at = 0; at + kEntryBytes <= bytes.size(); at += kEntryBytes) {
        const uint8_t* e = bytes.data() + at;
        if (e[0] == 0x00) break;
        if (e[0] == 0xE5) continue;
        if ((e[11] & 0x3F) == kLongNameAttr) continue;
        DirEntry d;
        std::string raw(reinterpret_cast<const char*>(e), 11);
        if (raw[0] == 0x05) raw[0] = static_cast<char>(0xE5);  // a name that really starts with E5h
        d.attribute = e[11] & 0x3F;
        d.fcb = raw;
        d.name = (d.attribute & DOS_ATTR_VOLUME) ? raw : name_from_fcb(raw);
        d.time = get16(e + 22);
        d.date = get16(e + 24);
        d.size = get32(e + 28);
        d.first_cluster = get16(e + 26) | (v.fat_bits == 32 ? static_cast<uint32_t>(get16(e + 20)) << 16 : 0);
        d.entry_offset = entry_image_offset(v, offsets, fixed_root, at) - v.base_bytes;
        out.push_back(std::move(d));
    }
    return 0;
}

int fat_read_file(FatVolume& v, uint32_t first_cluster, uint32_t size, uint32_t offset, void* buffer,
                  uint32_t count, uint32_t& done, FatCursor& cursor) {
    done = 0;
    if (offset >= size || count == 0) return 0;
    if (count > size - offset) count = size - offset;
    const uint32_t cb = v.cluster_bytes();
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < count) {
        uint32_t pos = offset + done;
        uint32_t want_index = pos / cb;
        if (cursor.cluster == 0 || cursor.index > want_index) {
            if (!cluster_in_range(v, first_cluster)) return fail(CRIT_SECTOR_NOT_FOUND);
            cursor.index = 0;
            cursor.cluster = first_cluster;
        }
        while (cursor.index < want_index) {
            uint32_t next = 0;
            if (int rc = next_cluster(v, cursor.cluster, next)) return rc;
            // The chain ends before the size says, or loops: the FAT is damaged.
            if (next == 0 || cursor.index >= v.cluster_count) return fail(CRIT_SECTOR_NOT_FOUND);
            cursor.cluster = next;
            ++cursor.index;
        }
        uint32_t within = pos % cb;
        uint32_t n = cb - within;
        if (n > count - done) n = count - done;
        if (int rc = read_at(v, cluster_offset(v, cursor.cluster) + within, out + done, n)) return rc;
        done += n;
    }
    return 0;
}

void scale_free_space(uint64_t bytes_per_cluster, uint64_t total_clusters, uint64_t free_clusters,
                      DiskFreeSpace& out) {
    uint64_t bps = 512, spc = bytes_per_cluster / 512;
    if (bytes_per_cluster % 512 != 0 || spc == 0) {
        bps = bytes_per_cluster > 0xFFFF ? 0xFFFF : (bytes_per_cluster ? bytes_per_cluster : 512);
        spc = 1;
    }
    while (spc > 0xFFFF) { spc /= 2; bps *= 2; }  // not met for real media
    if (free_clusters > total_clusters) free_clusters = total_clusters;
    while (total_clusters > 0xFFFF && spc * 2 <= 0x8000) {
        spc *= 2;
        total_clusters /= 2;
        free_clusters /= 2;
    }
    if (total_clusters > 0xFFFF) total_clusters = 0xFFFF;
    uint64_t cluster = spc * bps;
    if (total_clusters * cluster > 0xFFFFFFFFull) total_clusters = 0xFFFFFFFFull / cluster;
    if (free_clusters > total_clusters) free_clusters = total_clusters;
    out.sectors_per_cluster = static_cast<uint16_t>(spc);
    out.bytes_per_sector = static_cast<uint16_t>(bps);
    out.total_clusters = static_cast<uint16_t>(total_clusters);
    out.free_clusters = static_cast<uint16_t>(free_clusters);
}

int fat_free_space(FatVolume& v, DiskFreeSpace& out) {
    uint64_t free_clusters = 0;
    for (uint32_t c = 2; c <= v.cluster_count + 1; ++c) {
        uint32_t value;
        if (v.fat_bits == 12) {
            uint16_t pair = get16(v.fat.data() + c + c / 2);
            value = (c & 1) ? (pair >> 4) : (pair & 0x0FFF);
        } else if (v.fat_bits == 16) {
            value = get16(v.fat.data() + size_t{c} * 2);
        } else {
            value = get32(v.fat.data() + size_t{c} * 4) & 0x0FFFFFFF;
        }
        if (value == 0) ++free_clusters;
    }
    out = DiskFreeSpace{};
    if (v.cluster_bytes() <= 0xFFFF * 512ull && v.cluster_count <= 0xFFFF) {
        out.sectors_per_cluster = static_cast<uint16_t>(v.sectors_per_cluster);
        out.bytes_per_sector = static_cast<uint16_t>(v.bytes_per_sector);
        out.total_clusters = static_cast<uint16_t>(v.cluster_count);
        out.free_clusters = static_cast<uint16_t>(free_clusters);
        if (uint64_t{out.total_clusters} * v.cluster_bytes() <= 0xFFFFFFFFull) return 0;
    }
    scale_free_space(v.cluster_bytes(), v.cluster_count, free_clusters, out);
    return 0;
}

int fat_find_label(FatVolume& v, DirEntry& out) {
    std::vector<DirEntry> entries;
    if (int rc = fat_read_dir(v, 0, entries)) return rc;
    for (DirEntry& e : entries) {
        if ((e.attribute & (DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY)) == DOS_ATTR_VOLUME) {
            out = std::move(e);
            return 0;
        }
    }
    return 1;
}

int fat_write_label(FatVolume& v, const std::string& name11, uint16_t date, uint16_t time) {
    if (!v.writable) return fail(CRIT_WRITE_PROTECT);
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> offsets;
    if (int rc = read_dir_bytes(v, 0, bytes, offsets)) return rc;
    bool fixed_root = v.fat_bits != 32;
    size_t slot = bytes.size();
    bool existing = false;
    for (size_t at = 0; at + kEntryBytes <= bytes.size(); at += kEntryBytes) {
        const uint8_t* e = bytes.data() + at;
        if (e[0] == 0x00) {
            if (slot == bytes.size()) slot = at;
            break;
        }
        if (e[0] == 0xE5) {
            if (slot == bytes.size()) slot = at;
            continue;
        }
        if ((e[11] & 0x3F) != kLongNameAttr && (e[11] & (DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY)) == DOS_ATTR_VOLUME) {
            slot = at;
            existing = true;
            break;
        }
    }
    if (slot == bytes.size()) return 1;  // root full; we never grow a directory
    uint8_t entry[kEntryBytes];
    std::memcpy(entry, bytes.data() + slot, kEntryBytes);
    if (!existing) {
        std::memset(entry, 0, sizeof entry);
        entry[11] = DOS_ATTR_VOLUME;
    }
    std::memcpy(entry, name11.data(), 11);
    put16(entry + 22, time);
    put16(entry + 24, date);
    if (int rc = write_at(v, entry_image_offset(v, offsets, fixed_root, slot), entry, sizeof entry)) return rc;
    if (v.label_field_offset) {
        if (int rc = write_at(v, v.base_bytes + v.label_field_offset, name11.data(), 11)) return rc;
    }
    fsync(v.fd);
    return 0;
}

}  // namespace dkv
