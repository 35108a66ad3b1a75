// dkmerge: joins two catalogue files into a third, streaming; the second input's disks,
// subdirectories and archive references follow the first's. The output is standard while the
// merged totals allow it, else extended.
#pragma once

#include <string>
#include <vector>

#include "utils/utility.h"

namespace dkv {

extern const UtilityInfo kDkmergeInfo;

// The whole program after the console has started; args without the program name. Returns the
// exit status (the program has ended through utility_end unless a test catches it).
int dkmerge_run(const std::vector<std::string>& args);

}  // namespace dkv
