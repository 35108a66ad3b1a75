// Finding directories and entries by DOS path on any kind of drive (internal to the platform layer).
//
// Calls return 0; DOS_PATH_NOT_FOUND / DOS_FILE_NOT_FOUND; or DOS_FAIL_ON_CRITICAL with a
// critical error recorded (no medium, damaged image).
#pragma once

#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/drive_table.h"
#include "platform/hostfs.h"

namespace dkv {

// A directory located on a drive.
struct DirLocation {
    Drive* drive = nullptr;
    std::vector<std::string> components;  // from the root, DOS names
    std::string host_dir;                 // host folder
    long long mtime_ns = -1;  // host folder: its modification time when locating it looked, or -1
    uint32_t cluster = 0;     // image: first cluster, 0 = root
};

// Resolves the drive of a parsed path and the directory of its first `count` components.
int locate_dir(const DosPath& path, size_t count, DirLocation& out);

// The entries of a located directory, "." and ".." first in subdirectories. When `pattern11` is
// given, host entries that cannot match it are listed without their details (no need to examine
// them); `details` off lists names and the directory bit only.
int list_dir(const DirLocation& dir, bool details, const std::string* pattern11,
             std::vector<DirEntry>& out);

// A located host folder opened for listing: 0, DOS_ACCESS_DENIED (permissions keep it closed),
// or DOS_FAIL_ON_CRITICAL with the drive not ready.
int open_folder(const DirLocation& dir, HostFolder& out);

// list_dir of a host folder opened by open_folder; "." and ".." take their dates from it.
int list_open_folder(const DirLocation& dir, const HostFolder& folder, bool details,
                     const std::string* pattern11, std::vector<DirEntry>& out);

// One entry of a directory by its DOS name (no wildcards; volume entries never match). Without
// with_time its date and time may be left 0 (an entry about to be opened needs neither, and
// converting a host time reads the time zone first).
int find_entry(const DirLocation& dir, const std::string& name, DirEntry& out,
               bool with_time = true);

// The host path of an entry in a located host folder.
std::string host_path_of(const DirLocation& dir, const DirEntry& entry);

// A host folder's modification time in nanoseconds (-1 when it cannot be examined), and whether
// it is old enough that what we saw in the folder may be remembered against it.
long long folder_mtime_ns(const std::string& host_dir);
bool folder_settled(long long mtime_ns);

// Parses a path with the table's current drive and directories.
int parse_path(const std::string& path, DosPath& out);

// Parses a path and locates its directory (all components but the last), and the last
// component's name. `name` is empty for a path ending in '\' or naming the root.
int locate_parent(const std::string& path, DirLocation& dir, std::string& name);

}  // namespace dkv
