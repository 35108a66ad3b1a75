// The critical-error code that a failing DOS call records.
//
// DOS hands a failing disk operation to the critical-error handler (interrupt 24h) with an error
// number; our handler keeps (number & 0x7F) + 1, so 0 always means "no error", and fails the call.
// Every call in dos.h that meets a medium failure records its code here and then fails cleanly.
// tui's crit_install / crit_remove clear and read this code; nothing else resets it.
#pragma once

#include <cstdint>

namespace dkv {

// DOS critical-error numbers (what DOS passes to interrupt 24h, before the + 1).
enum CriticalError : uint8_t {
    CRIT_WRITE_PROTECT = 0,  // writing to an image or a read-only medium
    CRIT_UNKNOWN_UNIT = 1,
    CRIT_NOT_READY = 2,  // no medium: missing image, empty changer, device without disk
    CRIT_UNKNOWN_COMMAND = 3,
    CRIT_CRC = 4,  // unreadable sector (host I/O error)
    CRIT_BAD_REQUEST = 5,
    CRIT_SEEK = 6,
    CRIT_UNKNOWN_MEDIA = 7,  // damaged or foreign boot sector, no FAT partition
    CRIT_SECTOR_NOT_FOUND =
        8,  // sector or cluster outside the medium, image shorter than its file system
    CRIT_OUT_OF_PAPER = 9,
    CRIT_WRITE_FAULT = 10,  // host write failed
    CRIT_READ_FAULT = 11,
    CRIT_GENERAL_FAILURE = 12,  // damaged FAT or directory: cluster loops, bad chains
    CRIT_INVALID_DISK_CHANGE = 15,
};

// The recorded code: 0 = none, else critical-error number + 1 (so "Drive not ready" is 3).
struct CriticalErrorState {
    uint16_t code = 0;
    bool trap_installed =
        false;  // kept by crit_install / crit_remove; errors are recorded either way
};

extern CriticalErrorState critical_error;

// Records a critical error as the trap does: code = (number & 0x7F) + 1. The last error wins.
void critical_error_raise(uint8_t number);

// The recorded code (0 = none).
uint16_t critical_error_code();

// Clears the recorded code (crit_install does this before a guarded call).
void critical_error_clear();

// Back to the start-up state, for tests.
void critical_error_reset();

// The name of a recorded code, as the program shows it ("Write protect" for 1, "Drive not ready"
// for 3). Codes outside 1..16 read as "Unknown".
const char* critical_error_text(int code);

}  // namespace dkv
