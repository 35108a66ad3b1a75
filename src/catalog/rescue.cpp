#include "catalog/rescue.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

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

// The folders and base name of the rescue files: beside the catalogue file first, then in the
// current directory when that is another folder.
std::vector<std::string> rescue_stems(const std::string& name) {
    const FileNameParts parts = split_file_name(name);
    const std::string base = parts.base.empty() ? "DSKVAULT" : parts.base;
    const std::string folder = parts.drive + parts.directory;
    std::vector<std::string> stems{folder + base};
    const bool full_name = !parts.drive.empty() && !parts.directory.empty() &&
                           (parts.directory[0] == '\\' || parts.directory[0] == '/');
    const std::string current = current_folder();
    if (full_name && !same_dos_name(folder, current)) stems.push_back(current + base);
    return stems;
}

std::vector<std::vector<std::string>> rescue_folders(const std::string& name) {
    std::vector<std::vector<std::string>> folders;
    for (const std::string& stem : rescue_stems(name)) folders.push_back(names_in(stem, name));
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

// Where a rescue extension comes in the order names are taken: SAV first (0), then S01 ... S99;
// -1 for any other extension.
int rescue_rank(std::string_view extension) {
    if (same_dos_name(std::string(extension), "SAV")) return 0;
    if (extension.size() != 3 || (extension[0] != 'S' && extension[0] != 's')) return -1;
    const char tens = extension[1], ones = extension[2];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
    const int n = (tens - '0') * 10 + (ones - '0');
    return n >= 1 && n <= kNumberedNames ? n : -1;
}

std::string rescue_extension(int rank) {
    if (rank == 0) return ".SAV";
    const char digits[] = {'.', 'S', static_cast<char>('0' + rank / 10),
                           static_cast<char>('0' + rank % 10)};
    return std::string(digits, sizeof digits);
}

// The rescue files beside `stem` (folder and base name) that are there, in the order the names
// are taken. One directory search finds every file the names share the start of (they differ
// only in the last two characters of the extension), and the names come from what it found, so
// no list of a hundred names is made for a folder that holds none.
std::vector<std::string> present(const std::string& stem, const std::string& catalogue_name) {
    std::vector<std::string> found;
    const FileNameParts parts = split_file_name(stem + ".SAV");
    if (parts.base.find_first_of("*?") != std::string::npos || parts.extension.size() != 4) {
        // Not a name a search pattern can be made of: each name is looked for.
        for (const std::string& name : names_in(stem, catalogue_name)) {
            if (dos_file_exists(name)) found.push_back(name);
        }
        return found;
    }
    std::vector<int> ranks;
    FindBuffer entry;
    const uint8_t any_file = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM;
    for (int rc =
             dos_find_first(parts.drive + parts.directory + parts.base + ".S??", any_file, entry);
         rc == DOS_OK; rc = dos_find_next(entry)) {
        if (entry.attribute & DOS_ATTR_DIRECTORY) continue;
        const size_t dot = entry.name.find('.');
        if (dot == std::string::npos) continue;
        const int rank = rescue_rank(std::string_view(entry.name).substr(dot + 1));
        if (rank < 0) continue;
        const std::string extension = rescue_extension(rank);
        if (same_dos_name(entry.name, parts.base + extension) &&
            !same_dos_name(stem + extension, catalogue_name))
            ranks.push_back(rank);
    }
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    for (int rank : ranks) found.push_back(stem + rescue_extension(rank));
    return found;
}

}  // namespace

void mention_rescue_files() {
    for (const std::string& stem : rescue_stems(catalogue.file_name)) {
        for (const std::string& name : present(stem, catalogue.file_name))
            show_message("Unsaved changes of an earlier run were written to " + name, msg_no_wait);
    }
}

}  // namespace dkv
