// Host folders shown as DOS would show them: sorted entries, 8.3 names or stable aliases,
// DOS attributes (Samba's user.DOSATTRIB when present), local times at DOS resolution, clamping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dkv {

struct DirEntry;
struct DiskFreeSpace;

// The entries of a host folder in DOS order, sorted by host name. Entries whose short name
// matches `pattern11` (all when it is null) are examined: attribute, size, time; with
// `with_details` off nothing is examined and only names, short names and the directory bit are
// filled (enough to resolve paths). Special files (FIFOs, sockets, devices) are never shown, so
// nothing can block on them; examined entries that turn out unusable (dangling links) are left
// out, and so are links to a folder the path already passes through (the folder itself, one
// above it, or one reached through another link), which would make the tree endless.
// Returns 0; kHostDenied when permissions keep the folder from being read (the folder is there,
// the medium is fine); 1 when it cannot be read for another reason (gone, I/O error).
constexpr int kHostDenied = 2;
int host_list_dir(const std::string& host_dir, bool with_details, const std::string* pattern11,
                  std::vector<DirEntry>& out);

// A host folder open for listing, with what one look at the open folder told: whatever a walk
// wants to know of the folder itself comes from here rather than from its path again.
struct HostFolder {
    int fd = -1;
    long long mtime_ns = -1;  // modification time, for telling whether it changed
    long long mtime_s = 0;    // the same in whole seconds, for its DOS date
    HostFolder() = default;
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;
    ~HostFolder();
};

// Opens a folder for listing; returns as host_list_dir does.
int host_open_folder(const std::string& host_dir, HostFolder& out);

// host_list_dir of a folder opened by host_open_folder (listed once, from its start), the
// entries added after those already in `out`.
int host_list_open(const HostFolder& folder, const std::string& host_dir, bool with_details,
                   const std::string* pattern11, std::vector<DirEntry>& out);

// The DOS date and time of the folder above an open folder (its ".."); false when it cannot be
// examined.
bool host_parent_date_time(const HostFolder& folder, uint16_t& date, uint16_t& time);

// Test seam: when set, called with each host folder about to be listed; an errno value other
// than 0 makes the listing fail as opendir would with it. Tests run as root, whom permissions
// never stop.
extern int (*host_list_refusal)(const std::string& host_dir);

// Fills attribute, size, date and time of one entry of a host folder; 1 when it cannot be
// examined or is neither a file nor a folder.
int host_examine(const std::string& host_dir, DirEntry& entry);

// The file of a host folder named exactly `host_name`, examined without listing the folder:
// attribute, size and time as host_examine fills them; the names are left to the caller. Returns
// 0 for a file (or a link to one); as host_list_dir when the folder cannot be read; kHostUnsure
// when there is no such entry or it is one a listing must judge (a folder, which may be a link
// leading back up the path; a dangling link; a special file; any entry of a file system that
// does not look names up byte for byte).
constexpr int kHostUnsure = 3;
// Without with_time the date and time are left as they are.
int host_file_named(const std::string& host_dir, const std::string& host_name, bool with_time,
                    DirEntry& out);

// Parses a user.DOSATTRIB value ("0x21" text form, as Samba writes it first); -1 when unusable.
int parse_dosattrib(const std::string& value);

// Free and total space of the file system holding a folder, scaled to DOS's registers.
int host_free_space(const std::string& host_dir, DiskFreeSpace& out);

// The label of the device mounted at or above a folder (11 characters blank-padded, upper case),
// or "" when it has none or it cannot be found.
// The whole of a host file, read with the system's own calls (no stream, so no standard locale
// built); false when it cannot be opened or a read fails.
bool read_host_file(const char* path, std::string& out);

std::string host_volume_label(const std::string& host_dir);
// The source ("/dev/sdb1", octal escapes undone) of the mount of device `major_minor` ("8:17")
// in the text of /proc/self/mountinfo; "" when no line has it.
std::string mount_source_in(std::string_view mountinfo, const std::string& major_minor);

// A host size clamped to DOS's 32 bits.
uint32_t clamp_size(unsigned long long bytes);

}  // namespace dkv
