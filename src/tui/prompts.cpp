/*
 * Turns one line typed in edit_line into a name or a number. Both name prompts run through
 * edit_name, which prepares the default, edits it and gives no result for Esc or an empty line;
 * get_number parses the line and falls back on its default. edit_state carries what the return
 * value can't: edit_aborted tells Esc from an empty entry, and number_error marks refused text
 * until the next get_number clears it.
 */
#include "tui/prompts.h"

#include <cctype>
#include <new>

#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/screen.h"

namespace dkv {

namespace {

constexpr unsigned kPromptFlags = kEditMacros | kEditPlaceholder | kEditRefuseControl;

// "%ld" followed by nothing: optional blanks, an optional sign and digits that fit 32 bits.
bool parse_number(const std::string& text, std::int32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Refuses blanks or a sign with no digits after them.
    if (i == text.size()) return false;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stopping here keeps long input from overflowing the 64-bit sum; 2147483648 itself
        // passes, as it is valid after a minus sign.
        if (magnitude > 0x80000000LL) return false;
    }
    std::int64_t signed_value = negative ? -magnitude : magnitude;
    // Without the minus sign, 2147483648 is one too large.
    if (signed_value > 0x7FFFFFFFLL) return false;
    value = static_cast<std::int32_t>(signed_value);
    return true;
}

}  // namespace

namespace {

// getname's body; with popup, Tab hands the typed text to the file selection window.
std::optional<std::string> edit_name(int max_length, int upper_case, std::string_view default_text,
                                     bool popup) {
    screen.below_menu_dirty = true;
    std::string text;
    try {
        text.reserve(static_cast<std::size_t>(std::max(0, max_length)) + 1);
    } catch (const std::bad_alloc&) {
        show_message("Out of memory in getname", 0);
        edit_state.edit_aborted = true;
        return std::nullopt;
    }
    text.assign(default_text.substr(
        0, std::min(default_text.size(), static_cast<std::size_t>(std::max(0, max_length)))));
    unsigned flags = kPromptFlags | (upper_case == 1 ? kEditUpperCase : 0);
    if (popup) flags |= kEditTabEnds;
    const KeyCode key = edit_line(max_length, max_length, -1, 0, text, flags);
    if (popup && key == key_tab) {
        // The window may hand back a longer name, so it is cut again. Esc there is caught by the
        // edit_aborted test below.
        edit_state.file_select(text);
        if (text.size() > static_cast<std::size_t>(std::max(0, max_length)))
            text.resize(static_cast<std::size_t>(std::max(0, max_length)));
    }
    if (edit_state.edit_aborted) {
        con_where();
        // The message takes 23 cells; with fewer than 24 left it starts on a new line.
        if (screen.columns - console.cursor_column < 24) con_newline(1);
        put_prompt("*** Command aborted ***\n");
        return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> getname(int max_length, int upper_case, std::string_view default_text) {
    return edit_name(max_length, upper_case, default_text, false);
}

std::optional<std::string> get_file_name(int max_length, std::string_view default_text) {
    // Tab ends the edit only if the popup is on and file_select is set, so edit_name never calls
    // an empty function.
    const bool popup = edit_state.file_popup && edit_state.file_select;
    return edit_name(max_length, 1, default_text, popup);
}

std::int32_t get_number(std::int32_t default_value, int width) {
    edit_state.number_error = false;
    std::string text;
    edit_line(width, width, -1, 0, text, kPromptFlags);
    if (edit_state.edit_aborted || text.empty()) return default_value;
    std::int32_t value = 0;
    if (parse_number(text, value)) return value;
    con_beep();
    edit_state.number_error = true;
    return default_value;
}

}  // namespace dkv
