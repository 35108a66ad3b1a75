// How diskadd names a disk: its label, a typed name, or a label written on the spot.
#pragma once

#include <cstdint>
#include <string>

namespace dkv {

// What one indexing command keeps from disk to disk.
struct DiskaddRun {
    int mode = 0;
    int drive_index = 0;      // 0 first indexing drive, 1 second; alternates after each disk
    bool mixed_case = false;  // mode 4: names typed in mixed case
    bool typed_name = false;  // this disk's name was typed (E, ^E), not read from the disk
    int replace = -1;         // catalogued disk of the same name, or kNotFound
    uint16_t first_file = 0;  // file and subdirectory counts when the disk began
    uint16_t first_subdir = 0;
};

enum class NameChoice { chosen, again, stop };

// Reads the label of the drive (search form "A:\*.*") and settles the disk's 11-character name.
// again: back to the "Hit space bar" prompt; stop: the command ends.
NameChoice choose_disk_name(DiskaddRun& run, const std::string& root, const std::string& search,
                            std::string& name);

}  // namespace dkv
