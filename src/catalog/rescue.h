// The catalogue kept when the program is told to end (SIGTERM, SIGHUP: a window closed, a logout,
// a shutdown) while it has changes that were not saved.
#pragma once

#include <string>
#include <vector>

namespace dkv {

// The names a rescue file of the catalogue file `name` may have, in the order they are taken:
// NAME.SAV, then NAME.S01 ... NAME.S99, beside the catalogue file, then the same names in the
// current directory when that is another folder (for a catalogue on a disk that takes no new
// file). Never the catalogue's own name.
std::vector<std::string> rescue_names(const std::string& name);

// When the catalogue has unsaved changes: writes it, in the catalogue file's format, to the first
// rescue name that no file has, and returns the line that tells where (or that it could not be
// written). "" when nothing was unsaved. Reads no key and shows nothing: it runs as the program
// ends, with the terminal perhaps gone.
std::string rescue_catalogue();

// At start-up: a message for each rescue file of the catalogue file that is there.
void mention_rescue_files();

}  // namespace dkv
