// The indexing command and the list-directory command.
#pragma once

#include <cstdint>
#include <string>

namespace dkv {

// Indexes disks from the two indexing drives in turn until the user stops. Modes: 0 index,
// 1 dummy entries, 2 display the first drive's tree once (nothing recorded), 4 always ask for
// the name. Always returns 0; every problem has been reported.
int diskadd(int mode);

// "^D list directory": one directory by a typed path and pattern, or the whole first indexing
// drive.
void list_directory();

// --- Pieces of diskadd, also used by its tests ---

// The question for a disk whose name is already catalogued (disk index `old_disk`), chosen by
// comparing the label's date and time with those of that disk's root .ID entry.
const char* replace_question(int old_disk, uint16_t label_date, uint16_t label_time);

// Gives the new records from first_new on the comments and categories of the same files,
// directories and .ID entries of disk old_disk. False when a copy could not be made.
bool carry_comments(int old_disk, uint16_t first_new);

// 'Y' when COMMAND.COM (not an archive member) is among the records from first_new on.
char bootable_flag(uint16_t first_new);

// The .ID entries among the records from first_new on.
uint16_t count_id_entries(uint16_t first_new);

}  // namespace dkv
