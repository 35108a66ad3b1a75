#include "app/commands.h"

#include <string>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/startup.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "indexing/diskadd.h"
#include "indexing/volume_label.h"
#include "tui/console.h"
#include "tui/menu.h"
#include "tui/screen.h"

namespace dkv {

namespace {

struct Command {
    const char* what;               // named in the "not available yet" message
    int (*run)(uint16_t argument);  // null while the routine is not built
    bool result_counts;             // the routine's result is returned to the menu
    bool needs_files = false;       // refused with "No files in database" on an empty catalogue
};

int run_set_size_limits(uint16_t mode) { return set_size_limits(mode); }
int run_getconf(uint16_t mode) {
    uint16_t m = mode;
    return getconf(&m);
}
int run_save_config(uint16_t) {
    save_config();
    return 0;
}
int run_getdkv(uint16_t mode) { return getdkv(mode); }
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
int run_list_directory(uint16_t) {
    list_directory();
    return 0;
}
int run_set_display(uint16_t type) {
    int16_t t = static_cast<int16_t>(type);
    set_display(&t);
    return 0;
}

// Indexed by command number.
const Command commands[30] = {
    {nullptr, nullptr, false},
    {"The banner", run_banner, false},                              // 1
    {"The comment editor", nullptr, false},                         // 2
    {"Size limits", run_set_size_limits, true},                     // 3
    {"Disk indexing", run_diskadd, false},                          // 4
    {"Screen writing method", run_set_display, false},              // 5
    {"The DOS shell", nullptr, false},                              // 6
    {"Quit", run_quit, false},                                      // 7
    {"File selection and listing", nullptr, false, true},           // 8
    {"Loading a configuration file", run_getconf, true},            // 9
    {"Loading a database", run_getdkv, false},                      // 10
    {"Disk labeling", run_label_disk, false},                       // 11
    {"Disk label printing", nullptr, false},                        // 12
    {"Directory listing", run_list_directory, false},               // 13
    {"Keyboard macros", nullptr, false},                            // 14
    {"The printer definition file", nullptr, true},                 // 15
    {"Purging duplicate volumes", nullptr, false},                  // 16
    {"Saving the configuration file", run_save_config, false},      // 17
    {"Writing the database", run_save_catalogue, false},            // 18
    {"Removing all disks", nullptr, false},                         // 19
    {"Removing disks", nullptr, false},                             // 20
    {"Renaming a disk", nullptr, false},                            // 21
    {"Statistics", run_statistics, false},                          // 22
    {"Multi-column dup/unique/no backup listing", nullptr, false},  // 23
    {"Multi-column printing and disk covers", nullptr, false},      // 24
    {"Volume listing", nullptr, false},                             // 25
    {"Quick volume listing", nullptr, false},                       // 26
    {"Comment import", nullptr, false},                             // 27
    {"Colour selection", nullptr, false},                           // 28
    {"Date style", run_date_order, false},                          // 29
};

}  // namespace

bool command_available(uint16_t command) {
    return command >= 1 && command < 30 && commands[command].run != nullptr;
}

int dispatch_command(uint16_t command, const uint16_t* argument) {
    if (command < 1 || command >= 30) return 1;
    const Command& c = commands[command];
    if (c.needs_files && require_files() != 0) return 0;
    if (!c.run) {
        show_message(std::string(c.what) + " is not available yet", 0);
        return 0;
    }
    const int result = c.run(argument ? *argument : 0);
    return c.result_counts ? result : 0;
}

void install_commands() { menu_state.dispatch = dispatch_command; }

}  // namespace dkv
