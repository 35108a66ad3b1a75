// DOS file names: splitting a path into its parts, filling missing parts from defaults, and the
// prompts that ask for a file name or confirm overwriting one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tui/line_editor.h"

namespace dkv {

// The four parts of a DOS path. Each part is empty when the path does not have it.
struct FileNameParts {
    std::string drive;      // "A:" (2 characters)
    std::string directory;  // "\UTIL\ARC\" with the separators as typed (at most 62 characters)
    std::string base;       // "README" (at most 8 characters)
    std::string extension;  // ".TXT", with its dot (at most 4 characters)
};

constexpr std::size_t kMaxDirectoryLength = 62;
constexpr std::size_t kMaxDirectoryComponent = 12;
constexpr std::size_t kMaxBaseLength = 8;
constexpr std::size_t kMaxExtensionLength = 4;  // the dot and three characters
constexpr std::size_t kMaxFileNameLength = 60;  // what the name prompts and build_file_name hold

// Splits a path into drive, directory, base name and extension, cutting each to its DOS limit.
FileNameParts split_file_name(std::string_view path);

// The drive, directory, base name and extension each taken from primary when it has that part,
// otherwise from defaults.
std::string merge_path(std::string_view primary, std::string_view defaults);

// Start-up's way of naming a file: the override (an environment variable, say) or else the base,
// merged with the base (the current directory), then with default_name for whatever is still
// missing. An empty override or base counts as not given. The result is cut to 60 characters.
std::string build_file_name(std::string_view override_name, std::string_view base,
                            std::string_view default_name);

// Removes trailing blanks from name; when a blank is left inside it, says so and returns 1.
int check_blank_in_name(std::string& name);

// Asks before an existing file is overwritten. 1: the caller must not write the file (a blank in
// the name, the drive not ready, or the user said N); 0: it may. Trailing blanks are removed from
// name, as check_blank_in_name does.
int confirm_overwrite(std::string& name);

// The two kinds of file ask_file_name asks for.
enum class FileKind { configuration, database };

// The file-name prompt: "Enter/edit input configuration file name, TAB popup, or ESC:" and a
// 60-character field holding name. direction 0 is "input", 1 "output". Tab hands the typed text
// to the file selection window (when one is installed). Callers test edit_state.edit_aborted;
// after Esc, here or in the selection window, name is as it was.
void ask_file_name(int direction, FileKind kind, std::string& name);

// Whether the prompts offer the TAB popup. The companion utilities switch it off: their prompt
// leaves out ", TAB popup," and Tab does not end the edit.
void set_file_popup_enabled(bool enabled);

// The drive check of the indexing layer ("Error reading drive A:, is disk properly inserted?"
// with retry). Returns 0 when the drive answered, 1 when the user cancelled or the drive is
// invalid. Installed at start-up; without it every drive counts as ready.
int run_drive_check(const std::string& path);

// Runs a call that writes on a drive (create, rename or delete; it returns a DOS result). When the
// call fails with a critical error, as every write on a write-protected disk does, the error is
// shown as the drive check shows a drive that cannot be read ("Write protect error writing drive
// A:") with the same retry question; Y runs the call again. Returns the call's last result.
int retry_write(const std::string& path, const std::function<int()>& call);

// The file selection window, given the typed text as pattern; it may replace the text and sets
// edit_state.edit_aborted on Esc. Installed by the selection layer; without it Tab leaves the
// text unchanged.
void set_file_select_hook(FileSelectHook hook);

}  // namespace dkv
