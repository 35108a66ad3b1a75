// The volume selection: the option line, each option's value, and the subset of the chosen
// disks' files.
#include "select/volume_selection.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/catalogue_ui.h"
#include "indexing/wildcard.h"
#include "select/option_line.h"
#include "select/selection.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/prompts.h"

namespace dkv {

// Asks which disks are wanted and fills the file subset with their files. select_volumes resets
// the options, reads the option line and has ask_option store each answer in volume_options or,
// for dates, in the limits shared with the file selection. Only then does it call disk_rejected,
// which reads those same globals, once for each disk. The files of the accepted disks are gathered
// in a separate list and copied into the subset at the end, so a cancelled or empty selection
// leaves the subset's entries alone.
VolumeOptions volume_options;

void reset_volume_options() { volume_options = VolumeOptions{}; }

namespace {

constexpr std::size_t kMaxVolumeOptions = 4;
constexpr int kVolumeOptionLength = 19;

// Upper bounds (exclusive) of the total size and the class below each; past the last, "other".
struct SizeBand {
    std::uint32_t below;
    SizeClass size;
};
// The bounds must keep rising because size_class takes the first band that fits: 720000 is not
// below 700000 but is below 740000, so it counts as three_inch, while 1000000 lands in the band
// for other.
constexpr SizeBand kSizeBands[] = {
    {700000, SizeClass::five_inch},  {740000, SizeClass::three_inch},  {1100000, SizeClass::other},
    {1300000, SizeClass::five_inch}, {3000000, SizeClass::three_inch},
};

// The option line; none after Esc or a wrong token (the message has been shown).
std::optional<std::vector<int>> ask_option_line() {
    put_prompt(
        "\nAvailable selection options (* and ? wildcards allowed in names):\n   1 - disk name\n"
        "   2 - date indexed\n   3 - disk size\n");
    put_strings(1,
                {"Enter list of selection options, 0 or RETURN for all disks, or ", "ESC", ":\n"});
    const std::optional<std::string> typed = getname(kVolumeOptionLength, 1, "");
    // Esc is recognised by this flag, not by a missing result, which without the flag counts as an
    // empty line.
    if (edit_state.edit_aborted) return std::nullopt;
    std::vector<int> options;
    for (const std::string& token : option_tokens(typed.value_or(""))) {
        if (options.size() == kMaxVolumeOptions) {
            show_message("Too many selection options", 0);
            return std::nullopt;
        }
        const std::optional<long> number = leading_number(token);
        if (!number) {
            show_message("Error, bad selection option " + token, 0);
            return std::nullopt;
        }
        options.push_back(int(std::clamp(*number, -9999L, 9999L)));  // far out of range either way
    }
    if (options.empty()) options.push_back(0);
    return options;
}

bool ask_disk_name() {
    put_prompt("Enter disk name: ");
    std::optional<std::string> typed = getname(11, 1, "");
    if (edit_state.edit_aborted) return false;
    std::string name = typed.value_or("");
    // An empty name stays empty, and disk_rejected then refuses every disk. A name with * is used
    // as typed; one with only ? is still padded.
    if (!name.empty() && name.find('*') == std::string::npos) pad_disk_name(name);
    volume_options.pattern = std::move(name);
    volume_options.name_given = true;
    return true;
}

bool ask_size_class() {
    put_prompt("\f3\t.5\", \f5\t.25\" or \fO\tther (3, 5, O): ");
    const int key = get_answer_key(0xFF);
    if (key == key_esc) return false;
    if (key != '3' && key != '5' && key != 'O') {
        show_message("Don't recognize that size", 0);
        return false;
    }
    // The enumerators have the answer characters as their values, so the accepted key converts
    // directly.
    volume_options.size = SizeClass(char(key));
    volume_options.size_given = true;
    return true;
}

// Asks the value of one option; false when the selection ends.
bool ask_option(int option) {
    // An option given twice is asked twice and the later answer replaces the earlier one; 0 asks
    // nothing, even among other options. A false result ends the whole selection, not just this
    // question.
    switch (option) {
        case 0:
            return true;
        case 1:
            return ask_disk_name();
        case 2:
            volume_options.date_given = true;
            return enter_date_limits(selection.values.earliest, selection.values.latest) == 0;
        case 3:
            return ask_size_class();
        default:
            show_message(format_text("Illegal selection option %d", option), 0);
            return false;
    }
}

int finish(int result) {
    volume_options.pattern.clear();
    return result;
}

}  // namespace

SizeClass size_class(std::uint32_t bytes_total) {
    for (const SizeBand& band : kSizeBands)
        if (bytes_total < band.below) return band.size;
    return SizeClass::other;
}

// The given options are combined: failing one is enough for rejection. Both date limits are
// inclusive, so a disk indexed on the earliest or latest date passes that test.
bool disk_rejected(std::uint16_t disk) {
    if (disk >= catalogue.disk_count) return true;
    const DiskRecord& d = catalogue.disks[disk];
    const VolumeOptions& o = volume_options;
    if (o.name_given && (o.pattern.empty() || !wildcard_match(o.pattern, d.name))) return true;
    if (o.date_given &&
        (d.indexed < selection.values.earliest || d.indexed > selection.values.latest))
        return true;
    return o.size_given && size_class(d.bytes_total) != o.size;
}

int select_volumes() {
    volume_options = VolumeOptions{};
    // The widest 16-bit range, so the date question starts without limits. This overwrites the
    // file selection's limits even if the user then cancels.
    selection.values.earliest = 0;
    selection.values.latest = 0xFFFF;
    const std::optional<std::vector<int>> options = ask_option_line();
    if (!options) return finish(1);
    for (int option : *options)
        if (!ask_option(option)) return finish(1);

    put_prompt("Selecting...");
    file_subset.previous_valid = false;
    // Each disk is judged once, not once for each of its files; the last place stands for every
    // disk number past the table.
    std::vector<char> rejected(std::size_t(catalogue.disk_count) + 1, 1);
    for (std::uint16_t disk = 0; disk < catalogue.disk_count; ++disk)
        rejected[disk] = disk_rejected(disk);
    std::vector<std::uint32_t> chosen;
    chosen.reserve(catalogue.file_count);
    // Walking the table by index keeps catalogue order. With 40 disks, a file whose disk number is
    // 500 reads place 40, which is still 1 from the initial fill, so the file is left out.
    for (std::uint32_t index = 0; index < catalogue.file_count; ++index)
        if (!rejected[std::min<std::size_t>(disk_of(catalogue.files[index]), catalogue.disk_count)])
            chosen.push_back(index);
    con_newline(1);
    if (chosen.empty()) {
        show_message("No disks match selection criteria", 0);
        return finish(1);
    }
    FileSubset& subset = file_subset;
    // The arrays grow but are not shrunk here, so subset.count, not the vector size, tells how
    // many entries are valid.
    if (subset.entries.size() < chosen.size()) subset.entries.resize(chosen.size());
    if (subset.page_start.size() < subset.entries.size())
        subset.page_start.resize(subset.entries.size());
    std::copy(chosen.begin(), chosen.end(), subset.entries.begin());
    // Clears the whole array, including places past the new count, so no page marks remain from an
    // earlier subset.
    std::fill(subset.page_start.begin(), subset.page_start.end(), std::uint8_t(0));
    subset.count = std::uint32_t(chosen.size());
    return finish(0);
}

}  // namespace dkv
