// Making sure a drive can be read before anything is opened on it.
#pragma once

#include <string>

namespace dkv {

// Asks DOS for the free space of the drive named by "X:..." (or the current drive), asking the
// user to retry while the drive reports an error. 0 when the drive answered, 1 when the user
// cancelled or the letter is not a drive ("Invalid drive mode letter %c:").
int check_drive(const std::string& path);

}  // namespace dkv
