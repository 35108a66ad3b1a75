// The drive table's state and the pieces the DOS services share (internal to the platform layer).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fat_volume.h"
#include "platform/iso_volume.h"

namespace dkv {

// One directory entry as the DOS services see it, from any backend.
struct DirEntry {
    std::string name;  // "NAME.EXT"
    std::string fcb;   // its 11-character form, for matching
    uint8_t attribute = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t size = 0;
    std::string host_name;       // host folder: the name in its folder
    uint32_t first_cluster = 0;  // image: the first cluster (0 = none / root)
    uint64_t entry_offset = 0;   // image: byte offset of the 32-byte entry in the volume
};

enum class DriveKind { none, folder, image, changer };

struct Drive {
    DriveKind kind = DriveKind::none;
    std::string host_path;              // folder, image or device path; the glob for a changer
    std::vector<std::string> images;    // changer: the images in sorted order
    size_t changer_index = 0;           // changer: the image in the drive (== size: empty)
    std::string current_dir;            // "" or "DIR\SUB"
    std::shared_ptr<FatVolume> volume;  // image or changer: the open FAT medium, if any
    std::shared_ptr<IsoVolume> iso;     // image or changer: the open ISO 9660 medium, if any
    // Folder: DOS directory paths ("UTIL\ARC") already resolved to host folders, so a walk does
    // not list every parent again for each directory. Cleared by a disk reset and by any change
    // we make to the drive (a new name can take over an alias).
    std::unordered_map<std::string, std::string> host_dirs;
    // Folder: the last directory searched, so that the second search of a directory (the indexer
    // asks once for files and once for subdirectories) does not examine every entry again. Used
    // once, within a second, while the folder's modification time is unchanged and we changed
    // nothing since: a file's size can change without its folder's time moving.
    struct Listing {
        bool valid = false;
        std::string host_dir;
        std::string pattern11;
        long long mtime_ns = 0;
        long long made_ns = 0;  // steady clock
        std::shared_ptr<const std::vector<DirEntry>>
            entries;  // shared with the search, never copied
    } last_listing;
    // Folder: the names of the last folders an entry was looked up in, by short name, so that
    // opening many files of one large folder does not list it again for each. Valid while the
    // folder's modification time (which every added, removed or renamed entry changes) is the same.
    // Two are kept, the latest first: a walk looks up a folder's subfolders in it between walks
    // of subtrees that look up names in folders of their own.
    struct NameIndex {
        bool valid = false;
        std::string host_dir;
        long long mtime_ns = 0;
        std::vector<DirEntry> entries;
        std::unordered_map<std::string, size_t> by_fcb;
    };
    std::array<NameIndex, 2> names;
};

// An open file: a host file descriptor, a file of a FAT image read through its cluster chain,
// or a file of an ISO 9660 image read through its extents.
struct OpenFile {
    int fd = -1;
    std::shared_ptr<FatVolume> volume;
    std::shared_ptr<IsoVolume> iso;  // a file of a CD image: first_cluster is its first block
    uint32_t first_cluster = 0;
    uint32_t size = 0;
    FatCursor cursor;
    uint32_t position = 0;
    int mode = 0;
    bool device = false;  // a DOS device (printer port, NUL): no position, writes go straight out
    std::FILE* pipe = nullptr;  // a printer port piped to a command
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();
};

// DOS hands out handles from 5 on (0-4 are the standard devices).
constexpr uint16_t kFirstHandle = 5;
constexpr size_t kMaxOpenFiles = 60;

struct DriveTable {
    bool configured = false;
    std::vector<std::unique_ptr<OpenFile>> files;  // handle - kFirstHandle; null when free
    std::array<Drive, 26> drives;
    uint8_t current_drive = 2;
    std::string bad_entry;  // the first DKVDRIVES entry not understood
    // Host file systems (device numbers) that answered that they keep no user extended attributes
    // (FAT, many USB media): no file there can carry user.DOSATTRIB, so no further reads are tried
    // on them until a disk reset (the medium may have changed).
    std::vector<uint64_t> devices_without_xattrs;
};

extern DriveTable drive_table;

// Forgets what the drives remember of host folders (after any change we make, and at disk reset).
void forget_listings();

// A changer that found no images looks for them again (the user may have made some since).
void rescan_empty_changer(Drive& drive);

// Sets the table up from the environment at the first use.
void ensure_drives();

// The drive, or nullptr for an unmapped letter.
Drive* find_drive(uint8_t drive);

// The host path of the image in an image or changer drive ("" when the changer is empty).
std::string current_image_path(const Drive& drive);

// Opens the medium of an image or changer drive when it is not open. Returns 0, or records a
// critical error (not ready, unknown media, ...) and returns DOS_FAIL_ON_CRITICAL.
int ensure_medium(Drive& drive);

}  // namespace dkv
