// Where the catalogue meets the user and the modules above it. Messages, plain output and
// yes/no questions are hooks that default to the console: the catalogue's and the readers' tests
// record every text with its wait flag, which the screen alone cannot give back. The calls that
// go up (the program's end, the volume listing's duplicate check) are
// hooks that start-up wires. Everything else below the catalogue is called directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dkv {

// Default answer of a yes/no question.
enum class YesNoDefault { none, no, yes };

struct CatalogueHooks {
    // A message; wait says whether it waits for a key.
    std::function<void(const std::string& text, bool wait)> show;
    // Plain console output.
    std::function<void(const std::string& text)> print;
    // A yes/no question shown as a message without waiting, then its answer; true for yes.
    std::function<bool(const std::string& question, YesNoDefault answer)> yes_no;
    // Only the answer, after a question that was printed; true for yes.
    std::function<bool(YesNoDefault answer)> answer_yes_no;
    // Restores the display and ends the program with this status.
    std::function<void(int status)> quit;
    // After a merge: the volume listing's duplicate-name check. Unset: skipped.
    std::function<void()> check_duplicate_volumes;
};

extern CatalogueHooks catalogue_hooks;

// Puts every hook back to its default.
void reset_catalogue_hooks();

// Shorthands for the hooks.
void cat_show(const std::string& text, bool wait = true);
void cat_print(const std::string& text);
bool cat_yes_no(const std::string& question, YesNoDefault answer);

// printf-style formatting into a std::string (the messages carry %d and %s).
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace dkv
