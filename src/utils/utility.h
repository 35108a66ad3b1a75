// What the three companion programs share: their start (display, banner, pause, macros and the
// configuration file, as DSKVAULT applies it), their default file names and command lines, the
// usage line, the status-line failure and their end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dkv {

inline constexpr const char* kDoneText = "** Done **";

// One companion program: its name, its banner and its usage line.
struct UtilityInfo {
    const char* program;  // "dksplit"
    const char* banner;   // printed at the top, followed by a blank line
    const char* usage;    // "usage: dksplit [CONFIG [INPUT [OUTPUT1 [OUTPUT2]]]]"
};

// The companion programs' wiring: the prompts' drive check, and no TAB popup. utility_open
// calls it.
void setup_utility();

// What the command line asks before the console starts: --help prints the usage line on
// standard output (status 0), an option the program does not know prints it on standard error
// (status 2). -1: go on. dash_positions lists the 1-based positions where "-" is a value.
int check_usage(const UtilityInfo& info, const std::vector<std::string>& args,
                std::vector<int> dash_positions = {});

// The console's first steps, as DSKVAULT takes them: critical-error action, display type,
// the screen cleared and the banner with a blank line. The prompts leave out the TAB popup,
// and drive checks are wired.
void utility_open(const UtilityInfo& info);

// The banner pause, keyboard macros and the configuration file (display, keyboard and length
// settings). False when the user gave up at the memory question.
bool utility_settings();

// The default names: the configuration file from DKVICNF, the catalogue from DKVIDIR, each
// completed from the current directory ("DSKVAULT.CNF", "DSKVAULT.DIR"); dkvidir_only leaves
// the catalogue without a base name when DKVIDIR is not set (the merger's inputs).
struct UtilityNames {
    std::string config;
    std::string catalogue;
    std::string directory;  // the current DOS directory ending in '\' (empty when unknown)
    bool dkvidir_set = false;
};
UtilityNames utility_default_names();

// Host text (command line) as CP437.
std::vector<std::string> dos_arguments(const std::vector<std::string>& args);

// One command-line position that names a file: '*...' keeps the default, anything else is
// merged over it. False when it kept the default.
bool apply_name_argument(const std::string& arg, std::string& name);

// "Extra command line parameter(s) starting with " + arg + "ignored" (the utilities' text).
std::string extra_arguments_text(const std::string& arg);

// Edits a file name in a 60-character field at the start of the next line (upper case, keyboard
// macros). False when the user pressed Esc.
bool edit_name_field(std::string& name);

// A failure that ends the program: the text on the status line (waiting for a key), then
// the end with status 1. Leading and trailing line ends are left out on the one status line.
int fail_on_status_line(const std::string& text);

// What the run said that is worth keeping once the terminal's own screen is back (the display
// is cleared at the end): counts, results, failures.
struct UtilityState {
    std::string transcript;
};
extern UtilityState utility_state;
void reset_utility_state();

// Prints text and keeps it for the transcript.
void utility_note(const std::string& text);
// Keeps text (already shown, as a message) for the transcript.
void utility_remember(const std::string& text);
// Shows text as a message that waits for a key, and keeps it for the transcript.
void utility_message(const std::string& text);

// Ends the program through end_program (tui/program_end.h): the display restored, the status as
// the exit status. final_text, when not empty, is printed on the screen; once the terminal is
// given back, the transcript and it are written to standard output. Returns the status when a
// test keeps the program running.
int utility_end(int status, const std::string& final_text = {});

}  // namespace dkv
