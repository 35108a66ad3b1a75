#include "platform/dos_resolve.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "platform/clock.h"
#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/fat_volume.h"
#include "platform/hostfs.h"

namespace dkv {

namespace {

bool has_wildcards(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

// What a lookup reads of the entry it finds: nothing beyond its names and directory bit, or its
// attribute, size and time as they are now (a file about to be opened needs no time).
enum class Examine { no, yes, without_time };

int find_in_dir(const DirLocation& dir, const std::string& name, DirEntry& out, Examine examine);

int folder_not_ready() {
    critical_error_raise(CRIT_NOT_READY);
    return DOS_FAIL_ON_CRITICAL;
}

// A folder that could not be listed: one the permissions keep closed is no failed medium, only
// that folder is refused; anything else is the drive going away.
int folder_unlisted(int host_rc) {
    return host_rc == kHostDenied ? DOS_ACCESS_DENIED : folder_not_ready();
}

long long mtime_ns_of(const struct stat& st) {
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The modification time of a path that is a folder; -1 when it is no folder (or is gone).
long long folder_look(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
    return mtime_ns_of(st);
}

// "." and ".." as DOS shows them at the top of a subdirectory of a host folder: the folder's
// own time and its parent's.
void add_dot_entries(const HostFolder& folder, bool details, std::vector<DirEntry>& out) {
    for (const char* name : {".", ".."}) {
        DirEntry& e = out.emplace_back();
        e.name = name;
        e.fcb = fcb_form(e.name);
        e.attribute = DOS_ATTR_DIRECTORY;
        e.host_name = name;
    }
    if (!details) return;
    DirEntry& self = out[out.size() - 2];
    dos_date_time_from_host(static_cast<std::time_t>(folder.mtime_s), self.date, self.time);
    DirEntry& parent = out.back();
    host_parent_date_time(folder, parent.date, parent.time);
}

// The longest run of the path's first components that the drive already resolved, taken with
// one look at the deepest folder: when it is still a folder, every folder above it is too. The
// number of components taken; 0, and the cache emptied, when the folder went behind our back.
size_t resolve_cached(Drive& drive, const DosPath& path, size_t count, DirLocation& out,
                      std::string& key) {
    std::string probe;
    size_t taken = 0;
    const std::string* deepest = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = path.components[i];
        if (has_wildcards(name)) break;
        probe += (i ? "\\" : "") + name;
        auto cached = drive.host_dirs.find(probe);
        if (cached == drive.host_dirs.end()) break;
        deepest = &cached->second;
        taken = i + 1;
        key = probe;
    }
    if (!deepest) return 0;
    const long long mtime_ns = folder_look(*deepest);
    if (mtime_ns < 0) {
        drive.host_dirs.clear();  // changed behind our back: resolve again
        key.clear();
        return 0;
    }
    out.host_dir = *deepest;
    out.mtime_ns = mtime_ns;
    for (size_t i = 0; i < taken; ++i)
        out.components.push_back(name_from_fcb(fcb_form(path.components[i])));
    return taken;
}

}  // namespace

int parse_path(const std::string& path, DosPath& out) {
    ensure_drives();
    // A path from the root (as every one a walk makes) needs no current directories.
    const size_t at = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const bool from_root = at < path.size() && (path[at] == '\\' || path[at] == '/');
    std::vector<std::string> dirs;
    if (!from_root) {
        dirs.resize(26);
        for (size_t i = 0; i < 26; ++i) dirs[i] = drive_table.drives[i].current_dir;
    }
    return parse_dos_path(path, drive_table.current_drive, dirs, out);
}

int locate_dir(const DosPath& path, size_t count, DirLocation& out) {
    out = DirLocation{};
    Drive* drive = find_drive(path.drive);
    if (!drive) return DOS_INVALID_DRIVE;
    out.drive = drive;
    std::string key;
    size_t first = 0;  // the first component still to resolve
    if (drive->kind == DriveKind::folder) {
        out.host_dir = drive->host_path;
        first = resolve_cached(*drive, path, count, out, key);
        if (first == 0) {
            out.mtime_ns = folder_look(out.host_dir);
            if (out.mtime_ns < 0) return folder_not_ready();
        }
    } else if (int rc = ensure_medium(*drive)) {
        return rc;
    }
    // Image: the clusters of the directories on the way down. A directory that is one of its own
    // parents is damage (FAT has no links); followed, it would make an endless tree of copies.
    std::vector<uint32_t> above;
    if (drive->iso) above.push_back(iso_root_block(*drive->iso));  // its root has a real block
    bool dotted = false;  // after "." or "..", revisiting a directory is legitimate
    for (size_t i = first; i < count; ++i) {
        const std::string& name = path.components[i];
        if (name == "." || name == "..") dotted = true;
        if (has_wildcards(name)) return DOS_PATH_NOT_FOUND;
        if (drive->kind == DriveKind::folder) key += (i ? "\\" : "") + name;
        DirEntry e;
        // Only the directory bit is wanted of a folder on the way: the name index has it.
        int rc = find_in_dir(out, name, e, Examine::no);
        if (rc == DOS_FILE_NOT_FOUND) return DOS_PATH_NOT_FOUND;
        if (rc) return rc;
        if (!(e.attribute & DOS_ATTR_DIRECTORY)) return DOS_PATH_NOT_FOUND;
        if (drive->kind == DriveKind::folder) {
            out.host_dir = host_path_of(out, e);
            out.mtime_ns = -1;  // not looked at yet
            drive->host_dirs[key] = out.host_dir;
        } else {
            // A subdirectory entry pointing at cluster 0 would read the root again: damage.
            bool loops =
                !dotted && std::find(above.begin(), above.end(), e.first_cluster) != above.end();
            if (e.first_cluster == 0 || loops) {
                critical_error_raise(CRIT_SECTOR_NOT_FOUND);
                return DOS_FAIL_ON_CRITICAL;
            }
            above.push_back(e.first_cluster);
            out.cluster = e.first_cluster;
        }
        out.components.push_back(e.name);
    }
    return 0;
}

int list_dir(const DirLocation& dir, bool details, const std::string* pattern11,
             std::vector<DirEntry>& out) {
    out.clear();
    if (dir.drive->iso) return iso_read_dir(*dir.drive->iso, dir.cluster, out);
    if (dir.drive->kind != DriveKind::folder)
        return fat_read_dir(*dir.drive->volume, dir.cluster, out);
    HostFolder folder;
    if (int rc = open_folder(dir, folder)) return rc;
    return list_open_folder(dir, folder, details, pattern11, out);
}

int open_folder(const DirLocation& dir, HostFolder& out) {
    if (int rc = host_open_folder(dir.host_dir, out)) return folder_unlisted(rc);
    return 0;
}

int list_open_folder(const DirLocation& dir, const HostFolder& folder, bool details,
                     const std::string* pattern11, std::vector<DirEntry>& out) {
    out.clear();
    if (!dir.components.empty()) add_dot_entries(folder, details, out);
    if (int rc = host_list_open(folder, dir.host_dir, details, pattern11, out)) {
        out.clear();
        return folder_unlisted(rc);
    }
    return 0;
}

long long folder_mtime_ns(const std::string& host_dir) {
    struct stat st {};
    if (stat(host_dir.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

bool folder_settled(long long mtime_ns) {
    // File systems stamp times from a coarse clock, so a folder changed a moment ago may change
    // again without its time moving; only a folder left alone for a while is safe to remember.
    constexpr long long kSettleNs = 2000000000LL;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    long long now_ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    return now_ns - mtime_ns > kSettleNs;
}

namespace {

// Looks a short name up in a host folder through the drive's name index; with `examine` its
// attribute, size and time are read as they are now.
int find_in_folder(const DirLocation& dir, const std::string& wanted, DirEntry& out,
                   Examine examine) {
    auto& indexes = dir.drive->names;
    const long long mtime_ns = dir.mtime_ns >= 0 ? dir.mtime_ns : folder_mtime_ns(dir.host_dir);
    if (mtime_ns < 0) return folder_not_ready();
    const auto current = [&](const Drive::NameIndex& index) {
        return index.valid && index.host_dir == dir.host_dir && index.mtime_ns == mtime_ns;
    };
    if (!current(indexes[0]) && current(indexes[1])) std::swap(indexes[0], indexes[1]);
    Drive::NameIndex& index = indexes[0];
    if (!current(index)) {
        // A file spelled on the host as the name asked for is that name's entry whatever else the
        // folder holds: found without listing the folder (a catalogue, a configuration).
        if (examine != Examine::no) {
            const std::string name = name_from_fcb(wanted);
            if (host_spelling_wins(name)) {
                DirEntry file;
                const int rc = host_file_named(dir.host_dir, name, examine == Examine::yes, file);
                if (rc == 0) {
                    file.name = file.host_name = name;
                    file.fcb = wanted;
                    out = std::move(file);
                    return 0;
                }
                if (rc != kHostUnsure) return folder_unlisted(rc);
            }
        }
        // The index in use stays as the older one, unless it is this folder's, out of date.
        if (indexes[0].host_dir != dir.host_dir) std::swap(indexes[0], indexes[1]);
        index = Drive::NameIndex{};
        if (int rc = host_list_dir(dir.host_dir, false, nullptr, index.entries)) {
            index = Drive::NameIndex{};
            return folder_unlisted(rc);
        }
        index.by_fcb.reserve(index.entries.size());
        for (size_t i = 0; i < index.entries.size(); ++i)
            index.by_fcb.emplace(index.entries[i].fcb, i);
        index.valid = folder_settled(mtime_ns);
        index.host_dir = dir.host_dir;
        index.mtime_ns = mtime_ns;
    }
    auto found = index.by_fcb.find(wanted);
    if (found == index.by_fcb.end()) return DOS_FILE_NOT_FOUND;
    out = index.entries[found->second];
    if (examine != Examine::no && host_examine(dir.host_dir, out)) return DOS_FILE_NOT_FOUND;
    return 0;
}

// A CD directory is read once and looked up by name, so opening each of its many files costs
// no listing of it.
int find_on_cd(const DirLocation& dir, const std::string& wanted, DirEntry& out) {
    std::shared_ptr<const IsoDirectory> listed;
    if (int rc = iso_directory(*dir.drive->iso, dir.cluster, listed)) return rc;
    auto found = listed->by_fcb.find(wanted);
    if (found == listed->by_fcb.end() || wanted == fcb_form(".") || wanted == fcb_form(".."))
        return DOS_FILE_NOT_FOUND;
    out = listed->entries[found->second];
    return 0;
}

int find_in_dir(const DirLocation& dir, const std::string& name, DirEntry& out, Examine examine) {
    if (name.empty() || has_wildcards(name) || name == "." || name == "..")
        return DOS_FILE_NOT_FOUND;
    std::string wanted = fcb_form(name);
    if (dir.drive->kind == DriveKind::folder) return find_in_folder(dir, wanted, out, examine);
    if (dir.drive->iso) return find_on_cd(dir, wanted, out);
    std::vector<DirEntry> entries;
    if (int rc = list_dir(dir, true, &wanted, entries)) return rc;
    for (DirEntry& e : entries) {
        if (e.attribute & DOS_ATTR_VOLUME) continue;
        if (e.name == "." || e.name == "..") continue;
        if (fcb_match(wanted, e.fcb)) {
            out = std::move(e);
            return 0;
        }
    }
    return DOS_FILE_NOT_FOUND;
}

}  // namespace

int find_entry(const DirLocation& dir, const std::string& name, DirEntry& out, bool with_time) {
    return find_in_dir(dir, name, out, with_time ? Examine::yes : Examine::without_time);
}

std::string host_path_of(const DirLocation& dir, const DirEntry& entry) {
    if (!dir.host_dir.empty() && dir.host_dir.back() == '/') return dir.host_dir + entry.host_name;
    return dir.host_dir + "/" + entry.host_name;
}

int locate_parent(const std::string& path, DirLocation& dir, std::string& name) {
    DosPath parsed;
    if (int rc = parse_path(path, parsed)) return rc;
    name.clear();
    bool names_dir =
        path.empty() || path.back() == '\\' || path.back() == '/' || parsed.components.empty();
    size_t count = parsed.components.size();
    if (!names_dir) {
        name = parsed.components.back();
        --count;
    }
    return locate_dir(parsed, count, dir);
}

}  // namespace dkv
