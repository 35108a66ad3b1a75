/*
 * Keeps the process-wide table of 26 drive letters and maps them to host folders, disk images or
 * sorted sets of images. find_drive and drives_config_problem set it up from DKVDRIVES on first
 * use; a direct drive_mount marks it configured, so the environment is then not read. Mounting
 * records only path and kind: ensure_medium opens an image later and leaves it in the drive for
 * further calls to reuse.
 */
#include "platform/drive_table.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/drive.h"

namespace dkv {

DriveTable drive_table;

namespace {

std::string expand_home(const std::string& path) {
    if (path.empty() || path[0] != '~') return path;
    const char* home = std::getenv("HOME");
    if (!home) return path;
    return std::string(home) + path.substr(1);
}

bool has_glob_chars(const std::string& path) {
    return path.find_first_of("*?[") != std::string::npos;
}

// stat follows links, so links to folders and dangling links are both left out. The sort is
// bytewise: disk10.img comes before disk2.img.
std::vector<std::string> expand_glob(const std::string& pattern) {
    std::vector<std::string> out;
    glob_t g{};
    if (glob(pattern.c_str(), 0, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc; ++i) {
            struct stat st {};
            if (stat(g.gl_pathv[i], &st) == 0 && !S_ISDIR(st.st_mode)) out.push_back(g.gl_pathv[i]);
        }
    }
    globfree(&g);
    std::sort(out.begin(), out.end());
    return out;
}

std::string current_folder() {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) return buffer;
    return ".";
}

}  // namespace

int drive_mount(uint8_t letter, const std::string& host_path) {
    if (letter >= 26) return 1;
    drive_table.configured = true;
    Drive& d = drive_table.drives[letter];
    d = Drive{};
    std::string path = expand_home(host_path);
    if (path.empty()) return 0;
    // Relative paths are taken from the folder we were started in, once, so nothing later depends
    // on the process's working folder.
    if (path[0] != '/') path = current_folder() + "/" + path;
    d.host_path = path;
    struct stat st {};
    // A path that exists under its literal name is not read as a glob: an existing folder named
    // games[1] is mounted as a folder.
    if (has_glob_chars(path) && stat(path.c_str(), &st) != 0) {
        d.kind = DriveKind::changer;
        d.images = expand_glob(path);
    } else if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        d.kind = DriveKind::folder;
    } else {
        // A file or device, present or not: a missing image is a drive without medium.
        d.kind = DriveKind::image;
    }
    return 0;
}

int drives_configure(const std::string& dkvdrives, const std::string& start_folder) {
    // A table never configured is as it was made (the first configuration of a run).
    if (drive_table.configured) drive_table = DriveTable{};
    drive_table.configured = true;
    // Mounted first so that an entry for C replaces it.
    drive_mount(2, start_folder);
    int rc = 0;
    size_t start = 0;
    // For "A=x;B=y" (size 7) start goes 0, 4, 8, and 8 ends the loop.
    while (start <= dkvdrives.size()) {
        size_t end = dkvdrives.find(';', start);
        if (end == std::string::npos) end = dkvdrives.size();
        std::string entry = dkvdrives.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        char letter = entry[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
        // At least one path character is required, so "B=" is reported as a bad entry and does not
        // unmap B.
        if (entry.size() < 3 || entry[1] != '=' || letter < 'A' || letter > 'Z') {
            if (rc == 0) drive_table.bad_entry = entry;
            rc = 1;
            continue;
        }
        drive_mount(static_cast<uint8_t>(letter - 'A'), entry.substr(2));
    }
    drive_table.current_drive = 2;
    // C is unmapped here when its path came out empty. The lowest mapped letter then becomes
    // current; with none mapped it stays C.
    if (drive_table.drives[2].kind == DriveKind::none) {
        for (uint8_t i = 0; i < 26; ++i)
            if (drive_table.drives[i].kind != DriveKind::none) {
                drive_table.current_drive = i;
                break;
            }
    }
    return rc;
}

void drives_reset() { drive_table = DriveTable{}; }

void forget_listings() {
    for (Drive& d : drive_table.drives) {
        d.host_dirs.clear();
        d.last_listing = Drive::Listing{};
        d.names = {};
    }
}

void ensure_drives() {
    if (drive_table.configured) return;
    const char* value = std::getenv("DKVDRIVES");
    drives_configure(value ? value : "", current_folder());
}

std::string drives_config_problem() {
    ensure_drives();
    return drive_table.bad_entry;
}

Drive* find_drive(uint8_t drive) {
    ensure_drives();
    if (drive >= 26 || drive_table.drives[drive].kind == DriveKind::none) return nullptr;
    return &drive_table.drives[drive];
}

std::string current_image_path(const Drive& d) {
    if (d.kind == DriveKind::image) return d.host_path;
    if (d.kind == DriveKind::changer && d.changer_index < d.images.size())
        return d.images[d.changer_index];
    return "";
}

// Folder drives must be handled before this call: they have no image path and would be reported as
// not ready.
int ensure_medium(Drive& d) {
    if (d.volume || d.iso) return 0;
    std::string path = current_image_path(d);
    if (path.empty()) {
        critical_error_raise(CRIT_NOT_READY);
        return DOS_FAIL_ON_CRITICAL;
    }
    if (iso_recognised(path)) return iso_mount(path, d.iso);
    return fat_mount(path, d.volume);
}

// dos_changer_advance leaves the index of an empty set alone, so the first image found here is the
// one in the drive.
void rescan_empty_changer(Drive& d) {
    if (d.kind == DriveKind::changer && d.images.empty()) d.images = expand_glob(d.host_path);
}

// With three images the index goes 0, 1, 2, 3; at 3 the drive is empty and a further call returns
// 1.
int dos_changer_advance(uint8_t drive) {
    Drive* d = find_drive(drive);
    if (!d || d->kind != DriveKind::changer || d->changer_index >= d->images.size()) return 1;
    ++d->changer_index;
    // ensure_medium returns early while either pointer is set, so both must be dropped before the
    // next image can be opened.
    d->volume.reset();
    d->iso.reset();
    d->current_dir.clear();
    return 0;
}

}  // namespace dkv
