// The maintenance commands that change which disks the catalogue holds and what they are called.
// Removing disks by the label in the drive needs the drive layer above the catalogue: it is
// remove_disks in indexing/remove_disks.h.
#pragma once

namespace dkv {

// Asks for a disk's name and a new one; upper_case 1 upper-cases both as they are typed.
void rename_disk(int upper_case);

// Empties the catalogue after asking (the default is no when something is unsaved).
void clear_catalogue();

// Keeps one disk of each name (the one indexed last, then the one with most files, then the first
// in the catalogue) and removes the others.
void purge_dups();

}  // namespace dkv
