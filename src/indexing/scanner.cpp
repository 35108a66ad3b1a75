#include "indexing/scanner.h"

#include <new>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/drive_check.h"
#include "indexing/extraction_table.h"
#include "indexing/indexing_hooks.h"
#include "indexing/scan_state.h"
#include "indexing/wildcard.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

namespace {

std::optional<DirResult> read_label(const std::string& spec, int mode) {
    scan.label_date = 0;
    scan.label_time = 0;
    if (spec.empty()) return std::nullopt;
    const uint8_t drive = dos_drive_number(spec[0]);
    VolumeLabel found;
    const int rc = dos_label_find(drive, found);
    if (crit_code() != 0) return std::nullopt;
    if (rc != 0) {
        if (mode == scan_display) scr_puts("Volume is not labeled\n", 1);
        return std::nullopt;
    }
    std::string label = found.name.substr(0, 11);
    if (mode == scan_display) {
        scr_puts("Volume label is " + label + "\n", 1);
        return std::nullopt;
    }
    strip_line_end(label);
    pad_disk_name(label);
    scan.label_date = found.date;
    scan.label_time = found.time;
    DirResult result;
    result.label = label;
    return result;
}

// Fills and commits the record of one file found while indexing, named as listed (name is the
// entry's name tidied); then its reader, if any, runs on the entry as found. Returns false when
// the directory must not be read further.
bool record_file(const std::string& spec, const FindBuffer& entry, const std::string& name) {
    // A loaded catalogue may fill its table exactly: commit_file refuses without the slot.
    if (catalogue.file_count >= catalogue.files.size()) {
        commit_file();
        return false;
    }
    FileRecord& record = catalogue.files[catalogue.file_count];
    record = FileRecord{};
    split_file_spec(name, record.name, record.extension);
    record.date = entry.date;
    record.time = entry.time;
    record.size = entry.size;
    record.disk = catalogue.disk_count;
    record.subdir = scan.current_subdir;
    if (settings.auto_category_on && !settings.auto_category.empty()) {
        record.category = settings.auto_category;
    }
    if (commit_file() != 0) return false;
    if (free_memory() < kLowMemoryBytes) {
        show_message("Almost out of memory, directory partially processed", 0);
        return false;
    }
    const int row = find_extraction_row(record.extension, settings.extraction);
    if (row >= 0 && extraction_row(row).reader) {
        extraction_row(row).reader(spec, entry.name, settings.extraction[row]);
    }
    return true;
}

bool search_stopped(int mode) {
    if (crit_code() != 0 || abort_requested) return true;
    // A full table stops the searches that record. The flag stays set after the indexing
    // command ends, and must not empty the listings and name lists that come later.
    return catalogue.abort_indexing && mode != scan_display && mode != scan_names;
}

// A listed name seldom holds a line end or the blank 0xFF that strip_line_end tidies; the
// others are left as they are without a pass of their own.
bool needs_tidying(std::string_view name) {
    for (const char c : name)
        if (c == '\r' || c == '\n' || static_cast<unsigned char>(c) == 0xFF) return true;
    return false;
}

void show_display_line(const std::string& text) {
    count_display_line();
    scr_puts(text + "\n", 1);
}

}  // namespace

std::optional<DirResult> FILEDIRX(const std::string& spec, int attribute, int mode) {
    if (attribute == search_label) return read_label(spec, mode);
    try {
        DirResult result;
        if (mode == scan_display && attribute == search_files && !abort_requested) {
            show_display_line(spec);
        }
        const EntryFilter filter{attribute, mode, settings.index_hidden != 0,
                                 settings.ignore_backed_up != 0};
        FindBuffer entry;
        int rc = dos_find_first(spec, dos_search_attribute(filter), entry);
        if (rc != 0 && rc != DOS_NO_MORE_FILES && rc != DOS_FILE_NOT_FOUND && crit_code() == 0)
            result.error = rc;
        for (; rc == 0 && !search_stopped(mode); rc = dos_find_next(entry)) {
            std::string name = entry.name;
            const EntryUse use = classify_entry(filter, name, entry.attribute);
            if (use == EntryUse::skip) continue;
            if (needs_tidying(name)) strip_line_end(name);
            if (use == EntryUse::list_name) {
                result.names.push_back(name);
                continue;
            }
            result.file_found = true;
            if (mode == scan_display) {
                show_display_line("  " + name);
                check_interrupt();
                continue;
            }
            if (mode != scan_index && mode != scan_manual) continue;
            if (!record_file(spec, entry, name)) break;
        }
        return result;
    } catch (const std::bad_alloc&) {
        show_message("Out of memory in FILEDIRX", 0);
        return std::nullopt;
    }
}

}  // namespace dkv
