// Loading and saving the configuration file.
#pragma once

#include <cstdint>
#include <string>

namespace dkv {

struct ConfigState {
    std::string file_name = "DSKVAULT.CNF";  // at most 60 characters; start-up sets it
};

extern ConfigState config_state;

void reset_config_state();

// Loads the configuration file. *mode 0 asks for the name first; otherwise the current name is
// used. 0 when the file was loaded, 1 otherwise (the message has been shown).
int getconf(const uint16_t* mode);

// Asks for the name and writes the configuration file.
void save_config();

// The input configuration file name prompt on its own (for "^G get database and CNF file").
// False when the user pressed Esc.
bool ask_config_name();

// Loads the current configuration file without asking (start-up); 0 when loaded.
int read_config();

}  // namespace dkv
