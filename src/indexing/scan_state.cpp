/*
 * Holds the scanner's one shared state and restores its defaults.
 */
#include "indexing/scan_state.h"

namespace dkv {

ScanState scan;

void reset_scan_state() { scan = ScanState{}; }

}  // namespace dkv
