// Making sure a drive can be read before anything is opened on it.
#pragma once

#include <cstdint>
#include <string>

namespace dkv {

// DOS drive number of a drive letter, A = 0, from the letter's low five bits as DOS takes them
// (so case does not matter; a character that is no letter gives a number no drive has).
inline uint8_t dos_drive_number(char letter) { return static_cast<uint8_t>((letter & 0x1F) - 1); }

// Asks DOS for the free space of the drive named by "X:..." (or the current drive), asking the
// user to retry while the drive reports an error. 0 when the drive answered, 1 when the user
// cancelled or the letter is not a drive ("Invalid drive mode letter %c:").
int check_drive(const std::string& path);

}  // namespace dkv
