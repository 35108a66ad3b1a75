// What the directory scanner keeps between calls while a disk is indexed.
#pragma once

#include <cstdint>

namespace dkv {

// Below this many free bytes a directory is cut short and the end of a disk warns.
constexpr uint32_t kLowMemoryBytes = 4096;

struct ScanState {
    // Subdirectory index written into every new ordinary file record (0 = the root).
    uint16_t current_subdir = 0;
    // DOS date and time of the volume label found by the last label read; 0 when there was none.
    uint16_t label_date = 0;
    uint16_t label_time = 0;
    // Lines written in display mode since the last "--More--" pause.
    uint16_t display_lines = 0;
    // Directories of the disk being walked that were left out (too deep for a DOS path, or
    // refused by the host): the disk's index is incomplete.
    uint16_t dirs_left_out = 0;
};

extern ScanState scan;

void reset_scan_state();

}  // namespace dkv
