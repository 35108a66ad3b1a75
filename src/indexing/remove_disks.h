// The "Remove disks" command: disks removed by the label of the disk in the first indexing drive
// or by a typed name. It reads the drive, so it lives above the catalogue with the drive checks.
#pragma once

namespace dkv {

// Repeats the choice (space reads the drive's label, E or Ctrl-E types a name) until the user
// takes any other key or types no name.
void remove_disks();

}  // namespace dkv
