/*
 * Probes a drive by asking for its free space, repeating while it reports an error and the user
 * agrees to retry.
 */
#include "indexing/drive_check.h"

#include <string>

#include "platform/dos.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

int check_drive(const std::string& path) {
    dos_disk_reset();
    const bool has_drive = path.size() > 1 && path[1] == ':';
    const uint8_t drive = has_drive ? dos_drive_number(path[0]) : dos_get_current_drive();
    // Used only in messages; current drive 2 shows as C.
    char letter = has_drive ? path[0] : static_cast<char>('A' + drive);
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (;;) {
        DiskFreeSpace space;
        {
            // The inner block removes the trap before the user is prompted, while crit_code() is
            // still read afterwards.
            CritTrapGuard trap;
            dos_get_free_space(drive, space);
        }
        if (crit_code() != 0) {
            show_message(
                std::string("Error reading drive ") + letter + ":, is disk properly inserted?\n",
                msg_no_wait);
            put_prompt("Hit Y to retry, N to cancel operation: ");
            if (ask_yes_no(2) == 1) continue;
            return 1;
        }
        // DOS returns 0xFFFF here for an invalid drive, which is no critical error, so retrying is
        // not offered.
        if (space.sectors_per_cluster == 0xFFFF) {
            show_message(std::string("Invalid drive mode letter ") + letter + ":", 0);
            return 1;
        }
        dos_disk_reset();
        return 0;
    }
}

}  // namespace dkv
