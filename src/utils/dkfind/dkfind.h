// dkfind: finds catalogued files from the shell. It puts the command line's options in place as
// the selection dialogue would, reads the catalogue as DSKVAULT loads it while the selection
// chooses the files, lets the sort order them, and writes them on standard output. Nothing is
// shown on a screen; the loader's messages go to standard error.
#pragma once

#include <string>
#include <vector>

namespace dkv {

// The whole program: 0 when a file matched, 1 when none did, 2 on an error.
int dkfind_main(const std::vector<std::string>& args);

}  // namespace dkv
