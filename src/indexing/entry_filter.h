// Which directory entries a search keeps, by DOS attribute, scan mode and the two indexing options.
#pragma once

#include <cstdint>
#include <string_view>

namespace dkv {

// DOS attribute bits.
constexpr uint8_t attr_read_only = 0x01, attr_hidden = 0x02, attr_system = 0x04, attr_volume = 0x08,
                  attr_directory = 0x10, attr_archive = 0x20;

// Search attributes and scan modes of FILEDIRX.
constexpr int search_files = 0, search_label = 8, search_dirs = 16;
constexpr int scan_index = 0, scan_dummy = 1, scan_display = 2, scan_names = 3, scan_manual = 4;

enum class EntryUse { skip, list_name, file };

struct EntryFilter {
    int search_attribute = search_files;
    int mode = scan_index;
    bool index_hidden = false;      // "Index Hidden files"
    bool ignore_backed_up = false;  // "Ignore bacKed up files"
};

// The attribute passed to DOS find-first: hidden and system entries are asked for only when
// hidden files are indexed.
uint8_t dos_search_attribute(const EntryFilter& filter);

// What the search does with one entry DOS returned.
EntryUse classify_entry(const EntryFilter& filter, std::string_view name, uint8_t attribute);

}  // namespace dkv
