// DOS file and drive services by DOS path.
//
// Everything above the platform layer speaks DOS: drive letters, backslash paths, upper-case 8.3
// names, DOS date and time words, attribute bits. These calls give interrupt 21h's semantics over
// the drives of the drive table (drive.h): host folders, FAT12/16/32 images and block devices, and
// disk changers over a glob of images.
//
// Conventions of every call here:
// - Drives are numbered A = 0 ... Z = 25.
// - Paths: "A:\DIR\FILE.EXT", "A:FILE.EXT" (relative to A:'s current directory), "\DIR\FILE"
//   (current drive), "FILE" (current drive and directory); '/' is taken as '\', "." and ".."
//   components work, names match case-insensitively. A path may be at most 127 characters and its
//   directory part at most 64 (as DOS), which also bounds any walk through looping directories.
// - Results: 0 on success, otherwise a DOS error code (DosErrorCode below), never an exception.
// - A medium failure (no medium, unreadable sector, damaged file system) also records a critical
//   error (critical_error.h), and the call then fails with DOS_FAIL_ON_CRITICAL (83).
// - Images are read-only except for the volume label: creating, writing, renaming or deleting a
//   file on an image fails with DOS_ACCESS_DENIED and records CRIT_WRITE_PROTECT.
// - Host folders are looked at afresh whenever their modification time has moved (or is too
//   recent to tell); dos_disk_reset forgets everything remembered about every drive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dkv {

// The longest directory part of a path ("\DIR\SUB": no drive, no file name).
constexpr std::size_t kDosMaxDirChars = 64;

// Attribute bits of directory entries and searches.
constexpr uint8_t DOS_ATTR_READ_ONLY = 0x01;
constexpr uint8_t DOS_ATTR_HIDDEN = 0x02;
constexpr uint8_t DOS_ATTR_SYSTEM = 0x04;
constexpr uint8_t DOS_ATTR_VOLUME = 0x08;
constexpr uint8_t DOS_ATTR_DIRECTORY = 0x10;
constexpr uint8_t DOS_ATTR_ARCHIVE = 0x20;

// DOS error codes returned by the calls (AX with carry set).
enum DosErrorCode : int {
    DOS_OK = 0,
    DOS_INVALID_FUNCTION = 1,
    DOS_FILE_NOT_FOUND = 2,
    DOS_PATH_NOT_FOUND = 3,
    DOS_TOO_MANY_OPEN_FILES = 4,
    DOS_ACCESS_DENIED = 5,
    DOS_INVALID_HANDLE = 6,
    DOS_INVALID_ACCESS = 12,
    DOS_INVALID_DRIVE = 15,
    DOS_NOT_SAME_DEVICE = 17,
    DOS_NO_MORE_FILES = 18,
    DOS_FILE_EXISTS = 80,
    DOS_FAIL_ON_CRITICAL = 83,  // a critical error was recorded and the call failed
};

// ---- Drives -------------------------------------------------------------------------------------

// Service 36h. For an invalid (unmapped) drive the call returns DOS_INVALID_DRIVE and sets
// sectors_per_cluster to 0xFFFF (AX = FFFFh). For a drive without medium it records
// CRIT_NOT_READY and fails. Figures of large volumes are scaled so that every product
// (total_clusters * sectors_per_cluster * bytes_per_sector, likewise free) fits in 32 bits;
// multiply them as uint32_t (or use the helpers below).
struct DiskFreeSpace {
    uint16_t sectors_per_cluster = 0;  // AX
    uint16_t free_clusters = 0;        // BX
    uint16_t bytes_per_sector = 0;     // CX
    uint16_t total_clusters = 0;       // DX
};
int dos_get_free_space(uint8_t drive, DiskFreeSpace& out);
uint32_t disk_total_bytes(const DiskFreeSpace& space);
uint32_t disk_free_bytes(const DiskFreeSpace& space);

// Service 0Dh: flushes and forgets what is known about every medium, so the next call re-opens it
// (a swapped image or a new disk in a device is seen).
void dos_disk_reset();

// Service 19h / 0Eh: the current drive (A = 0). Selecting an unmapped drive returns
// DOS_INVALID_DRIVE and changes nothing.
uint8_t dos_get_current_drive();
int dos_set_current_drive(uint8_t drive);

// Service 47h: the current directory of a drive without drive and leading backslash ("" for the
// root, "UTIL\ARC" otherwise). Service 3Bh: changes it (path as for every call).
int dos_get_current_dir(uint8_t drive, std::string& out);
int dos_chdir(const std::string& path);

// True when the drive letter is mapped (whether or not a medium is present).
bool dos_drive_valid(uint8_t drive);

// The disk changer behind a drive moves on to its next image (the indexing command calls this
// after each disk it completes). Returns 0 when it moved on (the drive is not ready once the images
// are used up), 1 when the drive is not a changer or was already past its last image.
int dos_changer_advance(uint8_t drive);

// ---- Volume label (extended FCB services 11h, 16h, 17h, 10h) --------------------------------

struct VolumeLabel {
    std::string name;   // the 11 bytes of the label as stored, blank-padded
    uint16_t date = 0;  // DOS date word of the label entry (0 on host folders)
    uint16_t time = 0;  // DOS time word
};

