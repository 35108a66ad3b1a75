// "Write database to disk": the whole catalogue into the catalogue file, the previous file kept
// as .BAK.
#include <algorithm>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_io.h"
#include "catalog/catalogue_ui.h"
#include "config/settings.h"
#include "tui/console.h"
#include "tui/file_names.h"
#include "tui/line_editor.h"
#include "tui/screen.h"

namespace dkv {

namespace {

int put_count(LineWriter& out, std::uint16_t value) {
    char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    return out.write(bytes, 2) ? 0 : -1;
}

// A text as one line. A line feed inside it would end the line early and shift every record
// after it, so it is written as a blank.
int put_text_line(LineWriter& out, std::string_view text) {
    if (text.find('\n') == std::string_view::npos) return write_file_line(text, out);
    std::string one_line(text);
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    return write_file_line(one_line, out);
}

// 'C' and the text as a line, or a blank when there is none.
int put_optional_line(LineWriter& out, std::string_view text) {
    if (text.empty()) return out.put(' ') ? 0 : -1;
    if (!out.put('C')) return -1;
    return put_text_line(out, text);
}

// Creating, renaming and erasing ask to retry on a write-protected disk, as DOS would.
int create_file(const std::string& name, DosFile& file) {
    const int rc = retry_write(name, [&] { return dos_create(name, 0, file.handle); });
    file.open = rc == DOS_OK;
    return rc;
}

int rename_file(const std::string& from, const std::string& to) {
    return retry_write(from, [&] { return dos_rename(from, to); });
}

int erase_file(const std::string& name) {
    return retry_write(name, [&] { return dos_delete(name); });
}

// Writes the catalogue into a file just created; 0, or -1 when a write or the close failed (the
// message is shown).
int write_into(DosFile& file, const std::string& shown_name) {
    scr_puts("\nSaving to file " + shown_name + "...", 1);
    scr_sync_cursor(1);
    LineWriter out = dos_line_writer(file, kCatalogueBlockBytes);
    if (write_catalogue(out) != 0 || !out.flush()) {
        show_message("Error writing file", 0);
        file.close();
        return -1;
    }
    if (file.close() != DOS_OK) {
        show_message("Error closing file", 0);
        return -1;
    }
    return 0;
}

// Writes the catalogue into a new file; 0, 1 when it could not be created, -1 when a write or
// the close failed (the messages are shown).
int write_to(const std::string& name) {
    DosFile file;
    if (create_file(name, file) != DOS_OK) {
        show_message(format_text("Unable to open file %s for output", name.c_str()), 0);
        return 1;
    }
    return write_into(file, name);
}

// Without a backup the old file is replaced only once the new one is complete, so a failed
// write never leaves the user with neither. The new one is written under a name no other file
// has, so no file of the user's is ever overwritten or erased on the way.
int replace_without_backup(const std::string& name) {
    const FileNameParts parts = split_file_name(name);
    DosFile file;
    std::string temporary;
    if (retry_write(name, [&] {
            return dos_create_unique(parts.drive + parts.directory, 0, file.handle, temporary);
        }) != DOS_OK) {
        show_message(format_text("Unable to open file %s for output", name.c_str()), 0);
        return 1;
    }
    file.open = true;
    int result = write_into(file, name);
    if (result != 0) {
        dos_delete(temporary);
        show_message("The previous database was left unchanged", 0);
        return result;
    }
    if (erase_file(name) != DOS_OK) {
        dos_delete(temporary);
        show_message(format_text("Unable to erase %s, new file not saved", name.c_str()), 0);
        return -1;
    }
    if (rename_file(temporary, name) != DOS_OK) {
        show_message(format_text("Unable to rename %s as %s, the database is saved in %s",
                                 temporary.c_str(), name.c_str(), temporary.c_str()),
                     0);
        return -1;
    }
    return 0;
}

// After a failed save the incomplete file goes, and the previous catalogue returns to its own
// name: the next save then finds things as this one did, instead of erasing the only good copy
// as an old .BAK file. Says where the previous catalogue is once a new file was begun.
void restore_previous(const std::string& name, const std::string& backup, bool created) {
    const bool cleared = !created || dos_delete(name) == DOS_OK;
    if (cleared && dos_rename(backup, name) == DOS_OK) {
        if (same_dos_name(catalogue.only_good_backup, backup)) catalogue.only_good_backup.clear();
        if (created) show_message("The previous database is kept in " + name, 0);
        return;
    }
    // An incomplete file of the catalogue's name is left: the backup must outlive the next save.
    if (!cleared) catalogue.only_good_backup = backup;
    show_message("The previous database is kept in " + backup, 0);
}

// The previous file becomes the backup before the new one is written. 0 when saved.
int replace_keeping_backup(const std::string& name, const std::string& backup) {
    const bool backup_is_only_copy =
        same_dos_name(catalogue.only_good_backup, backup) && dos_file_exists(backup);
    if (!backup_is_only_copy) {
        if (dos_file_exists(backup)) {
            if (erase_file(backup) != DOS_OK) {
                show_message("Unable to erase old .BAK file, new file not saved", 0);
                return 1;
            }
            scr_puts("Erasing old .BAK file\n", 1);
        }
        if (rename_file(name, backup) != DOS_OK) {
            show_message(format_text("Unable to rename %s as %s, new file not saved", name.c_str(),
                                     backup.c_str()),
                         0);
            return 1;
        }
        scr_puts("Old file renamed " + backup + "\n", 1);
    }
    // Otherwise the backup is the last good copy and the file of this name an incomplete one left
    // by a failed save: the new file is written over that one and the backup stays.
    const int result = write_to(name);
    if (result != 0) restore_previous(name, backup, result < 0);
    return result;
}

}  // namespace

int write_catalogue(LineWriter& out) {
    return write_catalogue(out,
                           {catalogue.disk_count, catalogue.subdir_count, catalogue.file_count});
}

int write_catalogue(LineWriter& out, const TableCounts& counts) {
    constexpr auto v = CatalogueVariant::standard;
    if (write_file_line(kCatalogueMagic, out) != 0) return -1;
    if (write_file_line(kCatalogueVersion, out) != 0) return -1;
    if (put_count(out, counts.disks) != 0 || put_count(out, counts.subdirs) != 0 ||
        put_count(out, counts.files) != 0) {
        return -1;
    }
    char record[32];
    for (unsigned i = 0; i < counts.disks; ++i) {
        encode_disk(disk_fields(catalogue.disks[i]), v, record);
        if (!out.write(record, disk_record_bytes(v))) return -1;
    }
    for (unsigned j = 0; j < counts.subdirs; ++j) {
        const SubdirRecord& subdir = catalogue.subdirs[j];
        if (put_count(out, subdir.disk) != 0 || put_text_line(out, subdir.name) != 0) return -1;
    }
    for (unsigned k = 0; k < counts.files; ++k) {
        const FileRecord& file = catalogue.files[k];
        encode_file(file_fields(file), v, record);
        if (!out.write(record, file_record_bytes(v))) return -1;
        if (put_optional_line(out, file.comment) != 0) return -1;
        if (put_optional_line(out, file.category) != 0) return -1;
    }
    return 0;
}

int save_catalogue() {
    if (require_disks() != 0) return 0;
    std::string& name = catalogue.file_name;
    ask_file_name(1, FileKind::database, name);
    if (edit_state.edit_aborted) return 0;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.find(' ') != std::string::npos) {
        show_message("You don't really want a blank in the middle\nof the file name do you?", 0);
        return 0;
    }
    std::string backup = with_extension(name, ".BAK");
    bool make_backup = settings.create_bak != 0;
    if (make_backup && same_dos_name(name, backup)) {
        show_message("You don't really want to use .BAK as the file extension do you?", 0);
        return 0;
    }
    if (run_drive_check(name) != 0) return 0;

    int result = 0;
    if (!dos_file_exists(name)) {
        result = write_to(name);
    } else if (make_backup) {
        result = replace_keeping_backup(name, backup);
    } else {
        scr_puts(name + " already exists, OK to overwrite it (Y/N)? ", 1);
        if (ask_yes_no(2) != 1) {
            show_message("Database not saved", 0);
            return 0;
        }
        result = replace_without_backup(name);
    }
    if (result == 0) {
        scr_puts("\nReady\n", 1);
        catalogue.unsaved_changes = false;
        if (same_dos_name(catalogue.only_good_backup, backup)) catalogue.only_good_backup.clear();
    }
    return 0;
}

}  // namespace dkv
