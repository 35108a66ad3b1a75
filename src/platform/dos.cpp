// Drive services: free space, disk reset, current drive and directory, volume labels.
#include "platform/dos.h"

#include <sys/stat.h>

#include "platform/clock.h"
#include "platform/critical_error.h"
#include "platform/dos_resolve.h"
#include "platform/fat_volume.h"
#include "platform/hostfs.h"

namespace dkv {

namespace {

// Always yields exactly 11 characters: "WORK" gains 7 blanks, a longer name is cut, and an empty
// one becomes 11 blanks. Stored labels have this form, so names can be compared directly once
// padded.
std::string pad_label(const std::string& name) {
    std::string out = name.substr(0, 11);
    return out + std::string(11 - out.size(), ' ');
}

}  // namespace

// A folder drive takes its figures from the host; any other drive must have its medium opened
// first. The output is zeroed up front, so for an unmapped drive only sectors_per_cluster is
// non-zero.
int dos_get_free_space(uint8_t drive, DiskFreeSpace& out) {
    out = DiskFreeSpace{};
    Drive* d = find_drive(drive);
    if (!d) {
        out.sectors_per_cluster = 0xFFFF;
        return DOS_INVALID_DRIVE;
    }
    if (d->kind == DriveKind::folder) {
        if (host_free_space(d->host_path, out)) {
            critical_error_raise(CRIT_NOT_READY);
            return DOS_FAIL_ON_CRITICAL;
        }
        return 0;
    }
    // Has to succeed before d->iso is tested: without an ISO the code goes on to dereference
    // d->volume.
    if (int rc = ensure_medium(*d)) return rc;
    if (d->iso) return iso_free_space(*d->iso, out);
    return fat_free_space(*d->volume, out);
}

// The first factor is widened so the whole product is computed in 64 bits, then capped. 65535
// clusters * 256 * 512 is 8589803520 and reports as 0xFFFFFFFF.
uint32_t disk_total_bytes(const DiskFreeSpace& s) {
    uint64_t v = uint64_t{s.total_clusters} * s.sectors_per_cluster * s.bytes_per_sector;
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

uint32_t disk_free_bytes(const DiskFreeSpace& s) {
    uint64_t v = uint64_t{s.free_clusters} * s.sectors_per_cluster * s.bytes_per_sector;
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

void dos_disk_reset() {
    ensure_drives();
    forget_listings();
    drive_table.devices_without_xattrs.clear();
    for (Drive& d : drive_table.drives) {
        if (d.kind == DriveKind::none) continue;
        d.volume.reset();  // open files keep their own reference to the medium they were opened on
        d.iso.reset();
        if (d.kind == DriveKind::changer) {
            rescan_empty_changer(d);
            continue;
        }
        // A folder may have been mounted or an image put in its place since we looked.
        struct stat st {};
        // A path that cannot be examined counts as an image, so a vanished folder turns the drive
        // into an image drive.
        bool folder = stat(d.host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        DriveKind kind = folder ? DriveKind::folder : DriveKind::image;
        if (kind != d.kind) {
            d.kind = kind;
            // The old directory belonged to the other kind of content, so the drive goes back to
            // its root.
            d.current_dir.clear();
        }
    }
}

uint8_t dos_get_current_drive() {
    ensure_drives();
    return drive_table.current_drive;
}

int dos_set_current_drive(uint8_t drive) {
    if (!find_drive(drive)) return DOS_INVALID_DRIVE;
    drive_table.current_drive = drive;
    return 0;
}

bool dos_drive_valid(uint8_t drive) { return find_drive(drive) != nullptr; }

int dos_get_current_dir(uint8_t drive, std::string& out) {
    out.clear();
    Drive* d = find_drive(drive);
    if (!d) return DOS_INVALID_DRIVE;
    out = d->current_dir;
    return 0;
}

// Changes the directory of the drive named in the path but not the current drive. The directory is
// located first, so a failure leaves the old one in force.
int dos_chdir(const std::string& path) {
    DosPath parsed;
    if (int rc = parse_path(path, parsed)) return rc;
    DirLocation dir;
    if (int rc = locate_dir(parsed, parsed.components.size(), dir))
        return rc == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : rc;
    dir.drive->current_dir = join_dos_dir(dir.components);
    return 0;
}

int dos_label_find(uint8_t drive, VolumeLabel& out) {
    out = VolumeLabel{};
    Drive* d = find_drive(drive);
    if (!d) return DOS_INVALID_DRIVE;
    if (d->kind == DriveKind::folder) {
        struct stat st {};
        // Without this check a missing folder could pass for a folder that merely has no label.
        if (stat(d->host_path.c_str(), &st) != 0) {
            critical_error_raise(CRIT_NOT_READY);
            return DOS_FAIL_ON_CRITICAL;
        }
        out.name = host_volume_label(d->host_path);
        return out.name.empty() ? 1 : 0;
    }
    if (int rc = ensure_medium(*d)) return rc;
    if (d->iso) {
        out.name = d->iso->label;
        out.date = d->iso->label_date;
        out.time = d->iso->label_time;
        return out.name.empty() ? 1 : 0;
    }
    DirEntry e;
    int rc = fat_find_label(*d->volume, e);
    if (rc) return rc;
    out.name = e.fcb;
    out.date = e.date;
    out.time = e.time;
    return 0;
}

namespace {

// A null old_name means create, which requires that no label exists; otherwise the present label
// must equal the padded old name. Both mismatches give DOS_FILE_NOT_FOUND.
int write_label(uint8_t drive, const std::string* old_name, const std::string& new_name) {
    Drive* d = find_drive(drive);
    if (!d) return DOS_INVALID_DRIVE;
    if (d->kind == DriveKind::folder) return DOS_ACCESS_DENIED;
    VolumeLabel present;
    int rc = dos_label_find(drive, present);
    // The value 1 means "no label" and is let through, since create depends on it; anything higher
    // is a real error.
    if (rc > 1) return rc;
    bool exists = rc == 0;
    if (old_name ? (!exists || pad_label(*old_name) != present.name) : exists)
        return DOS_FILE_NOT_FOUND;
    if (d->iso) {
        critical_error_raise(CRIT_WRITE_PROTECT);  // a CD is never written
        return DOS_FAIL_ON_CRITICAL;
    }
    // One clock reading supplies both words, so date and time cannot fall on different sides of
    // midnight.
    DosClockTime now = dos_get_clock();
    rc = fat_write_label(*d->volume, pad_label(new_name), dos_date_word(now), dos_time_word(now));
    // A 1 from the writer is turned into an error code, as callers of the label search read 1 as
    // "no label".
    return rc == 1 ? DOS_ACCESS_DENIED : rc;
}

}  // namespace

int dos_label_create(uint8_t drive, const std::string& name) {
    return write_label(drive, nullptr, name);
}

int dos_label_rename(uint8_t drive, const std::string& old_name, const std::string& new_name) {
    return write_label(drive, &old_name, new_name);
}

}  // namespace dkv
