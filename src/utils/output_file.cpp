/*
 * Keeps an output under a temporary name until it is complete. output_create makes the file, a
 * writer fills it, output_patch may then overwrite header bytes, and either output_commit renames
 * it into place or output_discard deletes it. Until the commit, an older file of the final name is
 * untouched.
 */
#include "utils/output_file.h"

#include <algorithm>

#include "catalog/catalogue_io.h"
#include "catalog/catalogue_ui.h"
#include "tui/file_names.h"
#include "utils/utility.h"

namespace dkv {

namespace {

bool name_taken(const std::string& candidate, const std::string& name,
                const std::vector<std::string>& taken) {
    if (same_dos_name(candidate, name)) return true;
    return std::any_of(taken.begin(), taken.end(),
                       [&](const std::string& t) { return same_dos_name(candidate, t); });
}

}  // namespace

// The temporary file is made in the target's own directory, so the commit is a plain rename. Eight
// candidates in a row that match a reserved name make it fail.
bool output_create(OutputFile& output, const std::string& name,
                   const std::vector<std::string>& taken) {
    output.name = name;
    output.existed = dos_file_exists(name);
    const FileNameParts parts = split_file_name(name);
    // A name no file has, so that no file of the user's is overwritten or erased on the way; one
    // that another output of this run is to have is given back.
    for (int tries = 0; tries < 8; ++tries) {
        std::string candidate;
        if (dos_create_unique(parts.drive + parts.directory, 0, output.file.handle, candidate) !=
            DOS_OK)
            return false;
        output.file.open = true;
        output.temporary = candidate;
        if (!name_taken(candidate, name, taken)) return true;
        output_discard(output);
        output.temporary.clear();
    }
    return false;
}

LineWriter output_writer(OutputFile& output, std::size_t buffer_bytes) {
    return dos_line_writer(output.file, buffer_bytes);
}

// Moves the file position, so it belongs after the last streamed write. A seek that lands
// elsewhere counts as failure.
bool output_patch(OutputFile& output, std::uint32_t position, const std::string& bytes) {
    std::uint32_t at = 0;
    if (dos_seek(output.file.handle, static_cast<std::int32_t>(position), DOS_SEEK_SET, at) !=
            DOS_OK ||
        at != position) {
        return false;
    }
    // DOS can report success for a short write on a full disk, hence the check of the length.
    std::uint32_t done = 0;
    return dos_write(output.file.handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                     done) == DOS_OK &&
           done == bytes.size();
}

// Returns 0 when in place, 1 when closing failed and the temporary file was deleted, 2 when the
// name could not be replaced and the data stays in the temporary file.
int output_commit(OutputFile& output) {
    if (output.file.close() != DOS_OK) {
        dos_delete(output.temporary);
        return 1;
    }
    // A DOS rename does not replace an existing file, so the old one goes first.
    if (dos_file_exists(output.name) && dos_delete(output.name) != DOS_OK) return 2;
    return dos_rename(output.temporary, output.name) == DOS_OK ? 0 : 2;
}

bool output_commit_or_say(OutputFile& output, const char* what) {
    const int committed = output_commit(output);
    if (committed == 1) utility_message("Error closing output file");
    if (committed == 2) {
        utility_message(format_text("Unable to replace %s, the %s is in %s", output.name.c_str(),
                                    what, output.temporary.c_str()));
    }
    return committed == 0;
}

void output_discard(OutputFile& output) {
    output.file.close();
    if (!output.temporary.empty()) dos_delete(output.temporary);
}

}  // namespace dkv
