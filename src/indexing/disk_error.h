// Telling the user that a disk could not be read, and keeping what was read of it.
#pragma once

#include "catalog/catalogue.h"

namespace dkv {

// Removes the critical-error trap and shows the error. With keep 0 the disk being indexed is
// kept under the name "Sick Disk  " with whatever was recorded of it; with keep 1 it is dropped.
void report_disk_error(int keep, DiskRecord& disk);

}  // namespace dkv
