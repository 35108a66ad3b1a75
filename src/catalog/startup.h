// DSKVAULT's start-up and main loop: preparing the console and DOS state, the banner, today's
// date, the configuration and catalogue file names from the environment and the command line,
// the first configuration and catalogue load, and then the main menu until the user quits. Also
// the Ctrl-Break handler, the housekeeping before every key of the main menu, and the quit command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dkv {

inline constexpr const char* kProgramVersion = "5.23";
inline constexpr const char* kReleaseDate = "July 15, 1992";
inline constexpr const char* kEdition = "Standard version for most MS/PC-DOS machines";

inline constexpr const char* kDefaultConfigName = "DSKVAULT.CNF";
inline constexpr const char* kDefaultCatalogueName = "DSKVAULT.DIR";

// What the critical-error trap tells DOS: fail the call (DOS 3 on) or ignore the error (DOS 2).
inline constexpr uint8_t kCritFail = 3;
inline constexpr uint8_t kCritIgnore = 0;

// Below this many free bytes the main menu warns before every key.
inline constexpr uint32_t kLowMemoryBytes = 4096;

struct StartupState {
    uint8_t critical_action = kCritFail;
    // Today, read once at start-up: the indexed date of new disks and the date of labels written.
    uint16_t today_year = 0;  // year - 1900
    uint8_t today_month = 0;
    uint8_t today_day = 0;
    uint16_t today = 0;              // the same as a DOS date word
    std::string scratch;             // the 1024-byte buffer for formatted messages and line input
    bool no_database_notice = true;  // "No database loaded" not shown yet
};

extern StartupState startup;

// Back to the state before start-up (tests).
void reset_startup();

// ---- File names ---------------------------------------------------------------------------

struct StartupNames {
    std::string config;     // configuration file name
    std::string catalogue;  // catalogue file name
};

// The default names: build_file_name(DKVICNF or null, cwd, "DSKVAULT.CNF") and likewise with
// DKVIDIR and "DSKVAULT.DIR". cwd is the current directory ending in '\'; empty when it could not
// be determined, in which case the names are relative to the current drive and directory.
StartupNames default_names(const std::string& cwd, const char* dkvicnf, const char* dkvidir);

// Applies the command-line arguments (without the program name) to the names: position 1 is the
// configuration file, position 2 the catalogue file; '*...' keeps a name, "=" in position 2 takes
// the configuration name with ".DIR", anything else is merged over the current name. A second
// argument sets name_given. Returns the text to print for extra arguments, empty when none.
std::string apply_command_line(const std::vector<std::string>& args, StartupNames& names,
                               bool& name_given);

// Host text (a command-line argument, an environment value) as CP437: UTF-8 sequences become the
// CP437 character that shows them, '?' when CP437 has none; bytes that are not UTF-8 stay as
// they are.
std::string host_text_to_cp437(const std::string& text);

// The current DOS directory as "C:\DIR\" (at most 70 characters); false when DOS cannot say.
bool current_directory(std::string& out);

// ---- The program --------------------------------------------------------------------------

// Start-up up to and including the first catalogue load (and the size-limits menu when the
// tables could not be allocated). Returns 0 when the main menu should run; the fatal paths end
// the program through end_program (tui/program_end.h).
int startup_sequence(const std::vector<std::string>& args);

// The main menu, again and again; ends only through the quit command.
[[noreturn]] void run_main_menu();

// The banner: "ABout Dskvault" and start-up. Returns 0.
int show_banner();

// Keeps a banner up for one to two seconds (no wait with a stepping test clock).
void banner_pause();

// Run by the menu engine before every key of the main menu.
void after_command();

// "Quit" (quick 0) and "^Q quick quit" (quick 1). Returns 0 when the user stays.
int quit_program(int quick);

// The Ctrl-Break handler: only sets abort_requested (it runs inside a signal handler).
void on_ctrl_break();

}  // namespace dkv
