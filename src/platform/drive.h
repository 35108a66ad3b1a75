// The drive table: 26 letters mapped to host folders, FAT images or devices, and changers.
//
// DKVDRIVES maps letters: entries "L=PATH" separated by ';' (A=~/floppies/*.img;B=/dev/sdb).
// Without C in it, C: is the folder the program was started in. The current drive is C: and its
// current directory the root. The table is set up at the first DOS call; tests set it up directly.
#pragma once

#include <string>

namespace dkv {

// Sets up the table from a DKVDRIVES value and the folder that C: defaults to. Returns 0, or 1
// when an entry could not be understood (it is then skipped; the others still apply).
int drives_configure(const std::string& dkvdrives, const std::string& start_folder);

// The first DKVDRIVES entry that could not be understood, "" when there was none (sets the
// table up if it is not yet), so that start-up can say why a drive is missing.
std::string drives_config_problem();

// Maps one letter (A = 0) to a host path: a folder, an image file or device, or a glob of images.
// An empty path unmaps it. Returns 1 for a letter out of range.
int drive_mount(uint8_t drive, const std::string& host_path);

// Forgets the table and every open handle; the next DOS call reads DKVDRIVES again.
void drives_reset();

}  // namespace dkv
