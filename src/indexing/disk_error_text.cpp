/*
 * Supplies the wording for read failures, passing critical-error codes to the platform's table and
 * sorting ordinary DOS search errors into a few causes.
 */
#include "indexing/disk_error_text.h"

#include "platform/critical_error.h"
#include "platform/dos.h"

namespace dkv {

const char* disk_error_text(int code) { return critical_error_text(code); }

LeftOut left_out_cause(int dos_error) {
    switch (dos_error) {
        case DOS_ACCESS_DENIED:
            return LeftOut::access_denied;
        case DOS_PATH_NOT_FOUND:
            return LeftOut::not_found;
        default:
            return LeftOut::other;
    }
}

const char* left_out_text(LeftOut cause) {
    // In the order of LeftOut.
    constexpr const char* kTexts[] = {"Path too long", "Access denied", "Path not found",
                                      "Unknown"};
    // The cause is used as an unchecked index, so a new LeftOut value needs its text at the same
    // position.
    return kTexts[static_cast<int>(cause)];
}

}  // namespace dkv
