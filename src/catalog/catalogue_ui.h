// Where the catalogue meets the modules above it. Messages, questions and plain output go to the
// console directly (show_message, ask_yes_no, scr_puts), and the program ends through
// end_program of the text UI; both sit below the catalogue. What remains here are the calls that
// must go up, which the program installs at start-up: the return-to-menu pause (the output
// channel's wait_for_menu_key) and, after a merge, the volume listing's duplicate-name check.
#pragma once

#include <functional>
#include <string>

namespace dkv {

struct CatalogueHooks {
    // "Hit any key to return to menu..." and wait (the output module's wait_for_menu_key).
    std::function<void()> wait_menu_key;
    // After a merge: the volume listing's duplicate-name check. Unset: skipped.
    std::function<void()> check_duplicate_volumes;
};

extern CatalogueHooks catalogue_hooks;

// Puts every hook back to its default.
void reset_catalogue_hooks();

// printf-style formatting into a std::string (the messages carry %d and %s).
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace dkv
