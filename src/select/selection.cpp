// The selection command: the option line, the value of each option, and the subset it builds.
#include "select/selection.h"

#include <new>

#include "catalog/catalogue.h"
#include "catalog/catalogue_ui.h"
#include "config/settings.h"
#include "select/option_line.h"
#include "select/selection_match.h"
#include "select/selection_prompts.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/screen.h"

namespace dkv {

// The prompts write the options and values here, PreparedSelection copies them for its tests, and
// select_files empties the values again when it is done.
SelectionState selection;
BackupState backup;

void reset_selection() {
    // Assigning a fresh state also drops both kept spec lists. The file subset and its
    // previous_valid mark are not touched here.
    selection = SelectionState{};
    backup = BackupState{};
}

namespace {

constexpr const char* kOptionMenu[] = {
    "Available selection options (-1 through -10 are rejection options):",
    "   (-)1 - file names and extensions  (-)10 - category",
    "   (-)2 - subdirectory name             11 - date range",
    "   (-)3 - disk name                     12 - size range",
    "   (-)4 - files starting from           13 - exclude configured exceptions",
    "   (-)5 - extensions starting from      14 - exclude archive file members",
    "   (-)6 - subdirs starting from         15 - only archive files and members",
    "   (-)7 - disks starting from           16 - archives/members by archive name",
    "   (-)8 - disks numerically from        17 - name, comment or category",
    "   (-)9 - comment",
};
constexpr const char* kPreviousOption = "                       18 - select from previous subset";

constexpr std::size_t kOptionLineLength = 79;

void show_option_menu() {
    for (const char* line : kOptionMenu) put_line(line, 1);
    if (file_subset.previous_valid) put_line(kPreviousOption, 1);
}

enum class LineResult { accepted, again };

// Reads the tokens of an option line into the option list.
LineResult read_option_line(const std::string& line) {
    // The numbers gather in a local list, so a line that fails here leaves selection.options as it
    // was.
    const std::vector<std::string> tokens = option_tokens(line);
    std::vector<int> options;
    for (const std::string& token : tokens) {
        const std::optional<long> number = leading_number(token);
        if (!number) {
            show_message("Error, bad selection option " + token + "\n", msg_no_wait);
            return LineResult::again;
        }
        // Tested before the append, so 30 numbers are taken and a 31st is refused.
        if (options.size() == kMaxSelectionOptions) {
            show_message("Too many selection options\n", msg_no_wait);
            return LineResult::again;
        }
        options.push_back(int(*number));  // held within int by leading_number
    }
    // An empty line becomes option 0, which asks for no value and rejects nothing.
    if (options.empty()) options.push_back(opt_all);
    selection.options = std::move(options);
    return LineResult::accepted;
}

// Illegal and repeated options; false after the message.
bool options_legal() {
    bool given[kOptionSlots] = {};
    for (int option : selection.options) {
        // The range test has to come before the slot is used, since it keeps the index into given
        // within its 29 places. Option 18 is refused while no previous subset is valid, which is
        // also when the menu leaves it out.
        if (option > kHighestOption || option < kLowestOption ||
            (option == opt_previous && !file_subset.previous_valid)) {
            show_message(format_text("Illegal selection option %d\n", option), msg_no_wait);
            return false;
        }
        // Option -10 uses slot 0 and option 18 uses slot 28. Options 1 and -1 have slots 11 and 9,
        // so a selection and its rejection twin may be given together.
        bool& seen = given[option - kLowestOption];
        if (seen) {
            show_message(format_text("Duplicate selection option %d\n", option), msg_no_wait);
            return false;
        }
        seen = true;
    }
    return true;
}

// The option prompt; false when the user pressed Esc.
bool ask_options() {
    scr_clear(1);
    // The line is kept outside the loop, so after an error the user goes on editing what was typed
    // instead of the configured default.
    std::string line = settings.selection_list;
    for (;;) {
        show_option_menu();
        put_strings(
            1, {"\nEnter/edit list of desired options (none for all files) or ", "ESC", ":\n"});
        const KeyCode key =
            edit_line(int(kOptionLineLength), int(kOptionLineLength), -1, 0, line, kEditMacros);
        if (key == key_esc) return false;
        // A closing key other than Enter or Esc selects all files, whatever the line holds.
        if (key != key_enter) {
            selection.options = {opt_all};
            return true;
        }
        if (read_option_line(line) == LineResult::accepted && options_legal()) return true;
    }
}

}  // namespace

void build_subset(bool from_previous) {
    FileSubset& subset = file_subset;
    const std::uint32_t files = catalogue.file_count;
    // The arrays grow when needed but are not shrunk here, so subset.count, not entries.size(),
    // tells how many entries are in use.
    if (subset.entries.size() < files) subset.entries.resize(files);
    if (subset.page_start.size() < subset.entries.size())
        subset.page_start.resize(subset.entries.size());
    // Built after the arrays have grown and before an entry is overwritten. It copies the options
    // and values, so they must be complete by now.
    const PreparedSelection test;
    std::uint32_t kept = 0;
    if (from_previous) {
        const std::uint32_t count = std::min<std::uint32_t>(subset.count, subset.entries.size());
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::uint32_t index = subset.entries[k];
            // Filtering in place works because kept is at most k, so a write lands on a place
            // already read. Entries 4, 7, 9 with 7 rejected become 4, 9 and kept ends at 2.
            if (!test.rejects(index)) subset.entries[kept++] = index;
        }
    } else {
        for (std::uint32_t index = 0; index < files; ++index)
            if (!test.rejects(index)) subset.entries[kept++] = index;
    }
    subset.count = kept;
    // The flags run parallel to the entries, so those set for the former list would fall on
    // unrelated files in the new one.
    std::fill(subset.page_start.begin(), subset.page_start.end(), std::uint8_t(0));
}

int select_files(bool preset) {
    // Cleared first, so options without a new entry start from the defaults, such as 0 to 10000000
    // for the sizes.
    selection.values = SelectionValues{};
    if (!preset && !ask_options()) return 1;
    if (preset && !options_legal()) return 1;
    bool from_previous = false;
    for (int option : selection.options) {
        // Values are asked in the order the options were typed. A cancel returns before
        // build_subset runs, which is what keeps the old subset intact.
        if (!ask_option_value(option)) {
            selection.values = SelectionValues{};
            return 1;
        }
        // Option 18 changes which candidates are read; as a test it lets every file pass.
        if (option == opt_previous) from_previous = true;
    }
    put_prompt("Selecting...");
    try {
        build_subset(from_previous);
    } catch (const std::bad_alloc&) {
        // Running out of memory is handled as an empty result and takes the path for no matches
        // below.
        file_subset.count = 0;
    }
    // The values live for one selection; the kept spec lists are not among them.
    selection.values = SelectionValues{};
    if (file_subset.count == 0) {
        show_message("\nNo files match selection criteria", 0);
        // This makes option 18 illegal and hides its menu line until a later selection finds
        // something.
        file_subset.previous_valid = false;
        return 1;
    }
    con_newline(1);
    put_long(std::int32_t(file_subset.count), 0, 1);
    scr_puts(" files match selection criteria\n", 1);
    file_subset.previous_valid = true;
    return 0;
}

}  // namespace dkv
