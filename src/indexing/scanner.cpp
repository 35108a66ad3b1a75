#include "indexing/scanner.h"

#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <string_view>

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
// the directory's files must not be read further.
bool record_file(const std::string& spec, const FindBuffer& entry, std::string_view name) {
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
constexpr auto kTidied = [] {
    std::array<bool, 256> tidied{};
    tidied['\r'] = tidied['\n'] = tidied[0xFF] = true;
    return tidied;
}();

bool needs_tidying(std::string_view name) {
    for (const char c : name)
        if (kTidied[static_cast<unsigned char>(c)]) return true;
    return false;
}

void show_display_line(std::string_view text) {
    count_display_line();
    scr_puts(std::string(text).append("\n"), 1);
}

// One search of a directory for what each filter asks (a filter's search attribute says which
// entries it takes): the first filter that keeps an entry decides what becomes of it.
void search_directory(const std::string& spec, std::span<const EntryFilter> filters, int mode,
                      DirResult& result) {
    if (mode == scan_display && !abort_requested &&
        std::any_of(filters.begin(), filters.end(),
                    [](const EntryFilter& f) { return f.search_attribute == search_files; })) {
        show_display_line(spec);
    }
    uint8_t attributes = 0;
    for (const EntryFilter& filter : filters) attributes |= dos_search_attribute(filter);
    FindBuffer entry;
    int rc = dos_find_first(spec, attributes, entry);
    if (rc != 0 && rc != DOS_NO_MORE_FILES && rc != DOS_FILE_NOT_FOUND && crit_code() == 0)
        result.error = rc;
    bool recording = true;  // the directory's files are still recorded
    std::string tidied;
    for (; rc == 0 && !search_stopped(mode); rc = dos_find_next(entry)) {
        EntryUse use = EntryUse::skip;
        for (const EntryFilter& filter : filters) {
            use = classify_entry(filter, entry.name, entry.attribute);
            if (use != EntryUse::skip) break;
        }
        if (use == EntryUse::skip) continue;
        std::string_view name = entry.name;
        if (needs_tidying(name)) {
            tidied = entry.name;
            strip_line_end(tidied);
            name = tidied;
        }
        if (use == EntryUse::list_name) {
            result.names.emplace_back(name);
            continue;
        }
        if (!recording) continue;
        result.file_found = true;
        if (mode == scan_display) {
            show_display_line(std::string("  ").append(name));
            check_interrupt();
            continue;
        }
        if (mode != scan_index && mode != scan_manual) continue;
        if (!record_file(spec, entry, name)) {
            if (filters.size() == 1) break;
            recording = false;  // a full table stops the search; low memory only the files
        }
    }
}

EntryFilter filter_for(int attribute, int mode) {
    return EntryFilter{attribute, mode, settings.index_hidden != 0, settings.ignore_backed_up != 0};
}

std::optional<DirResult> searched(const std::string& spec, std::span<const EntryFilter> filters,
                                  int mode) {
    try {
        DirResult result;
        search_directory(spec, filters, mode, result);
        return result;
    } catch (const std::bad_alloc&) {
        show_message("Out of memory in FILEDIRX", 0);
        return std::nullopt;
    }
}

}  // namespace

std::optional<DirResult> FILEDIRX(const std::string& spec, int attribute, int mode) {
    if (attribute == search_label) return read_label(spec, mode);
    const EntryFilter filter = filter_for(attribute, mode);
    return searched(spec, {&filter, 1}, mode);
}

std::optional<DirResult> scan_files_and_dirs(const std::string& spec, int mode) {
    const EntryFilter filters[] = {filter_for(search_files, mode), filter_for(search_dirs, mode)};
    return searched(spec, filters, mode);
}

}  // namespace dkv
