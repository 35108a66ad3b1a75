// Choosing disks rather than files: by name, by the date they were indexed and by their physical
// size class. Labels and covers print one item per disk; select_volumes fills the file subset
// with every file of the chosen disks, in catalogue order, and the printing code walks it disk by
// disk.
//
//   if (select_volumes() != 0) return;   // cancelled, a wrong entry, or no disk (already said)
#pragma once

#include <cstdint>
#include <string>

namespace dkv {

// The physical size class of a disk, from its total bytes; the letter is the answer key.
enum class SizeClass : char { five_inch = '5', three_inch = '3', other = 'O' };

SizeClass size_class(std::uint32_t bytes_total);

// The options of the volume selection under way (they live only for one selection; the date
// limits are the file selection's option-11 values).
struct VolumeOptions {
    bool name_given = false;
    bool date_given = false;
    bool size_given = false;
    std::string pattern;  // option 1: matched with wildcards; empty matches nothing
    SizeClass size = SizeClass::other;
};

extern VolumeOptions volume_options;

// No options given (tests).
void reset_volume_options();

// Asks for the options and their values and fills the file subset. 0 when at least one file was
// selected; 1 when the user cancelled, an entry was wrong or no disk matched (the message has
// been shown; the subset is left as it was).
int select_volumes();

// True when the disk fails one of the given options.
bool disk_rejected(std::uint16_t disk);

}  // namespace dkv
