#include <new>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/disk_error.h"
#include "indexing/indexing_hooks.h"
#include "indexing/scan_state.h"
#include "indexing/scanner.h"
#include "platform/dos.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

namespace {

bool walk_stopped(int mode) {
    if (abort_requested) {
        // Ctrl-Break while indexing ends the command after this disk, as a full table does.
        if (mode != scan_display) catalogue.abort_indexing = true;
        return true;
    }
    return catalogue.abort_indexing || crit_code() != 0;
}

// Records one subdirectory and its .ID entry; false when a table is full.
bool record_subdir(const std::string& child) {
    if (!add_subdir_entry(child.substr(2))) return false;
    if (!settings.make_id_entries) return true;
    make_id_entry(IdKind::subdir, scan.current_subdir);
    if (settings.auto_category_on && !settings.auto_category.empty() &&
        catalogue.file_count < catalogue.files.size()) {
        catalogue.files[catalogue.file_count].category = settings.auto_category;
    }
    return commit_file() == 0;
}

// A directory DOS could not name: its path (without the drive) is longer than a DOS path may be.
bool too_deep(const std::string& dir) { return dir.size() - 2 > kDosMaxDirChars; }

void walk(const std::string& path, int mode, bool dummy) {
    if (walk_stopped(mode)) return;
    const std::string spec = path + "*.*";
    // One search answers both questions: the files, then the subdirectories to walk.
    const auto found = dummy ? FILEDIRX(spec, search_dirs, mode) : scan_files_and_dirs(spec, mode);
    if (!found) return;
    if (found->error != 0) {
        report_left_out(path, left_out_cause(found->error));
        return;
    }
    if (!dummy && !found->file_found) {
        count_display_line();
        scr_puts("No files match " + spec + "\n", 1);
    }
    for (const std::string& name : found->names) {
        if (walk_stopped(mode)) return;
        const std::string child = path + name;
        if (too_deep(child)) {
            // Left out whole, without an entry: no DOS path could name it or anything in it.
            report_left_out(child + "\\", LeftOut::too_deep);
            continue;
        }
        if (mode != scan_display && !record_subdir(child)) return;
        walk(child + "\\", mode, dummy);
    }
}

}  // namespace

bool add_subdir_entry(const std::string& name) {
    // A loaded catalogue may fill its table exactly: commit_subdir refuses without the slot.
    if (catalogue.subdir_count >= catalogue.subdirs.size()) {
        commit_subdir();
        return false;
    }
    SubdirRecord& entry = catalogue.subdirs[catalogue.subdir_count];
    entry.disk = catalogue.disk_count;
    entry.name = name;
    scan.current_subdir = catalogue.subdir_count;
    return commit_subdir() == 0;
}

void dkvifl(const std::string& path, int mode, bool dummy) {
    try {
        walk(path, mode, dummy);
        // A break that only the directory searches saw (they stop at once) ends the command too.
        if (abort_requested && mode != scan_display) catalogue.abort_indexing = true;
    } catch (const std::bad_alloc&) {
        show_message("Out of memory in routine dkvifl", 0);
        catalogue.abort_indexing = true;
    }
}

}  // namespace dkv
