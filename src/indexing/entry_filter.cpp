#include "indexing/entry_filter.h"

namespace dkv {

namespace {

// Read-only and archive never decide anything; hidden and system join them when hidden files
// are indexed, so such entries pass like plain ones.
uint8_t base_attributes(const EntryFilter& filter) { return filter.index_hidden ? 0x27 : 0x21; }

}  // namespace

uint8_t dos_search_attribute(const EntryFilter& filter) {
    uint8_t attr = static_cast<uint8_t>(filter.search_attribute);
    if (filter.index_hidden) attr |= attr_hidden | attr_system;
    return attr;
}

EntryUse classify_entry(const EntryFilter& filter, std::string_view name, uint8_t attribute) {
    if (name == ".") return EntryUse::skip;
    // The selection window lists ".." to go up; everywhere else dot names are not files.
    if (filter.mode != scan_names && !name.empty() && name[0] == '.') return EntryUse::skip;
    const uint8_t base = base_attributes(filter);
    const uint8_t accepted = static_cast<uint8_t>(filter.search_attribute) | base;
    if ((attribute | base) != accepted) return EntryUse::skip;
    if (filter.search_attribute == search_dirs || filter.mode == scan_names)
        return EntryUse::list_name;
    if (filter.ignore_backed_up && !(attribute & attr_archive)) return EntryUse::skip;
    return EntryUse::file;
}

}  // namespace dkv