// Finds the label: 0 and the label when there is one; 1 when the drive has none (host folder
// without a mounted device label, image without a volume entry); DOS_INVALID_DRIVE; or
// DOS_FAIL_ON_CRITICAL with the critical-error code recorded.
int dos_label_find(uint8_t drive, VolumeLabel& out);

// Creates a label on a drive that has none, or renames the existing one (the old name must match
// the present label), with today's date and time from the clock. The name is blank-padded or cut to
// 11 characters. On an image this writes the root volume entry and the boot sector's label field;
// on a host folder labels cannot be written (DOS_ACCESS_DENIED). Failures as for dos_label_find.
int dos_label_create(uint8_t drive, const std::string& name);
int dos_label_rename(uint8_t drive, const std::string& old_name, const std::string& new_name);

// ---- Directory search (services 4Eh, 4Fh) ---------------------------------------------------

struct FindState;  // the directory being searched (the reserved part of DOS's find buffer)

// The find buffer: after a successful find first / find next it holds the entry's fields.
struct FindBuffer {
    uint8_t attribute = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t size = 0;
    std::string name;  // "NAME.EXT" (no trailing dot without extension), upper case 8.3
    std::shared_ptr<FindState> state;
};

// Find first by a path whose last part is a pattern of 8.3 names with DOS '*' and '?' ("*.*",
// "*.TXT", "A?C"), and an attribute set: normal files always; hidden, system and directory entries
// when their bits are in `attributes`; with DOS_ATTR_VOLUME in `attributes` only the volume label
// (root only). Entries come in directory order: on-disk order on images, sorted by host name on
// folders, "." and ".." first in subdirectories. Returns 0 with the first entry,
// DOS_NO_MORE_FILES when nothing matches, DOS_PATH_NOT_FOUND, DOS_ACCESS_DENIED (a host folder
// whose permissions keep it closed to us: no critical error), DOS_INVALID_DRIVE, or
// DOS_FAIL_ON_CRITICAL.
int dos_find_first(const std::string& pattern_path, uint8_t attributes, FindBuffer& buffer);

// The next matching entry: 0, or DOS_NO_MORE_FILES at the end (and after a failed find first).
int dos_find_next(FindBuffer& buffer);

// ---- Files by handle (services 3Ch, 3Dh, 3Eh, 3Fh, 40h, 42h) --------------------------------

constexpr int DOS_OPEN_READ = 0;
constexpr int DOS_OPEN_WRITE = 1;
constexpr int DOS_OPEN_READ_WRITE = 2;

constexpr int DOS_SEEK_SET = 0;
constexpr int DOS_SEEK_CUR = 1;
constexpr int DOS_SEEK_END = 2;

// Opens an existing file (DOS_FILE_NOT_FOUND, DOS_PATH_NOT_FOUND, DOS_ACCESS_DENIED for a
// directory, a read-only file opened for writing or any write on an image).
int dos_open(const std::string& path, int mode, uint16_t& handle);

// Creates a file or truncates an existing one, open for reading and writing.
int dos_create(const std::string& path, uint8_t attribute, uint16_t& handle);

// Service 5Bh: creates a file only when no file of that name exists (DOS_FILE_EXISTS otherwise),
// so nothing is ever truncated, even by another program creating the same name meanwhile.
int dos_create_new(const std::string& path, uint8_t attribute, uint16_t& handle);

// The host's name of a file on a folder drive, to tell a user outside the program where it is.
// False for a file on an image or a device, or one that is not there.
bool dos_host_path(const std::string& path, std::string& host);

// Service 5Ah: creates a file of a name no file in the directory has: eight hexadecimal digits
// and the extension ".$$$", made with dos_create_new. The directory is empty (the current one) or
// ends in a backslash, as A:\DIR\ does; path is the full name of the new file.
int dos_create_unique(const std::string& directory, uint8_t attribute, uint16_t& handle,
                      std::string& path);

// Reads or writes up to `count` bytes; `done` is what was transferred (0 at end of file).
int dos_read(uint16_t handle, void* buffer, uint32_t count, uint32_t& done);
int dos_write(uint16_t handle, const void* buffer, uint32_t count, uint32_t& done);

// Moves the file pointer; `position` is the new absolute position. A position before the start
// fails with DOS_INVALID_FUNCTION.
int dos_seek(uint16_t handle, int32_t offset, int whence, uint32_t& position);

// Closes a handle (DOS_INVALID_HANDLE when it is not open). Closing a printer port piped to a
// command waits for the command; DOS_ACCESS_DENIED when it failed or could not be run.
int dos_close(uint16_t handle);

// Closes a handle when it goes out of scope, so every path out of a routine closes its file.
struct DosFile {
    uint16_t handle = 0;
    bool open = false;
    DosFile() = default;
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    ~DosFile() { close(); }
    int close();
};

// ---- Files by name (services 56h, 41h, 43h) -------------------------------------------------

// Renames or moves a file within one drive (DOS_ACCESS_DENIED when the new name exists, as DOS).
int dos_rename(const std::string& from, const std::string& to);

// Deletes a file (not a directory).
int dos_delete(const std::string& path);

// The attribute of a file or directory (service 43h), 0 and the attribute, or an error.
int dos_get_attributes(const std::string& path, uint8_t& attribute);

// Conveniences: the whole content of a file, and a file written in one piece (created or replaced).
int dos_read_file(const std::string& path, std::string& bytes);
int dos_write_file(const std::string& path, const std::string& bytes);

}  // namespace dkv
