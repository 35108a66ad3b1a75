// The numbers of the commands that menu items run. The menu tables name them, the program's
// command table is indexed by them, and the configuration file never stores them.
#pragma once

#include <cstdint>

namespace dkv {

enum class CommandId : uint16_t {
    none = 0,            // a plain "leave" item runs nothing
    banner = 1,          // ABout
    comment_editor = 2,  // argument: 0 menu mode
    size_limits = 3,     // argument: the set_size_limits mode
    index_disks = 4,     // argument: the diskadd mode
    screen_method = 5,   // argument: the display type
    dos_shell = 6,
    quit = 7,                // argument: 1 quick quit
    list_files = 8,          // argument: which of the seven file listings
    load_configuration = 9,  // argument: the getconf mode
    load_catalogue = 10,     // argument: 1 also loads the configuration file
    label_disk = 11,
    print_labels = 12,
    list_directory = 13,
    keyboard_macros = 14,     // argument: the macro screen's mode
    printer_definition = 15,  // argument: 1 reads the file now
    purge_duplicates = 16,
    save_configuration = 17,
    save_catalogue = 18,
    remove_all_disks = 19,
    remove_disks = 20,
    rename_disk = 21,  // argument: 1 upper-cases the new name
    statistics = 22,
    columns_analyses = 23,  // multi-column duplicate / unique / no-backup listing
    columns = 24,           // argument: multi-column printing or disk covers
    volume_list = 25,
    quick_volume_list = 26,
    import_comments = 27,
    colours = 28,
    date_order = 29,
};

// One past the highest command number: the size of a table indexed by CommandId.
inline constexpr uint16_t command_count = 30;

constexpr uint16_t command_number(CommandId id) { return static_cast<uint16_t>(id); }

}  // namespace dkv
