#include "config/config_file.h"

#include <cstdio>
#include <new>

#include "config/config_extras.h"
#include "config/config_format.h"
#include "config/settings.h"
#include "platform/dos.h"
#include "tui/console.h"
#include "tui/file_names.h"
#include "tui/line_editor.h"
#include "tui/macros.h"
#include "tui/screen.h"

namespace dkv {

ConfigState config_state;

void reset_config_state() { config_state = ConfigState{}; }

namespace {

constexpr size_t file_name_chars = 60;

std::string format_name(const char* format, const std::string& name) {
    char text[200];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}

// A damaged file: back to the display found at start-up, and say so.
int report_bad_file(const std::string& name) {
    int16_t detected = static_cast<int16_t>(screen.detected_type);
    set_display(&detected);
    scr_clear(1);
    show_message(format_name("\nError reading configuration file %s", name), 4);
    show_message("possibly created by a previous version of DSKVAULT?", 2);
    return 1;
}

// The whole file; DOS_FILE_NOT_FOUND when it cannot be opened, another code when reading failed.
int read_whole_file(const std::string& name, std::string& bytes) {
    DosFile file;
    if (dos_open(name, DOS_OPEN_READ, file.handle) != DOS_OK) return DOS_FILE_NOT_FOUND;
    file.open = true;
    char chunk[65536];  // a configuration file is read in one block
    for (;;) {
        uint32_t done = 0;
        if (const int rc = dos_read(file.handle, chunk, sizeof chunk, done)) return rc;
        if (done == 0) return DOS_OK;
        bytes.append(chunk, done);
    }
}

enum class WriteResult { written, not_created, failed };

// Writes the bytes into a file just created, and closes it.
WriteResult write_into(DosFile& file, const std::string& bytes) {
    uint32_t done = 0;
    const int rc = dos_write(file.handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done);
    const int closed = file.close();
    if (rc != DOS_OK || done != bytes.size() || closed != DOS_OK) return WriteResult::failed;
    return WriteResult::written;
}

// An existing file is replaced only once the new one is complete beside it, so that a full disk
// leaves the previous configuration as it was instead of a cut one. The new one is written under
// a name no other file has, so no file of the user's is overwritten or erased on the way. A
// write-protected disk is reported with the retry question.
WriteResult replace_file(const std::string& name, const std::string& bytes) {
    uint8_t attribute = 0;
    const bool exists =
        dos_get_attributes(name, attribute) == DOS_OK && (attribute & DOS_ATTR_DIRECTORY) == 0;
    DosFile file;
    if (!exists) {
        if (retry_write(name, [&] { return dos_create(name, 0, file.handle); }) != DOS_OK)
            return WriteResult::not_created;
        file.open = true;
        return write_into(file, bytes);
    }
    const FileNameParts parts = split_file_name(name);
    std::string temporary;
    if (retry_write(name, [&] {
            return dos_create_unique(parts.drive + parts.directory, 0, file.handle, temporary);
        }) != DOS_OK)
        return WriteResult::not_created;
    file.open = true;
    const WriteResult result = write_into(file, bytes);
    if (result != WriteResult::written) {
        dos_delete(temporary);
        return result;
    }
    // Read-only: it could not have been overwritten either.
    if (retry_write(name, [&] { return dos_delete(name); }) != DOS_OK) {
        dos_delete(temporary);
        return WriteResult::not_created;
    }
    // Should the rename fail, the new configuration stays in the temporary file.
    return dos_rename(temporary, name) == DOS_OK ? WriteResult::written : WriteResult::failed;
}

}  // namespace

bool ask_config_name() {
    ask_file_name(0, FileKind::configuration, config_state.file_name);
    if (config_state.file_name.size() > file_name_chars)
        config_state.file_name.resize(file_name_chars);
    return !edit_state.edit_aborted;
}

int getconf(const uint16_t* mode) {
    screen.below_menu_dirty = 1;
    if (mode && *mode == 0 && !ask_config_name()) return 1;
    const std::string name = config_state.file_name;
    if (run_drive_check(name) != 0) return 1;

    std::string bytes;
    const int read = read_whole_file(name, bytes);
    if (read == DOS_FILE_NOT_FOUND) {
        show_message(format_name("Configuration file %s not found.\nConfiguration unchanged", name),
                     2);
        return 1;
    }
    if (read != DOS_OK) return report_bad_file(name);  // there, but unreadable: a damaged disk

    ConfigExtras extras = gather_config_extras();
    DecodeResult r;
    bool out_of_memory = false;
    try {
        r = decode_config(bytes, settings, extras);
    } catch (const std::bad_alloc&) {
        out_of_memory = true;
    }
    limit_settings();  // whatever was read, even from a damaged file
    if (out_of_memory) {
        show_message("Out of memory in getconf", 0);
        return 1;
    }
    apply_config_extras(extras, r);
    if (r.flags_read) set_console_mode(1);  // raw mode, when the loaded flags ask for it
    if (r.numbers_read) {
        derive_date_order();
        // The menus show copies of the live screen values.
        settings.screen_method = extras.display_type;
        settings.screen_height = extras.rows;
        settings.screen_width = extras.columns;
    }
    if (r.status != ConfigDecode::ok) return report_bad_file(name);

    compute_attributes(1);
    set_colour(0);
    int16_t type = static_cast<int16_t>(extras.display_type);
    set_display(&type);
    scr_clear(1);
    put_strings(settings.dos_prompts, {"Configuration initialized from file ", name.c_str(), "\n"});
    return 0;
}

int read_config() {
    const uint16_t use_current = 1;
    return getconf(&use_current);
}

void save_config() {
    ask_file_name(1, FileKind::configuration, config_state.file_name);
    if (edit_state.edit_aborted) return;
    if (config_state.file_name.size() > file_name_chars)
        config_state.file_name.resize(file_name_chars);
    const std::string& name = config_state.file_name;
    if (check_blank_in_name(config_state.file_name) != 0 || run_drive_check(name) != 0) return;

    const std::string bytes = encode_config(settings, gather_config_extras());
    const WriteResult result = replace_file(name, bytes);
    if (result == WriteResult::not_created) {
        show_message(format_name("Unable to open %s, configuration info not saved", name), 0);
    } else if (result == WriteResult::failed) {
        show_message("Error writing configuration file", 0);
    } else {
        put_strings(settings.dos_prompts, {"\nConfiguration file ", name.c_str(), " saved"});
    }
}

}  // namespace dkv
