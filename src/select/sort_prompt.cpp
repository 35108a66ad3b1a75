// The sort-key prompt and the entry point of sorting.
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalogue_ui.h"
#include "config/settings.h"
#include "select/option_line.h"
#include "select/sort.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/screen.h"

namespace dkv {

// Turns a typed line of numbers into the list of sort keys, then runs the sort. sort_subset
// prompts in modes 0 and 2 and otherwise sorts by the list already in sort_keys. ask_keys repeats
// until a line is accepted or the prompt is left, and accept_keys stores the list only once every
// number has passed, so a rejected line or Esc leaves the old keys in force. sort_file_subset
// takes no arguments and reads that shared list, so the list must be set before the call.
void sort_file_subset();  // sort.cpp

namespace {

constexpr const char* kKeyMenu[] = {
    "Available sorting options (change sign for decreasing order):",
    "   1 - filename             7 - date and time",
    "   2 - extension            8 - category",
    "   3 - disk name            9 - comment",
    "   4 - disk name as number  10 - archive file name",
    "   5 - subdirectory         11 - archive file extension",
    "   6 - size",
};

constexpr int kKeyLineLength = 79;
constexpr int kHighestTypedKey = 11;

enum class KeyLine { accepted, again };

// Checks the typed numbers after the preset keys and stores the whole list.
KeyLine accept_keys(const SortKeyList& preset, const std::vector<long>& typed) {
    SortKeyList list = preset;
    for (int k = 0; k < list.count; ++k) list.signs[k] = 1;
    for (long number : typed) {
        // The sign gives only the direction, so the checks use the bare number: in "3,-3" the
        // second entry is a duplicate of the first.
        const long key = number < 0 ? -number : number;
        for (int k = 0; k < list.count; ++k) {
            if (list.keys[k] == key) {
                show_message(format_text("Duplicate sort option %ld", key), msg_no_wait);
                return KeyLine::again;
            }
        }
        if (key > kHighestTypedKey) {
            show_message(format_text("Illegal sort option %ld", number), msg_no_wait);
            return KeyLine::again;
        }
        list.keys[list.count] = std::uint16_t(key);
        list.signs[list.count] = std::int16_t(number < 0 ? -1 : 1);
        ++list.count;
    }
    if (list.count == 0) {
        list.keys[0] = sort_unsorted;
        list.signs[0] = 1;
        list.count = 1;
    }
    sort_keys = list;
    return KeyLine::accepted;
}

// The prompt; false on Esc.
bool ask_keys(bool extend) {
    const SortKeyList preset = extend ? sort_keys : SortKeyList{};
    // Declared outside the loop, so after an error the user corrects the line just typed; the
    // setting itself is not changed here.
    std::string line = settings.sort_keys;
    for (;;) {
        con_newline(1);
        for (const char* text : kKeyMenu) put_line(text, 1);
        put_strings(1, {"Enter/edit sort options separated by commas (none for unsorted) or ",
                        "ESC", ":\n"});
        std::string shown;
        for (int k = 0; k < preset.count; ++k) shown += std::to_string(preset.keys[k]) + ",";
        put_prompt(shown);
        // Preset keys 1 and 6 show as "1,6,", four characters, which leaves 75 of the 79 for
        // typing.
        const int width = std::max(1, kKeyLineLength - int(shown.size()));
        const KeyCode key = edit_line(width, width, -1, 0, line, kEditMacros);
        if (key == key_esc) return false;
        if (key != key_enter) {
            // Leaving the edit by a key other than Enter or Esc discards the typed text: an
            // extension keeps the present keys, a fresh prompt falls back to unsorted.
            if (!extend) set_sort_keys({sort_unsorted});
            return true;
        }
        std::vector<long> typed;
        bool bad = false;
        for (const std::string& token : option_tokens(line)) {
            const std::optional<long> number = leading_number(token);
            if (!number) {
                show_message("Error, bad sort option " + token, 0);
                bad = true;
                break;
            }
            typed.push_back(*number);
        }
        if (bad) continue;
        // accept_keys appends without a bounds check, so the total has to fit kMaxSortKeys before
        // it is called.
        if (preset.count + typed.size() > std::size_t(kMaxSortKeys)) {
            show_message("Too many sort keys", msg_no_wait);
            continue;
        }
        if (accept_keys(preset, typed) == KeyLine::accepted) return true;
    }
}

}  // namespace

int sort_subset(int mode) {
    if ((mode == 0 || mode == 2) && !ask_keys(mode == 2)) return 1;
    sort_file_subset();
    return 0;
}

}  // namespace dkv
