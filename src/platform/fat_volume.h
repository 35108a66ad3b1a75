// FAT12/16/32 file systems on image files and block devices, read directly.
//
// A medium is a superfloppy (boot sector at offset 0) or a disk whose MBR's first FAT partition
// holds the file system. Every boot-sector field is checked before it is used; every cluster
// number is checked against the volume and every chain is bounded by the cluster count, so a
// hostile image ends in a critical error, never in a crash or an endless loop. Nothing but the
// volume label (root entry and boot-sector field) is ever written.
//
// Calls return 0, or record a critical error (critical_error.h) and return DOS_FAIL_ON_CRITICAL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dkv {

struct DirEntry;
struct DiskFreeSpace;

struct FatVolume {
    std::string host_path;
    int fd = -1;
    bool writable = false;
    uint64_t base_bytes = 0;   // where the volume starts in the image (partition offset)
    uint64_t image_bytes = 0;  // size of the image file or device
    uint32_t bytes_per_sector = 0;
    uint32_t sectors_per_cluster = 0;
    uint32_t reserved_sectors = 0;
    uint32_t fat_count = 0;
    uint32_t root_entries = 0;  // FAT12/16 fixed root
    uint32_t total_sectors = 0;
    uint32_t fat_sectors = 0;
    uint32_t root_cluster = 0;     // FAT32
    uint32_t root_dir_sector = 0;  // FAT12/16: first sector of the root
    uint32_t root_dir_sectors = 0;
    uint32_t first_data_sector = 0;
    uint32_t cluster_count = 0;       // data clusters 2 .. cluster_count + 1
    int fat_bits = 0;                 // 12, 16 or 32
    uint32_t label_field_offset = 0;  // boot-sector label field, 0 when the boot sector has none
    std::vector<uint8_t> fat;         // the first FAT

    FatVolume() = default;
    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;
    ~FatVolume();

    uint32_t cluster_bytes() const { return bytes_per_sector * sectors_per_cluster; }
};

// Opens and checks the file system of an image or device. A missing file or a device without a
// disk is "not ready"; a boot sector that is neither a FAT boot sector nor an MBR with a FAT
// partition is "unknown media".
// `read_only` opens it for reading only (a mounted device whose label we only read).
int fat_mount(const std::string& host_path, std::shared_ptr<FatVolume>& out,
              bool read_only = false);

// Every live entry of a directory in on-disk order (deleted and long-name entries skipped; volume
// entries kept with their attribute). first_cluster 0 is the root.
int fat_read_dir(FatVolume& volume, uint32_t first_cluster, std::vector<DirEntry>& out);

// Where a read of a file stands in its chain, so sequential reads do not walk it again.
struct FatCursor {
    uint32_t index = 0;    // cluster index within the file
    uint32_t cluster = 0;  // its cluster number, 0 = not known yet
};

// Reads `count` bytes at `offset` of a file of `size` bytes starting at `first_cluster`; `done`
// is less than count only at the end of the file.
int fat_read_file(FatVolume& volume, uint32_t first_cluster, uint32_t size, uint32_t offset,
                  void* buffer, uint32_t count, uint32_t& done, FatCursor& cursor);

// Free and total space from the FAT (figures scaled to DOS's 16-bit registers).
int fat_free_space(FatVolume& volume, DiskFreeSpace& out);

// The volume entry of the root: 0 and the entry, 1 when there is none.
int fat_find_label(FatVolume& volume, DirEntry& out);

// Writes the label: renames the root volume entry, or creates one in a free root slot, with the
// given date and time, and copies the name into the boot sector's label field. A read-only image
// is "write protect"; a full root fails with 1.
int fat_write_label(FatVolume& volume, const std::string& name11, uint16_t date, uint16_t time);

// Scales a volume's figures to 16-bit DOS registers: clusters over 65535 are grouped into larger
// clusters, and the products are kept within 32 bits.
void scale_free_space(uint64_t bytes_per_cluster, uint64_t total_clusters, uint64_t free_clusters,
                      DiskFreeSpace& out);

}  // namespace dkv
