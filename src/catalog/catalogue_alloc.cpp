// The catalogue's memory: allocating the tables to the configured maxima, emptying them, and
// the size-limit entry point that start-up, the utilities and the configuration menus call.
#include <algorithm>
#include <new>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_io.h"
#include "catalog/catalogue_ui.h"
#include "catalog/rescue.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "platform/memory.h"
#include "tui/console.h"
#include "tui/program_end.h"

namespace dkv {

namespace {

void release_tables() {
    catalogue.disks = {};
    catalogue.subdirs = {};
    catalogue.files = {};
    catalogue.texts.release();  // no record is left to hold one of its texts
    file_subset.entries = {};
    file_subset.page_start = {};
    file_subset.count = 0;
    catalogue.disk_count = catalogue.subdir_count = catalogue.file_count = 0;
    catalogue.max_files = catalogue.max_subdirs = catalogue.max_disks = 0;
}

// The DOS program kept the file subset and the two subdirectory arrays in single segments, so
// a limit whose block would not fit in one cannot be allocated.
bool limits_fit(std::uint32_t files, std::uint32_t subdirs) {
    return files * kSubsetEntryBytes <= kMaxBlockBytes &&
           subdirs * kSubdirPointerBytes <= kMaxBlockBytes &&
           subdirs * kSubdirDiskBytes <= kMaxBlockBytes;
}

bool limits_changed() {
    return settings.max_files != catalogue.max_files ||
           settings.max_subdirs != catalogue.max_subdirs ||
           settings.max_disks != catalogue.max_disks;
}

}  // namespace

bool allocate_catalogue() {
    settings.max_files = std::min(settings.max_files, kTableClamp);
    // Every catalogue has its "Root" entry, which a file must have to be read back.
    settings.max_subdirs = std::clamp(settings.max_subdirs, std::uint16_t{1}, kTableClamp);
    settings.max_disks = std::min(settings.max_disks, kTableClamp);

    release_tables();
    bool ok = limits_fit(settings.max_files, settings.max_subdirs);
    if (ok) {
        try {
            catalogue.files.resize(settings.max_files);
            file_subset.entries.resize(settings.max_files);
            file_subset.page_start.resize(settings.max_files);
            catalogue.subdirs.resize(settings.max_subdirs);
            catalogue.disks.resize(settings.max_disks);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (ok) {
        catalogue.max_files = settings.max_files;
        catalogue.max_subdirs = settings.max_subdirs;
        catalogue.max_disks = settings.max_disks;
        return true;
    }
    release_tables();
    show_message("Not enough memory.  Do you want to give up and return to DOS? ", msg_no_wait);
    if (ask_yes_no(0) == 1) end_program(1);
    return false;
}

void free_catalogue() {
    if (catalogue.disk_count > 0) scr_puts("Freeing previously used space...", 1);
    for (unsigned j = 0; j < catalogue.subdir_count && j < catalogue.subdirs.size(); ++j) {
        catalogue.subdirs[j] = SubdirRecord{};
    }
    for (unsigned i = 0; i < catalogue.file_count && i < catalogue.files.size(); ++i) {
        catalogue.files[i] = FileRecord{};
    }
    catalogue.file_count = catalogue.disk_count = catalogue.subdir_count = 0;
    if (catalogue.texts.empty()) return;
    // Records beyond the counts are empty by rule; that no text lent from the arena outlives it
    // is made sure of here, at the cost of a look at every record, before its blocks go.
    for (SubdirRecord& subdir : catalogue.subdirs) {
        if (subdir.name.lent()) subdir.name.clear();
    }
    for (FileRecord& file : catalogue.files) {
        if (file.comment.lent()) file.comment.clear();
        if (file.category.lent()) file.category.clear();
    }
    catalogue.texts.release();
}

void init_root_subdir() {
    if (catalogue.subdirs.empty()) return;
    catalogue.subdirs[0].disk = 0;
    catalogue.subdirs[0].name = "Root";
    catalogue.subdir_count = 1;
}

namespace {

// Settings to built-in defaults, the size defaults by free memory, then the configuration file.
void load_settings() {
    reset_settings();
    defaults_for_memory(free_memory());
    if (read_config() != 0) catalogue.name_given = false;
}

bool erase_allowed() {
    show_message(
        "Size limits cannot be changed with a database in memory.\n"
        "Do you want to erase data in memory? ",
        msg_no_wait);
    return ask_yes_no(0) == 1;
}

// Reallocates for changed maxima; asks first when disks would be lost (unless told not to).
// Returns 1 when the tables could not be allocated and the user stayed.
int apply_limits(bool changed, bool ask) {
    if (!changed) return 0;
    if (ask && catalogue.disk_count > 0 && !erase_allowed()) {
        settings.max_files = catalogue.max_files;
        settings.max_subdirs = catalogue.max_subdirs;
        settings.max_disks = catalogue.max_disks;
        return 0;
    }
    if (catalogue.max_files > 0) {
        free_catalogue();
        release_tables();
    }
    file_subset.previous_valid = false;
    if (!allocate_catalogue()) return 1;
    init_root_subdir();
    return 0;
}

}  // namespace

int set_size_limits(int mode) {
    switch (mode) {
        case 0: {
            release_tables();
            load_settings();
            if (apply_limits(true, false) != 0) return 1;
            // Before the name is asked for: a file kept by an earlier run may be the one to load.
            mention_rescue_files();
            getdkv(0);
            return 0;
        }
        case 4:
            load_settings();
            return apply_limits(limits_changed(), false);
        case 3: {
            if (read_config() != 0) catalogue.name_given = false;
            // A merge was asked for: the catalogue in memory is only given up when the user says so.
            int result = apply_limits(limits_changed(), catalogue.merging);
            catalogue.file_name = with_extension(config_state.file_name, ".DIR");
            catalogue.name_given = true;
            catalogue.unsaved_changes = false;
            if (result != 0) return result;
            getdkv(0);
            return 0;
        }
        case 5:
        case 6: {
            int result = apply_limits(limits_changed(), true);
            if (mode == 6) show_statistics();
            return result;
        }
        default:
            return 0;
    }
}

void show_statistics() {
    con_begin_line();
    const std::string text = format_text(
        "%10d  files          (%d max)\n%10d  subdirectories (%d max)\n%10d  disks          (%d "
        "max)\n%10llu  bytes of (contiguous) memory remaining.\n\nCurrent database name: %s",
        catalogue.file_count, catalogue.max_files, catalogue.subdir_count, catalogue.max_subdirs,
        catalogue.disk_count, catalogue.max_disks, static_cast<unsigned long long>(free_memory()),
        catalogue.file_name.c_str());
    scr_puts(text, 1);
}

}  // namespace dkv
