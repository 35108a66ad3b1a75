// Prompts built on the line editor: a name and a number typed at the cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dkv {

// Edits default_text (cut to max_length) at the cursor, macros allowed, control keys refused,
// upper-cased when upper_case is 1. The entered text, or none when it is empty or the user pressed
// Esc ("*** Command aborted ***"; edit_state.edit_aborted is then set).
std::optional<std::string> getname(int max_length, int upper_case, std::string_view default_text);

// getname for a file name (upper case) where Tab opens the file selection window (when one is
// installed and the program offers it): the chosen file's name is the result, Esc there
// abandons the prompt as Esc here does.
std::optional<std::string> get_file_name(int max_length, std::string_view default_text);

// Reads a number typed at the cursor in a field of width cells. An empty entry (or Esc) gives
// default_value; text that is not a number beeps, sets edit_state.number_error and gives
// default_value too.
std::int32_t get_number(std::int32_t default_value, int width);

}  // namespace dkv
