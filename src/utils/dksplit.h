// dksplit: divides one catalogue file into two by a set of disks marked on a full-screen list;
// unmarked disks go to the first output, marked ones to the second.
#pragma once

#include <string>
#include <vector>

#include "utils/utility.h"

namespace dkv {

extern const UtilityInfo kDksplitInfo;

// The whole program after the console has started; args without the program name. Returns the
// exit status (the program has ended through utility_end unless a test catches it).
int dksplit_run(const std::vector<std::string>& args);

}  // namespace dkv
