// dkstamp: copies a catalogue file with the .ID entries that DSKVAULT makes when "Make .ID
// entries" is on, so that disks and directories of an old catalogue can take comments.
#pragma once

#include <string>
#include <vector>

#include "utils/utility.h"

namespace dkv {

extern const UtilityInfo kDkstampInfo;

// The whole program after the console has started; args without the program name. Returns the
// exit status (the program has ended through utility_end unless a test catches it).
int dkstamp_run(const std::vector<std::string>& args);

}  // namespace dkv
