// The start, the names and the end that the three companion programs share.
#include "utils/utility.h"

#include <cstdio>
#include <cstdlib>

#include "catalog/catalogue.h"
#include "catalog/startup.h"
#include "indexing/drive_check.h"
#include "tui/console.h"
#include "tui/file_names.h"
#include "tui/line_editor.h"
#include "tui/macros.h"
#include "tui/program_end.h"
#include "tui/screen.h"

namespace dkv {

UtilityState utility_state;

void reset_utility_state() { utility_state = UtilityState{}; }

namespace {

bool is_help(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "-?"; }

// An argument that reads as an option rather than a file name or a category.
bool is_option(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// Line ends inside the text stay: "\n\nTwo\nlines\n" becomes "Two\nlines". Text of nothing but
// line ends becomes empty.
std::string without_outer_line_ends(const std::string& text) {
    std::size_t first = text.find_first_not_of('\n');
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of('\n');
    return text.substr(first, last - first + 1);
}

}  // namespace

void setup_utility() {
    // The prompts check the drive as indexing does, with its retry question; the utilities have
    // no file selection window, so the prompts offer no TAB popup.
    edit_state.drive_check = [](const std::string& path) { return check_drive(path); };
    set_file_popup_enabled(false);
}

int check_usage(const UtilityInfo& info, const std::vector<std::string>& args,
                std::vector<int> dash_positions) {
    // Help is looked for in all the arguments first, so it wins even when an unknown option stands
    // before it.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (is_help(args[i])) {
            std::printf("%s\n", info.usage);
            return 0;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Positions count from 1, without the program's name. With dash_positions {3}, "-x" is
        // accepted as the third argument but refused as the second. A lone "-" is never taken for
        // an option.
        int position = static_cast<int>(i) + 1;
        bool value_position = false;
        for (int p : dash_positions) value_position = value_position || p == position;
        if (is_option(args[i]) && !value_position) {
            std::fprintf(stderr, "%s: unknown option %s\n%s\n", info.program, args[i].c_str(),
                         info.usage);
            return 2;
        }
    }
    // Differs from both exit statuses, so the caller can tell going on from ending with 0.
    return -1;
}

// The display is set before anything is drawn on it, and the prompts are wired before any of them
// can run. The two line ends after the banner finish its line and leave one blank.
void utility_open(const UtilityInfo& info) {
    startup.critical_action = kCritFail;  // our DOS is version 5
    int16_t detect = display_detect;
    set_display(&detect);
    setup_utility();
    scr_clear(1);
    scr_puts(info.banner, 1);
    scr_puts("\n\n", 1);
}

// The pause comes first, so the banner can be read before the settings are applied. Any result of
// set_size_limits other than 0 counts as giving up.
bool utility_settings() {
    banner_pause();
    reset_macros();
    return set_size_limits(4) == 0;
}

UtilityNames utility_default_names() {
    UtilityNames names;
    if (!current_directory(names.directory)) names.directory.clear();
    // getenv returns null for an unset variable, and building a std::string from null is
    // undefined, so null becomes an empty string.
    auto from_host = [](const char* value) {
        return value ? host_text_to_cp437(value) : std::string();
    };
    std::string cnf = from_host(std::getenv("DKVICNF"));
    std::string dir = from_host(std::getenv("DKVIDIR"));
    // A variable that is set but empty counts as not set.
    names.dkvidir_set = !dir.empty();
    StartupNames defaults = default_names(names.directory, cnf.c_str(), dir.c_str());
    names.config = defaults.config;
    names.catalogue = defaults.catalogue;
    return names;
}

// Keeps order and number, so the positions on the command line still hold.
std::vector<std::string> dos_arguments(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const std::string& arg : args) out.push_back(host_text_to_cp437(arg));
    return out;
}

bool apply_name_argument(const std::string& arg, std::string& name) {
    // An empty argument names nothing, as in DSKVAULT.
    if (arg.empty() || arg[0] == '*') return false;
    // The default in name supplies what the argument leaves out. The result is then cut to the
    // length edit_name_field allows, so the name fits when it is edited.
    name = merge_path(arg, name);
    if (name.size() > kMaxFileNameLength) name.resize(kMaxFileNameLength);
    return true;
}

std::string extra_arguments_text(const std::string& arg) {
    return "Extra command line parameter(s) starting with " + arg + "ignored";
}

bool edit_name_field(std::string& name) {
    con_begin_line();
    edit_line(static_cast<int>(kMaxFileNameLength), static_cast<int>(kMaxFileNameLength), -1, 0,
              name, kEditMacros | kEditUpperCase | kEditRefuseControl);
    // The flag belongs to the latest edit, so it must be read before another edit_line runs.
    return !edit_state.edit_aborted;
}

// The screen gets the text with its line ends, while the transcript gets it trimmed.
void utility_note(const std::string& text) {
    scr_puts(text, 1);
    utility_remember(text);
}

// Each text ends in exactly one line end, however many it came with. Text that is empty once
// trimmed adds nothing, so no blank lines build up.
void utility_remember(const std::string& text) {
    std::string line = without_outer_line_ends(text);
    if (!line.empty()) utility_state.transcript += line + "\n";
}

void utility_message(const std::string& text) {
    show_message(text, 0);
    utility_remember(text);
}

// Remembers the text itself and passes no final text to utility_end, so the failure enters the
// transcript once. The result is 1, which callers can return directly.
int fail_on_status_line(const std::string& text) {
    std::string line = without_outer_line_ends(text);
    show_message(line, msg_bottom);
    utility_remember(line);
    return utility_end(1);
}

int utility_end(int status, const std::string& final_text) {
    // What the run found stays visible once the terminal's own screen is back.
    utility_remember(final_text);
    // Comes after utility_remember because the transcript is handed over here; anything remembered
    // later would miss it. The return matters only when end_program comes back.
    end_program(status, final_text, utility_state.transcript);
    return status;
}

}  // namespace dkv
