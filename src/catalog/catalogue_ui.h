// Where the catalogue meets the modules above it. Messages, questions and plain output go to the
// console directly (show_message, ask_yes_no, scr_puts), the return-to-menu pause to the output
// channel (wait_for_menu_key), and the program ends through end_program of the text UI: all of
// them sit below the catalogue. What remains here is the one call that must go up, which the
// program installs at start-up: after a merge, the volume listing's duplicate-name check.
#pragma once

#include <functional>
#include <string>

namespace dkv {

struct CatalogueHooks {
    // After a merge: the volume listing's duplicate-name check. Unset: skipped.
    std::function<void()> check_duplicate_volumes;
};

extern CatalogueHooks catalogue_hooks;

// Puts every hook back to its default.
void reset_catalogue_hooks();

// printf-style formatting into a std::string (the messages carry %d and %s).
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace dkv
