// The one in-memory catalogue: disks, subdirectories and files, with the primitives every other
// module uses to add to it and remove from it. The tables are sized once to the configured maxima.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/record_text.h"
#include "platform/table_memory.h"

namespace dkv {

// Limits the table sizes must respect. The DOS program kept the subdirectory arrays and the file
// subset in single 64 KB segments, so those decide which maxima are accepted.
constexpr std::uint16_t kTableClamp = 16384;     // every maximum is clamped to this
constexpr std::uint32_t kMaxBlockBytes = 65535;  // largest single block
constexpr std::uint32_t kSubsetEntryBytes = 2;   // bytes per entry as DOS laid them out
constexpr std::uint32_t kSubdirPointerBytes = 4;
constexpr std::uint32_t kSubdirDiskBytes = 2;

constexpr std::size_t kDiskNameLength = 11;
constexpr std::uint16_t kArchiveMember = 0x8000;  // disk word bit marking an archive member
constexpr std::uint16_t kDiskMask = 0x7FFF;
constexpr int kNotFound = -1;

struct DiskRecord {
    char name[12] = {};  // 11 characters, blank-padded, NUL-terminated
    std::uint32_t bytes_total = 0;
    std::uint32_t bytes_free = 0;
    std::uint16_t files = 0;  // file records of the disk, without its .ID entries
    std::uint16_t subdirs = 0;
    std::uint16_t indexed = 0;  // DOS date
    char bootable = 'N';        // 'Y', 'N', or '?' for a dummy-entry disk
};

struct SubdirRecord {
    std::uint16_t disk = 0;
    RecordText name;  // full path from the root, "\UTIL\ARC"; entry 0 is "Root"
};
template <>
inline constexpr bool zero_is_default<SubdirRecord> = true;

struct FileRecord {
    char name[9] = {};       // up to 8 characters, NUL-terminated; empty for .ID entries
    char extension[4] = {};  // up to 3 characters, NUL-terminated
    std::uint16_t date = 0;  // DOS date
    std::uint16_t time = 0;  // DOS time
    std::uint32_t size = 0;
    std::uint16_t disk = 0;    // bits 0-14 disk index; kArchiveMember for a member
    std::uint16_t subdir = 0;  // subdirectory index, or for a member the file index of its archive
    RecordText comment;        // empty means none
    RecordText category;       // empty means none
};
template <>
inline constexpr bool zero_is_default<FileRecord> = true;

inline std::uint16_t disk_of(const FileRecord& file) { return file.disk & kDiskMask; }
inline bool is_member(const FileRecord& file) { return (file.disk & kArchiveMember) != 0; }

// The catalogue itself. The Tables are the allocated tables (their size is the allocated
// maximum); the counts say how much of each is in use.
struct Catalogue {
    Table<DiskRecord> disks;
    std::uint16_t disk_count = 0;
    Table<SubdirRecord> subdirs;
    std::uint16_t subdir_count = 0;
    Table<FileRecord> files;
    std::uint16_t file_count = 0;
    // The longer texts of the records read from catalogue files, lent to those records until
    // the catalogue is emptied (free_catalogue) or its tables go.
    TextArena texts;
    std::uint16_t max_files = 0;  // allocated maxima; max_files 0 means no tables
    std::uint16_t max_subdirs = 0;
    std::uint16_t max_disks = 0;
    bool unsaved_changes = false;  // the catalogue differs from the file last read or written
    bool abort_indexing = false;   // a limit was hit; indexing loops stop
    // Room of a disk being replaced, lent to its new index until the old one is removed: the
    // limits count that many records of each table as free (lend_room_of_disk).
    std::uint16_t lent_files = 0;
    std::uint16_t lent_subdirs = 0;
    // Catalogue file state: the loader skips its name prompt once when name_given is set,
    // and merging lives only for one load.
    bool name_given = false;
    bool merging = false;
    bool merge_decided = false;  // the question was answered before the ^G detour
    std::string file_name;       // the current catalogue file name (DOS path)
    // A backup that a failed save left as the only complete copy of the catalogue file (the file
    // of the catalogue's own name is incomplete): the next save must not erase it.
    std::string only_good_backup;
};

// The current selection and order of files; allocated with the tables. Entries are file indices
// in 32 bits, so a larger file table needs no new layout; the listings' page-start marks are kept
// beside the entries (one per entry), never in them.
struct FileSubset {
    Table<std::uint32_t> entries;
    Table<std::uint8_t> page_start;  // 1: a listing began a page at this entry
    std::uint32_t count = 0;
    bool previous_valid = false;  // the last selection kept at least one file
};

extern Catalogue& catalogue;
extern FileSubset file_subset;

// Drops the tables and every flag (tests, and a fresh start).
void reset_catalogue();

// --- Allocation (catalogue_alloc.cpp) ---

// Start-up (0), utilities' start-up (4), reload with a configuration (3), apply changed limits
// (5), apply and show statistics (6); 2 does nothing. Returns 1 when the user declined to quit
// after a failed allocation, else 0.
int set_size_limits(int mode);

// Allocates the tables to the maxima in the settings (clamped to 16384 and written back).
// On failure asks whether to quit; returns false when the user stays without tables.
bool allocate_catalogue();

// Frees every name, comment and category and empties the tables; the tables stay allocated.
void free_catalogue();

// Entry 0 = ("Root", disk 0); subdirectory count 1.
void init_root_subdir();

// --- Primitives (catalogue.cpp) ---

// The caller has filled files[file_count]. Counts it in; refuses (message, abort_indexing,
// returns 1) when the count would reach the allocated maximum.
int commit_file();

// As commit_file for subdirs[subdir_count].
int commit_subdir();

// 1 with a message and abort_indexing when the disk table is full; the count is not changed.
int check_disk_room();

// --- Room of a disk being replaced (catalogue_loan.cpp) ---

// Lends the new index of a disk the room its old index (disk `disk`) takes: until end_room_loan
// the file and subdirectory limits count the old disk's records as free, and the tables grow to
// hold both indexes. Without it a disk near the limit could not be re-indexed at all. False, and
// nothing lent, when the tables cannot grow.
bool lend_room_of_disk(std::uint16_t disk);

// Ends the loan: the tables go back to the configured maxima, never below what they hold.
void end_room_loan();

// True when what the tables hold keeps to the limits without a loan.
bool fits_without_loan();

enum class IdKind { root, subdir };

// Fills files[file_count] as an .ID entry of disk disk_count in subdirectory subdir. The root
// kind takes the volume label's date and time; the subdirectory kind uses 0 and 0. The caller
// then calls commit_file.
void make_id_entry(IdKind kind, std::uint16_t subdir, std::uint16_t label_date = 0,
                   std::uint16_t label_time = 0);

// First disk at or after start whose 11-character name equals name exactly; kNotFound if none.
int find_disk(const std::string& name, int start = 0);

// Binary search on the disk index of the file table. The caller must check the disk of the
// result: a disk without file records yields a neighbour's record.
std::uint16_t first_file_of_disk(std::uint16_t disk);

// Removes the first disk named name at or after start, compacting and renumbering all tables;
// prints "Volume <name> <message>". 1 when no such disk.
int remove_disk(const std::string& name, const std::string& message, int start = 0);

// "No disks in database" / "No files in database" (not waiting) and 1 when empty.
int require_disks();
int require_files();

// Counts, maxima, free memory and the catalogue file name.
void show_statistics();

// Blank-pads name to 11 characters (longer names are left alone).
std::string& pad_disk_name(std::string& name);

}  // namespace dkv
