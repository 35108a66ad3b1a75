// Telling the user that a disk could not be read, and keeping what was read of it.
#pragma once

#include <string>

#include "catalog/catalogue.h"
#include "indexing/disk_error_text.h"

namespace dkv {

// Removes the critical-error trap and shows the error. With keep 0 the disk being indexed is
// kept under the name "Sick Disk  " with whatever was recorded of it; with keep 1 it is dropped.
void report_disk_error(int keep, DiskRecord& disk);

// Says that directory `dir` ("A:\SECRET\") was left out of the walk and why, in the highlight
// colour like a disk error, and counts it: the disk being indexed is then incomplete.
void report_left_out(const std::string& dir, LeftOut cause);

// After a walk that left directories out: how many, and that the disk is indexed incompletely.
void report_incomplete_disk();

}  // namespace dkv
