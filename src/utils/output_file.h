// An output catalogue written beside its final name and put in its place only when complete:
// a failure (a full drive, a read error in the input, the user aborting) never leaves a
// half-written file under the name, and an older file of that name stays until the new one is
// whole. The temporary has a name no file had (eight hexadecimal digits and .$$$, beside the
// final name), so no file of the user's is ever replaced or erased on the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalogue_file.h"
#include "catalog/catalogue_io.h"
#include "platform/dos.h"

namespace dkv {

struct OutputFile {
    std::string name;       // the final name
    std::string temporary;  // where it is written
    DosFile file;
    bool existed = false;  // a file of the final name was there when the output was created
};

// Creates the temporary beside name, avoiding every name in taken (compared without case).
// False when it cannot be created.
bool output_create(OutputFile& output, const std::string& name,
                   const std::vector<std::string>& taken = {});

// A LineWriter over the temporary.
LineWriter output_writer(OutputFile& output, std::size_t buffer_bytes = 65536);

// Writes bytes at a position of the temporary (header counts known only at the end); the
// writer must have been flushed. False when the seek or the write failed.
bool output_patch(OutputFile& output, std::uint32_t position, const std::string& bytes);

// Closes the temporary and puts it in place of the final name. 0; 1 when the close failed;
// 2 when the older file could not be replaced (the new catalogue then stays as the temporary).
int output_commit(OutputFile& output);

// output_commit with its failure told through utility_message, `what` naming the new catalogue
// ("merged database"). True when the output is in place.
bool output_commit_or_say(OutputFile& output, const char* what);

// Closes and deletes the temporary: the older file, if any, is left as it was.
void output_discard(OutputFile& output);

}  // namespace dkv
