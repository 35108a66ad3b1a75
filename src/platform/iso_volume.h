// ISO 9660 file systems (CD-ROM images and devices), read directly and read-only.
//
// A medium is recognised by the volume descriptor set that starts at sector 16. The primary
// descriptor gives the label (its volume identifier cut to 11 characters), the label's date and
// time (its creation date) and the size; names come from Rock Ridge entries when the tree has
// them, else from the Joliet tree when there is one, else from the ISO names themselves, and
// each directory's names are shown as 8.3 names or stable aliases like a host folder's.
// Directories are identified by their first block; block 0 stands for the root. Every length
// and every block number is checked before it is used, and every chain (continuation areas,
// multi-extent files) is bounded, so a hostile image ends in a critical error, never in a crash
// or an endless loop.
//
// Calls return 0, or record a critical error (critical_error.h) and return DOS_FAIL_ON_CRITICAL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dkv {

struct DirEntry;
struct DiskFreeSpace;

// One stretch of a file's data: `bytes` bytes from block `block`, stored in units of `unit`
// blocks with `gap` blocks between them when the file is interleaved (unit 0: contiguous).
struct IsoExtent {
    uint32_t block = 0;
    uint32_t bytes = 0;
    uint8_t unit = 0;
    uint8_t gap = 0;
};

// A directory already read: its entries in DOS form and an index by FCB name.
struct IsoDirectory {
    std::vector<DirEntry> entries;
    std::unordered_map<std::string, size_t> by_fcb;
};

enum class IsoNames { iso, joliet, rock_ridge };

struct IsoVolume {
    std::string host_path;
    int fd = -1;
    uint64_t image_bytes = 0;
    uint32_t block_bytes = 2048;  // logical block size
    uint32_t volume_blocks = 0;   // volume space size
    std::string label;            // 11 characters blank-padded; "" when the identifier is blank
    uint16_t label_date = 0;
    uint16_t label_time = 0;
    uint32_t root_block = 0;  // root of the tree whose names we show
    uint32_t root_bytes = 0;
    IsoNames names = IsoNames::iso;
    uint8_t susp_skip = 0;  // bytes before the Rock Ridge entries of each record
    // Files made of several extents, or interleaved, by their first block (all other files are
    // one contiguous extent of their size).
    std::unordered_map<uint32_t, std::vector<IsoExtent>> pieces;
    // The directories read last, newest at the back: the indexer lists each twice and opens
    // every file of it by name.
    std::vector<std::pair<uint32_t, std::shared_ptr<const IsoDirectory>>> recent;

    IsoVolume() = default;
    IsoVolume(const IsoVolume&) = delete;
    IsoVolume& operator=(const IsoVolume&) = delete;
    ~IsoVolume();
};

// True when the file or device holds an ISO 9660 volume descriptor at sector 16.
bool iso_recognised(const std::string& host_path);

// Opens and checks an ISO 9660 medium. A missing file is "not ready"; descriptors that cannot
// be used are "unknown media".
int iso_mount(const std::string& host_path, std::shared_ptr<IsoVolume>& out);

// A directory by its first block (0 = the root), read once and kept among the recent ones.
int iso_directory(IsoVolume& volume, uint32_t block, std::shared_ptr<const IsoDirectory>& out);

// Every entry of a directory in on-disk order: the label first in the root, "." and ".." first
// in the others.
int iso_read_dir(IsoVolume& volume, uint32_t block, std::vector<DirEntry>& out);

// Reads `count` bytes at `offset` of the file of `size` bytes whose data starts at `block`;
// `done` is less than count only at the end of the file.
int iso_read_file(IsoVolume& volume, uint32_t block, uint32_t size, uint32_t offset, void* buffer,
                  uint32_t count, uint32_t& done);

// Total space from the volume space size; nothing is free on a CD.
int iso_free_space(const IsoVolume& volume, DiskFreeSpace& out);

// The first block of the root as its subdirectories' entries name it.
uint32_t iso_root_block(const IsoVolume& volume);

}  // namespace dkv
