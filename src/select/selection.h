// Choosing files: the numbered selection options, their values, and the test of one file against
// them. select_files fills the file subset (catalog/catalogue.h) that sorting, the analyses and
// the listings work on.
//
//   selection.drop_id_entries = false;        // the listing command says whether .ID entries go
//   if (select_files(false) != 0) return;     // cancelled, or nothing matched (already said)
//   ... file_subset.entries[0 .. file_subset.count - 1] are file indices in catalogue order
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/list_editor.h"

namespace dkv {

constexpr int kLowestOption = -10;
constexpr int kHighestOption = 18;
constexpr int kOptionSlots = kHighestOption - kLowestOption + 1;
constexpr std::size_t kMaxSelectionOptions = 30;

// The options that pick files by a value (options without one test a fixed property).
enum SelectionOption : int {
    opt_all = 0,
    opt_names = 1,
    opt_subdir = 2,
    opt_disk = 3,
    opt_from_name = 4,
    opt_from_extension = 5,
    opt_from_subdir = 6,
    opt_from_disk = 7,
    opt_from_disk_number = 8,
    opt_comment = 9,
    opt_category = 10,
    opt_dates = 11,
    opt_sizes = 12,
    opt_no_exceptions = 13,
    opt_no_members = 14,
    opt_only_archives = 15,
    opt_archive_name = 16,
    opt_universal = 17,
    opt_previous = 18,
};

// The values typed for the options of one selection. Text values are indexed by the option
// number (negative ones included, see text_value); none when the entry was empty.
struct SelectionValues {
    std::array<std::optional<std::string>, kOptionSlots> text;
    std::uint32_t disk_number[2] = {0, 0};            // options 8 and -8
    std::uint16_t earliest = 0, latest = 0xFFFF;      // option 11
    std::uint32_t min_size = 0, max_size = 10000000;  // option 12
    std::string archive_name, archive_extension;      // option 16
    std::vector<std::string> search;                  // option 17, each with its leading '*'

    std::optional<std::string>& text_value(int option) { return text[option - kLowestOption]; }
    const std::optional<std::string>& text_value(int option) const {
        return text[option - kLowestOption];
    }
};

struct SelectionState {
    // Kept from one selection to the next and offered again.
    FileSpecList select_specs;  // option 1
    FileSpecList reject_specs;  // option -1
    // Set by the listing command: the duplicate, unique and backup analyses leave out the .ID
    // entries (records with an empty name).
    bool drop_id_entries = false;
    // The options of the selection under way, in the order typed. A preset selection puts its one
    // option here before select_files(true).
    std::vector<int> options;
    SelectionValues values;
};

// The disk the backup analysis checks. While active, option 2 applies to that disk only and the
// internal sort key 12 tells its files from the others.
struct BackupState {
    bool active = false;
    std::uint16_t disk = 0;
};

extern SelectionState selection;
extern BackupState backup;

// Back to the start of the run: both kept spec lists empty, no options, backup mode off.
void reset_selection();

// Asks for the options (unless preset) and their values and fills the file subset. 0 when at
// least one file matched; 1 when the user cancelled, an entry cancelled, or nothing matched (the
// message has been shown). On a cancel the subset is left as it was.
int select_files(bool preset);

// Fills the file subset from the options and values in place, asking nothing: the candidates
// (the whole catalogue, or the current subset when from_previous) that file_rejected keeps, in
// order. select_files runs it after the value prompts; dkfind after reading its command line.
void build_subset(bool from_previous);

// True when the file fails one of the current options (or is an .ID entry that the analyses drop).
// For one file; a loop over many prepares the selection once (select/selection_match.h).
bool file_rejected(std::uint32_t index);

// Asks the earliest and the latest date (no limit: 0 and 0xFFFF) in the configured date style.
// 1 on Esc (edit_state.edit_aborted is set and the latest date is not asked), else 0.
int enter_date_limits(std::uint16_t& earliest, std::uint16_t& latest);

// The first run of decimal digits in a disk name as a number (DISK12A gives 12); 0 without digits.
std::int32_t disk_name_number(std::string_view name);

// Reads the search strings of option 17 until an empty entry; each is returned with a leading
// '*'. None when the user pressed Esc (the strings read so far are dropped).
std::optional<std::vector<std::string>> get_zip();

}  // namespace dkv
