// The command table behind every menu item that runs a command.
#pragma once

#include <cstdint>

#include "tui/command_numbers.h"

namespace dkv {

// Runs command `command` (1..29) with the argument word the item points at (may be null for none).
// Returns 1 for a number outside the table, the routine's result where that counts (size limits,
// loading a configuration, reading the printer definition file), else 0.
int dispatch_command(uint16_t command, const uint16_t* argument);
inline int dispatch_command(CommandId command, const uint16_t* argument) {
    return dispatch_command(command_number(command), argument);
}

// Whether a command's routine is built into this program (false: it says "not available yet").
bool command_available(uint16_t command);
inline bool command_available(CommandId command) {
    return command_available(command_number(command));
}

}  // namespace dkv
