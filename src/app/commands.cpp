/*
 * Turns a command number into a call of the routine behind it. Small adapters give routines with
 * differing parameters and results one signature, taking the argument word and returning an int,
 * so that a constant table can hold them all. dispatch_command indexes that table by number,
 * applies the row's own conditions, calls the adapter and decides whether its result reaches the
 * caller. A new command needs its number, its adapter and its row together, or the compile-time
 * checks stop the build.
 */
#include "app/commands.h"

#include <iterator>
#include <string>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/disk_maintenance.h"
#include "catalog/startup.h"
#include "comments/comment_editor.h"
#include "comments/comment_import.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "indexing/diskadd.h"
#include "indexing/remove_disks.h"
#include "indexing/volume_label.h"
#include "output/columns.h"
#include "output/labels.h"
#include "output/listing.h"
#include "output/printer_definition.h"
#include "output/volume_listing.h"
#include "tui/colour_selection.h"
#include "tui/console.h"
#include "tui/dos_shell.h"
#include "tui/macros.h"
#include "tui/menu.h"
#include "tui/screen.h"

namespace dkv {

namespace {

// Rows fill these fields by position, so a change of order here means changing every row;
// needs_files comes last because its default lets rows leave it out.
struct Command {
    CommandId id;
    const char* what;               // named in the "not available yet" message
    int (*run)(uint16_t argument);  // null while the routine is not built
    bool result_counts;             // the routine's result is returned to the menu
    bool needs_files = false;       // refused with "No files in database" on an empty catalogue
};

int run_set_size_limits(uint16_t mode) { return set_size_limits(mode); }
// getconf takes a pointer, so it gets a local copy: anything stored through it ends with this call
// and the menu item's own word stays as it was.
int run_getconf(uint16_t mode) {
    uint16_t m = mode;
    return getconf(&m);
}
int run_save_config(uint16_t) {
    save_config();
    return 0;
}
int run_getdkv(uint16_t mode) { return getdkv(mode); }
// This result stops at dispatch_command, which returns 0 for the row because result_counts is
// false there.
int run_save_catalogue(uint16_t) { return save_catalogue(); }
int run_statistics(uint16_t) {
    show_statistics();
    return 0;
}
int run_banner(uint16_t) { return show_banner(); }
int run_quit(uint16_t quick) { return quit_program(quick); }
int run_date_order(uint16_t) {
    derive_date_order();
    return 0;
}
int run_diskadd(uint16_t mode) { return diskadd(mode); }
int run_label_disk(uint16_t) {
    label_disk();
    return 0;
}
int run_list_files(uint16_t argument) {
    list_files(argument);
    return 0;
}
int run_list_directory(uint16_t) {
    list_directory();
    return 0;
}
int run_dos_shell(uint16_t) { return dos_shell(); }
int run_keyboard_macros(uint16_t mode) { return keyboard_macros(mode); }
int run_colours(uint16_t) {
    colour_selection();
    return 0;
}
int run_purge_dups(uint16_t) {
    purge_dups();
    return 0;
}
int run_clear_catalogue(uint16_t) {
    clear_catalogue();
    return 0;
}
int run_remove_disks(uint16_t) {
    remove_disks();
    return 0;
}
int run_rename_disk(uint16_t upper_case) {
    rename_disk(upper_case);
    return 0;
}
// The pointer refers to this call's own parameter, valid only until the routine returns.
int run_printer_definition(uint16_t mode) { return read_printer_definition(&mode); }
int run_print_labels(uint16_t) {
    print_labels();
    return 0;
}
int run_list_columns(uint16_t argument) {
    list_columns(argument);
    return 0;
}
int run_columns_analysis(uint16_t) {
    list_columns_analysis();
    return 0;
}
int run_vollist(uint16_t mode) {
    vollist(mode);
    return 0;
}
// Shares vollist with run_vollist but fixes the mode at 1, so an argument word on the menu item
// has no effect.
int run_quick_vollist(uint16_t) {
    vollist(1);
    return 0;
}
int run_addcom(uint16_t mode) { return addcom(mode); }
int run_dkimport(uint16_t) {
    dkimport();
    return 0;
}
// set_display wants a pointer to a signed word; the cast keeps the bit pattern, so 0xFFFF arrives
// as -1.
int run_set_display(uint16_t type) {
    int16_t t = static_cast<int16_t>(type);
    set_display(&t);
    return 0;
}

// One row per command, in command-number order (checked below and at compile time).
constexpr Command commands[] = {
    {CommandId::none, nullptr, nullptr, false},
    {CommandId::banner, "The banner", run_banner, false},
    {CommandId::comment_editor, "The comment editor", run_addcom, false},
    {CommandId::size_limits, "Size limits", run_set_size_limits, true},
    {CommandId::index_disks, "Disk indexing", run_diskadd, false},
    {CommandId::screen_method, "Screen writing method", run_set_display, false},
    {CommandId::dos_shell, "The DOS shell", run_dos_shell, false},
    {CommandId::quit, "Quit", run_quit, false},
    {CommandId::list_files, "File selection and listing", run_list_files, false, true},
    {CommandId::load_configuration, "Loading a configuration file", run_getconf, true},
    {CommandId::load_catalogue, "Loading a database", run_getdkv, false},
    {CommandId::label_disk, "Disk labeling", run_label_disk, false},
    {CommandId::print_labels, "Disk label printing", run_print_labels, false},
    {CommandId::list_directory, "Directory listing", run_list_directory, false},
    {CommandId::keyboard_macros, "Keyboard macros", run_keyboard_macros, false},
    {CommandId::printer_definition, "The printer definition file", run_printer_definition, true},
    {CommandId::purge_duplicates, "Purging duplicate volumes", run_purge_dups, false},
    {CommandId::save_configuration, "Saving the configuration file", run_save_config, false},
    {CommandId::save_catalogue, "Writing the database", run_save_catalogue, false},
    {CommandId::remove_all_disks, "Removing all disks", run_clear_catalogue, false},
    {CommandId::remove_disks, "Removing disks", run_remove_disks, false},
    {CommandId::rename_disk, "Renaming a disk", run_rename_disk, false},
    {CommandId::statistics, "Statistics", run_statistics, false},
    {CommandId::columns_analyses, "Multi-column dup/unique/no backup listing", run_columns_analysis,
     false},
    {CommandId::columns, "Multi-column printing and disk covers", run_list_columns, false},
    {CommandId::volume_list, "Volume listing", run_vollist, false},
    {CommandId::quick_volume_list, "Quick volume listing", run_quick_vollist, false},
    {CommandId::import_comments, "Comment import", run_dkimport, false},
    {CommandId::colours, "Colour selection", run_colours, false},
    {CommandId::date_order, "Date style", run_date_order, false},
};
// Both lookups below index the table directly, so a missing row would shift the later commands or
// let an accepted number run past the end.
static_assert(std::size(commands) == command_count, "one row per command number");

// Compares each row's position with its own number. If the rows for 5 and 6 were swapped, position
// 5 would hold number 6 and the result would be false, failing the build instead of running the
// wrong routine.
constexpr bool rows_in_number_order() {
    for (uint16_t n = 0; n < command_count; ++n)
        if (command_number(commands[n].id) != n) return false;
    return true;
}
static_assert(rows_in_number_order(), "the rows are indexed by their command number");

}  // namespace

// The range tests must come first, since they keep the index inside the table. Number 0 is refused
// because its row is only a placeholder that makes position equal number.
bool command_available(uint16_t command) {
    return command >= 1 && command < command_count && commands[command].run != nullptr;
}

int dispatch_command(uint16_t command, const uint16_t* argument) {
    // The last row is 29. This bound is written as a literal, so it has to move along with
    // command_count when rows are added.
    if (command < 1 || command >= 30) return 1;
    const Command& c = commands[command];
    // Tested before the routine is looked at. require_files has already told the user, so a
    // refusal returns 0 like a completed command.
    if (c.needs_files && require_files() != 0) return 0;
    // The range check has excluded row 0, whose text is null, so building the message from the
    // row's text is valid here.
    if (!c.run) {
        show_message(std::string(c.what) + " is not available yet", 0);
        return 0;
    }
    // An item without an argument word runs its routine with 0. The word is passed by value, so
    // the routine cannot change the item's copy.
    const int result = c.run(argument ? *argument : 0);
    // For example, a 1 from set_size_limits is returned as 1, while a 1 from diskadd becomes 0.
    return c.result_counts ? result : 0;
}

}  // namespace dkv
