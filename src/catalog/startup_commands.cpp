// The start-up module's commands and handlers: the banner, the main menu's housekeeping before
// every key, the quit commands and the Ctrl-Break handler.
#include <cstdio>

#include "catalog/catalogue.h"
#include "catalog/startup.h"
#include "platform/memory.h"
#include "tui/console.h"
#include "tui/program_end.h"
#include "tui/screen.h"

namespace dkv {

int show_banner() {
    scr_puts("\nDSKVAULT disk indexing program version ", 1);
    scr_puts(kProgramVersion, 1);
    scr_puts(" - ", 1);
    scr_puts(kReleaseDate, 1);
    scr_puts("\n", 1);
    scr_puts(kEdition, 1);
    scr_puts("\n", 1);
    return 0;
}

void after_command() {
    if (startup.no_database_notice && catalogue.disk_count == 0) {
        startup.no_database_notice = false;
        show_message("No database loaded", msg_no_wait);
    }
    uint64_t free_bytes = free_memory();
    if (free_bytes < kLowMemoryBytes) {
        char text[64];
        std::snprintf(text, sizeof text, "Warning, only %ld bytes of memory left",
                      static_cast<long>(free_bytes));
        // On the status line and without the alarm: it repeats before every key.
        show_message(text, msg_bottom | msg_quiet | msg_no_wait);
    }
    abort_requested = 0;
}

int quit_program(int quick) {
    bool unsaved = catalogue.unsaved_changes && catalogue.disk_count > 0;
    if (!(quick && !unsaved)) {
        if (unsaved) {
            show_message("Warning: in-memory data has not been saved to disk\n", msg_no_wait);
        }
        show_message("\nReturn to DOS? ", msg_no_wait | msg_quiet);
        if (ask_yes_no(unsaved ? 0 : 1) == 0) return 0;
    }
    end_program(0);
    return 0;
}

void on_ctrl_break() { abort_requested = 1; }

}  // namespace dkv
