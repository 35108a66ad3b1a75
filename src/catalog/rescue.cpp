#include "catalog/rescue.h"

#include <cstdio>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_io.h"
#include "platform/dos.h"
#include "platform/terminal_charset.h"
#include "tui/console.h"
#include "tui/file_names.h"

namespace dkv {

namespace {

constexpr int kNumberedNames = 99;  // NAME.S01 ... NAME.S99 after NAME.SAV

// The rescue names of one folder: stem.SAV, stem.S01 ... (stem is the folder and base name).
std::vector<std::string> names_in(const std::string& stem, const std::string& catalogue_name) {
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (!same_dos_name(name, catalogue_name)) names.push_back(name);
    };
    add(stem + ".SAV");
    for (int n = 1; n <= kNumberedNames; ++n) {
        char extension[8];
        std::snprintf(extension, sizeof extension, ".S%02d", n);
        add(stem + extension);
    }
    return names;
}

// The current directory as a full folder name (C:\ for the root, C:\SUB\ below it).
std::string current_folder() {
    const uint8_t drive = dos_get_current_drive();
    std::string directory;
    dos_get_current_dir(drive, directory);
    std::string folder = std::string(1, static_cast<char>('A' + drive)) + ":\\" + directory;
    if (!directory.empty()) folder += '\\';
    return folder;
}

// Beside the catalogue file first, then in the current directory when that is another folder.
std::vector<std::vector<std::string>> rescue_folders(const std::string& name) {
    const FileNameParts parts = split_file_name(name);
    const std::string base = parts.base.empty() ? "DSKVAULT" : parts.base;
    const std::string folder = parts.drive + parts.directory;
    std::vector<std::vector<std::string>> folders{names_in(folder + base, name)};
    const bool full_name = !parts.drive.empty() && !parts.directory.empty() &&
                           (parts.directory[0] == '\\' || parts.directory[0] == '/');
    const std::string current = current_folder();
    if (full_name && !same_dos_name(folder, current))
        folders.push_back(names_in(current + base, name));
    return folders;
}

// The records that make whole disks. At a key read no command is half-way through changing the
// tables, but a disk being indexed is not counted yet while its files and subdirectory entries
// already are (they come last): they are left out, so that the rescued file holds only whole disks
// and every reference in it stays inside it.
TableCounts whole_disks() {
    TableCounts counts{catalogue.disk_count, catalogue.subdir_count, catalogue.file_count};
    while (counts.files > 0 && disk_of(catalogue.files[counts.files - 1]) >= counts.disks)
        --counts.files;
    while (counts.subdirs > 1 && catalogue.subdirs[counts.subdirs - 1].disk >= counts.disks)
        --counts.subdirs;
    return counts;
}

// A DOS name for a line on the host's terminal, with the host's own name of the file when it has
// one.
std::string for_the_host(const std::string& name) {
    std::string text;
    for (char c : name) text += cp437_to_utf8(static_cast<uint8_t>(c));
    std::string host;
    if (dos_host_path(name, host)) text += " (" + host + ")";
    return text;
}

// Writes the rescue file under a new name; 0 when written, DOS_FILE_EXISTS when the name is taken,
// another code when its folder takes no file.
int write_rescue(const std::string& name, const TableCounts& counts) {
    DosFile file;
    if (const int rc = dos_create_new(name, 0, file.handle)) return rc;
    file.open = true;
    LineWriter out = dos_line_writer(file, kCatalogueBlockBytes);
    const bool written = write_catalogue(out, counts) == 0 && out.flush();
    if (file.close() == DOS_OK && written) return DOS_OK;
    dos_delete(name);  // an incomplete file would only mislead the next start
    return DOS_ACCESS_DENIED;
}

}  // namespace

std::vector<std::string> rescue_names(const std::string& name) {
    std::vector<std::string> names;
    for (const auto& folder : rescue_folders(name))
        names.insert(names.end(), folder.begin(), folder.end());
    return names;
}

std::string rescue_catalogue() {
    if (!catalogue.unsaved_changes || catalogue.disk_count == 0) return "";
    const TableCounts counts = whole_disks();
    for (const auto& folder : rescue_folders(catalogue.file_name)) {
        for (const std::string& name : folder) {
            const int rc = write_rescue(name, counts);
            if (rc == DOS_OK)
                return "the catalogue had unsaved changes; they were written to " +
                       for_the_host(name);
            if (rc != DOS_FILE_EXISTS) break;  // this folder takes no new file
        }
    }
    return "the catalogue had unsaved changes, and no file could be written to keep them";
}

namespace {

// The names of one folder's list that are there. One directory search finds every file the
// list's names share the start of (they differ only in the last two characters of the
// extension), where a look for each would read the folder a hundred times.
std::vector<std::string> present(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    if (names.empty()) return found;
    const FileNameParts parts = split_file_name(names.front());
    const bool plain = parts.base.find_first_of("*?") == std::string::npos &&
                       parts.extension.size() == 4;  // ".SAV": the list's own pattern
    if (!plain) {
        for (const std::string& name : names) {
            if (dos_file_exists(name)) found.push_back(name);
        }
        return found;
    }
    std::vector<std::string> there;
    FindBuffer entry;
    const uint8_t any_file = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM;
    for (int rc =
             dos_find_first(parts.drive + parts.directory + parts.base + ".S??", any_file, entry);
         rc == DOS_OK; rc = dos_find_next(entry)) {
        if ((entry.attribute & DOS_ATTR_DIRECTORY) == 0) there.push_back(entry.name);
    }
    for (const std::string& name : names) {
        const FileNameParts own = split_file_name(name);
        for (const std::string& file : there) {
            if (same_dos_name(file, own.base + own.extension)) {
                found.push_back(name);
                break;
            }
        }
    }
    return found;
}

}  // namespace

void mention_rescue_files() {
    for (const auto& folder : rescue_folders(catalogue.file_name)) {
        for (const std::string& name : present(folder))
            show_message("Unsaved changes of an earlier run were written to " + name, msg_no_wait);
    }
}

}  // namespace dkv
