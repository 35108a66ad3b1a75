// The start-up sequence of DSKVAULT and its main loop.
#include "catalog/startup.h"

#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "catalog/catalogue.h"
#include "catalog/rescue.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/drive.h"
#include "platform/presenter.h"
#include "platform/signals.h"
#include "tui/console.h"
#include "tui/macros.h"
#include "tui/menu.h"
#include "tui/menu_tables.h"
#include "tui/program_end.h"
#include "tui/screen.h"

namespace dkv {

StartupState startup;

void reset_startup() { startup = StartupState{}; }

namespace {

// Our DOS layer reports version 5.0, so critical errors fail the call.
constexpr int kDosMajorVersion = 5;
constexpr std::size_t kScratchBytes = 1024;
constexpr int kFirstGoodYear = 1992;

const char* const kGarbageHint =
    "If you see garbage characters below, see the overview section of the manual.\n\n";
const char* const kBadDate =
    "You have not initialized the date properly.  This will mess up the\n"
    "date indexed field if you add a new disk to the database, as well\n"
    "as giving an incorrect creation date for any volume labels written.\n\n\n"
    "Do you want to continue? ";

int seconds_of_day(const DosClockTime& t) { return (t.hour * 60 + t.minute) * 60 + t.second; }

// Reads today's date; before 1992 the user decides whether to go on. False: end the program.
bool check_date() {
    DosClockTime now = dos_get_clock();
    startup.today_year = static_cast<uint16_t>(now.year - 1900);
    startup.today_month = now.month;
    startup.today_day = now.day;
    startup.today = dos_date_word(now);
    if (now.year >= kFirstGoodYear) return true;
    scr_puts(kBadDate, 1);
    return ask_yes_no(0) == 1;
}

bool allocate_scratch() {
    try {
        startup.scratch.assign(kScratchBytes, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The configuration and catalogue file names, and name_given when the command line names the
// catalogue.
void derive_file_names(const std::vector<std::string>& args) {
    std::string cwd;
    if (!current_directory(cwd)) {
        show_message("Unable to determine current working directory", 0);
        cwd.clear();
    }
    auto from_host = [](const char* value) {
        return value ? host_text_to_cp437(value) : std::string();
    };
    std::string cnf = from_host(std::getenv("DKVICNF"));
    std::string dir = from_host(std::getenv("DKVIDIR"));
    StartupNames names = default_names(cwd, cnf.c_str(), dir.c_str());
    std::vector<std::string> dos_args;
    for (const std::string& arg : args) dos_args.push_back(host_text_to_cp437(arg));
    std::string extra = apply_command_line(dos_args, names, catalogue.name_given);
    if (!extra.empty()) scr_puts(extra, 1);
    config_state.file_name = names.config;
    catalogue.file_name = names.catalogue;
}

}  // namespace

// The banner stays up until the clock's seconds have changed twice: one to two seconds, however
// far into the current second we start. A test clock that steps ends it at once (whole minutes
// per step count as changes too). The pause reads no key, so the screen is drawn first.
void banner_pause() {
    present();
    int changes = 0;
    int last = seconds_of_day(dos_get_clock());
    while (changes < 2) {
        int now = seconds_of_day(dos_get_clock());
        if (now != last) {
            ++changes;
            last = now;
        } else if (!clock_state.stepping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

int startup_sequence(const std::vector<std::string>& args) {
    startup.critical_action = kDosMajorVersion >= 3 ? kCritFail : kCritIgnore;
    catalogue.disk_count = catalogue.file_count = 0;
    catalogue.unsaved_changes = false;
    // DOS Ctrl-Break checking stays off: on the host, Ctrl-Break (SIGINT) only ever reaches our
    // handler, and Ctrl-C is a key in raw mode.

    int16_t detect = display_detect;
    set_display(&detect);

    if (!allocate_scratch()) {
        show_message("Not enough memory to run program", 0);
        end_program(1);
        return 1;
    }

    scr_clear(1);
    show_banner();
    if (screen.display_type == display_dos && settings.screen_height > 24) {
        scr_puts(kGarbageHint, 1);
    }
    banner_pause();
    // A mistyped drive mapping would otherwise only show later as an invalid drive.
    if (const std::string bad = drives_config_problem(); !bad.empty()) {
        show_message(
            "DKVDRIVES entry \"" + bad + "\" not understood (entries are L=PATH separated by ;)",
            0);
    }

    if (!check_date()) {
        end_program(1);
        return 1;
    }

    // The signal handlers, Ctrl-Break's among them, came with the console session; from here on
    // SIGTERM and SIGHUP first keep what is unsaved.
    set_safe_end(&rescue_catalogue);
    derive_file_names(args);
    reset_macros();

    if (set_size_limits(0) != 0) menu_do(size_limits_menu, 0);
    return 0;
}

void run_main_menu() {
    for (;;) menu_do(main_menu, 1);
}

}  // namespace dkv
