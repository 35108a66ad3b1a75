// The indexing command: one disk after another from the indexing drives into the catalogue.
#include "indexing/diskadd.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/disk_error.h"
#include "indexing/disk_name.h"
#include "indexing/drive_check.h"
#include "indexing/indexing_hooks.h"
#include "indexing/scan_state.h"
#include "indexing/scanner.h"
#include "indexing/start_path.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

namespace {

// Lends the new index of a disk the room of the catalogued index it replaces, for the disk step.
struct RoomLoan {
    bool lent = false;
    explicit RoomLoan(int replace) {
        if (replace != kNotFound) lent = lend_room_of_disk(static_cast<uint16_t>(replace));
    }
    ~RoomLoan() {
        if (lent) end_room_loan();
    }
    RoomLoan(const RoomLoan&) = delete;
    RoomLoan& operator=(const RoomLoan&) = delete;
};

enum class Next { disk, stop };

// The test commit_file makes, without keeping a record: is there room for one more file?
bool file_table_has_room() {
    // A loaded catalogue may fill its table exactly; commit_file then refuses without the slot.
    if (catalogue.file_count < catalogue.files.size())
        catalogue.files[catalogue.file_count] = FileRecord{};
    if (commit_file() != 0) return false;
    --catalogue.file_count;
    return true;
}

DriveSetting& drive_in_use(const DiskaddRun& run) {
    return run.drive_index == 0 ? settings.index_drive1 : settings.index_drive2;
}

// The disk's counts and bootable flag, from the records made for it.
void count_disk(DiskRecord& disk, const DiskaddRun& run) {
    const uint16_t records = static_cast<uint16_t>(catalogue.file_count - run.first_file);
    disk.subdirs = static_cast<uint16_t>(catalogue.subdir_count - run.first_subdir);
    if (run.mode == scan_dummy) {
        disk.files = 1;
        disk.bootable = '?';
    } else {
        // Counting the .ID entries made, rather than assuming one per directory, keeps the
        // figure right when a table filled up between a directory and its .ID entry.
        disk.files = static_cast<uint16_t>(
            records - (settings.make_id_entries ? count_id_entries(run.first_file) : 0));
        disk.bootable = bootable_flag(run.first_file);
    }
}

// Takes the records made for the disk back out: it is not added.
void drop_new_disk(const DiskaddRun& run, DiskRecord& disk) {
    for (uint16_t i = run.first_file; i < catalogue.file_count; ++i)
        catalogue.files[i] = FileRecord{};
    for (uint16_t j = run.first_subdir; j < catalogue.subdir_count; ++j)
        catalogue.subdirs[j] = SubdirRecord{};
    catalogue.file_count = run.first_file;
    catalogue.subdir_count = run.first_subdir;
    disk = DiskRecord{};
}

// A disk that failed half-way is kept as "Sick Disk"; its figures describe what was read of it,
// so the volume listing does not show a disk of no files beside records that say otherwise.
void report_walk_error(int keep, DiskRecord& disk, const DiskaddRun& run) {
    if (keep == 0 && run.replace != kNotFound && !fits_without_loan()) {
        // It used the room of the disk of its name, which stays: both do not fit.
        drop_new_disk(run, disk);
        scr_puts("No room to keep this disk beside the one of its name in the database\n", 1);
        keep = 1;
    }
    if (keep == 0) count_disk(disk, run);
    report_disk_error(keep, disk);
    // The sick disk is in the catalogue like a completed one: a changer moves on, so that the
    // next run goes on with the image after it instead of adding this one again.
    if (keep == 0) dos_changer_advance(dos_drive_number(drive_in_use(run).letter()));
}

// A disk cut short (a limit, a break, directories left out) replaces the catalogued disk of its
// name only when the user says so; otherwise that one stays and the new index is dropped.
bool replace_when_cut_short(const DiskaddRun& run, DiskRecord& disk) {
    if (run.replace == kNotFound) return true;
    if (!catalogue.abort_indexing && scan.dirs_left_out == 0) return true;
    show_message("Disk not indexed completely, replace the one in the database anyway? ",
                 msg_no_wait);
    if (ask_yes_no(0) == 1) return true;
    drop_new_disk(run, disk);
    scr_puts("The disk in the database is kept, this index of it dropped\n", 1);
    return false;
}

// After the disk is counted in: the replaced disk's comments carried over and the disk removed,
// the catalogue marked unsaved, the notes about a name not written and low memory. Stop when the
// command must end.
Next after_disk(const DiskaddRun& run, const std::string& name) {
    if (run.replace != kNotFound) {
        if (!carry_comments(run.replace, run.first_file)) {
            show_message("Out of memory in diskadd, in-memory data for this disk garbaged", 0);
            return Next::stop;
        }
        if (remove_disk(name, "replaced ", 0) != 0) {
            show_message("Internal error, unable to remove old disk from database", 0);
        }
    }
    catalogue.unsaved_changes = true;
    file_subset.previous_valid = false;
    if (run.typed_name || run.mode == scan_manual)
        scr_puts("Name used but not written to disk\n", 1);
    const uint64_t left = free_memory();
    if (left < kLowMemoryBytes) {
        char text[64];
        std::snprintf(text, sizeof text, "Warning, only %lu bytes of memory left",
                      static_cast<unsigned long>(left));
        show_message(text, msg_no_wait);
    }
    return Next::disk;
}

// The comment editor over this disk's new records (auto-comment).
void auto_comment(uint16_t added) {
    if (added == 0) {
        scr_puts("No files for auto-commenting\n", 1);
        return;
    }
    if (!indexing_hooks.auto_comment) {
        scr_puts("Auto-comment not available yet\n", 1);
        return;
    }
    std::vector<uint16_t> records;
    for (uint16_t i = static_cast<uint16_t>(catalogue.file_count - added); i < catalogue.file_count;
         ++i) {
        records.push_back(i);
    }
    indexing_hooks.auto_comment(records);
    scr_clear(1);
}

// Takes back the disk's root .ID entry when the disk is given up before its walk.
void withdraw_root_entry(const DiskaddRun& run) {
    if (run.mode != scan_display && catalogue.file_count > run.first_file)
        catalogue.file_count = run.first_file;
}

// The records of the disk: the walk from the root or the starting directory, or the dummy
// entries. Stop when the command must end.
Next walk_disk(DiskaddRun& run, DiskRecord& disk, const std::string& letter_root,
               const std::string& start) {
    const int mode = run.mode;
    if (mode == scan_dummy) {
        if (settings.dummy_subdirs) {
            dkvifl(letter_root, scan_dummy, true);
            if (crit_code() != 0) {
                report_walk_error(0, disk, run);
                return Next::stop;
            }
        }
        return Next::disk;
    }
    if (mode != scan_display) scr_puts("Indexing...", 1);
    const std::string directory = start_directory(settings.start_path);
    const int keep = mode == scan_display ? 1 : 0;
    if (!directory.empty()) {
        const auto found = FILEDIRX(letter_root.substr(0, 2) + directory, search_dirs, mode);
        if (!found) {
            show_message("Out of memory in diskadd, in-memory data for this disk garbaged", 0);
            return Next::stop;
        }
        if (crit_code() != 0) {
            report_walk_error(keep, disk, run);
            return Next::stop;
        }
        if (found->names.empty()) {
            withdraw_root_entry(run);
            crit_remove();
            show_message("Starting subdirectory not found", 0);
            return Next::stop;
        }
        if (mode != scan_display && !add_subdir_entry(directory)) {
            // The disk is not added, so its .ID entry must not stay behind: it would belong to
            // whichever disk is added next.
            withdraw_root_entry(run);
            return Next::stop;
        }
    }
    dkvifl(start, mode, false);
    if (crit_code() != 0) {
        report_walk_error(keep, disk, run);
        return Next::stop;
    }
    crit_remove();
    return mode == scan_display ? Next::stop : Next::disk;
}

// The name of the new disk, the question about a catalogued disk of that name, and the new
// DiskRecord (not yet counted; its .ID entry comes after).
NameChoice name_new_disk(DiskaddRun& run, const std::string& root, const std::string& search,
                         const DiskFreeSpace& space, DiskRecord& disk, std::string& name) {
    const NameChoice choice = choose_disk_name(run, root, search, name);
    if (choice != NameChoice::chosen) return choice;
    scr_puts("Volume name: " + name + "\n", 1);
    run.replace = find_disk(name, 0);
    if (run.replace != kNotFound && settings.ask_before_replacing) {
        show_message(replace_question(run.replace, scan.label_date, scan.label_time), msg_no_wait);
        if (ask_yes_no(1) != 1) return NameChoice::stop;
    }
    disk = DiskRecord{};
    std::memcpy(disk.name, name.c_str(), 11);
    disk.bytes_total = disk_total_bytes(space);
    disk.bytes_free = disk_free_bytes(space);
    disk.indexed = dos_today();
    return NameChoice::chosen;
}

// The label line of display mode. False after a critical error (reported).
bool show_label_line(const std::string& search, DiskRecord& disk) {
    scr_puts("\n", 1);
    scan.display_lines = 1;
    FILEDIRX(search, search_label, scan_display);
    if (crit_code() == 0) return true;
    report_disk_error(1, disk);
    return false;
}

// One pass of the per-disk loop.
Next index_disk(DiskaddRun& run) {
    const char letter = drive_in_use(run).letter();
    const uint8_t drive = dos_drive_number(letter);
    const std::string root = std::string(1, letter) + ":\\";
    const std::string search = root + "*.*";
    const std::string start = start_path_for(settings.start_path, letter);
    if (!file_table_has_room() || check_disk_room() != 0) return Next::stop;
    if (run.mode != scan_display) {
        put_prompt(std::string("\vHit space bar to read next disk from drive ") + letter +
                   ", any other key if done: ");
        if (get_answer_key(0xFF) != ' ') return Next::stop;
    }
    if (check_drive(root) != 0) {
        // Giving up an image the changer cannot read is taking that disk out of the drive: the
        // next run goes on with the image after it instead of stopping at this one for ever.
        if (run.mode != scan_display) dos_changer_advance(drive);
        return Next::stop;
    }

    DiskRecord& disk = catalogue.disks[catalogue.disk_count];
    catalogue.abort_indexing = false;
    CritTrapGuard trap;  // removed on every way out of the disk
    DiskFreeSpace space;
    dos_get_free_space(drive, space);
    if (crit_code() != 0) {
        report_disk_error(1, disk);
        if (run.mode != scan_display) dos_changer_advance(drive);  // as for a drive check given up
        return Next::stop;
    }
    if (space.sectors_per_cluster == 0xFFFF) {
        crit_remove();
        show_message(std::string("Invalid indexing drive mode letter ") + letter + ":", 0);
        return Next::stop;
    }

    std::string name;
    if (run.mode != scan_display) {
        const NameChoice choice = name_new_disk(run, root, search, space, disk, name);
        if (choice != NameChoice::chosen)
            return choice == NameChoice::again ? Next::disk : Next::stop;
    } else if (!show_label_line(search, disk)) {
        return Next::stop;
    }
    run.first_file = catalogue.file_count;
    run.first_subdir = catalogue.subdir_count;
    scan.current_subdir = 0;
    scan.dirs_left_out = 0;
    const RoomLoan loan(run.mode == scan_display ? kNotFound : run.replace);
    if (run.mode != scan_display && settings.make_id_entries) {
        make_id_entry(IdKind::root, 0, scan.label_date, scan.label_time);
        if (commit_file() != 0) return Next::stop;
    }
    abort_requested = 0;
    if (walk_disk(run, disk, root, start) == Next::stop) return Next::stop;
    report_incomplete_disk();
    if (!replace_when_cut_short(run, disk)) return Next::stop;

    count_disk(disk, run);
    ++catalogue.disk_count;
    const uint16_t added = static_cast<uint16_t>(catalogue.file_count - run.first_file);
    if (after_disk(run, name) == Next::stop) return Next::stop;
    dos_changer_advance(drive);
    run.drive_index ^= 1;
    if (catalogue.abort_indexing) return Next::stop;
    if (settings.auto_comment) auto_comment(run.mode == scan_dummy ? 1 : added);
    return Next::disk;
}

}  // namespace

int diskadd(int mode) {
    if (mode == scan_dummy) {
        if (!settings.make_id_entries) {
            show_message("Must enable .ID entries to make dummy entries", msg_no_wait);
            return 0;
        }
        show_message("Making dummy entries into database (file names not entered)", msg_no_wait);
    }
    DiskaddRun run;
    run.mode = mode;
    if (mode == scan_manual) {
        show_message("Indexing with manual name override.  Do you want mixed-case labels? ",
                     msg_no_wait);
        run.mixed_case = ask_yes_no(0) == 1;
    }
    normalise_start_path(settings.start_path);
    while (index_disk(run) == Next::disk) {
        if (mode == scan_display) break;
    }
    return 0;
}

}  // namespace dkv
