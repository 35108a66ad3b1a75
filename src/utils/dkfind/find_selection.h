// dkfind's request as the selection and sort dialogues would have left it, for the selection's
// test of each record and for the sort.
#pragma once

#include "utils/dkfind/find_request.h"

namespace dkv {

// The selection options in the request's order, their values in place; .ID entries left out.
void set_find_selection(const FindRequest& request);

// The sort keys of --sort.
void set_find_sort(const FindRequest& request);

}  // namespace dkv
