// The "Indexing sTarts from" setting: a drive and a directory where each disk's walk begins.
#pragma once

#include <string>

namespace dkv {

// Tidies the setting in place ("X:" + path): trailing blanks off, a leading backslash, no
// trailing one, upper case. "X:" alone stays as it is; a path without the "X:" gets "A:".
void normalise_start_path(std::string& setting);

// The directory part of a normalised setting ("\UTIL"), empty for the root.
std::string start_directory(const std::string& setting);

// Where the walk of a disk in the given drive starts: "A:\UTIL\" or "A:\".
std::string start_path_for(const std::string& setting, char drive);

}  // namespace dkv
