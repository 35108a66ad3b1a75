// The configuration file, loaded by getconf from a file on drive C: as "Load configuration file"
// does: decoding, the range limits, and the screen and colour values put back in place.
#include "config/config_file.h"
#include "config/settings.h"
#include "fuzz_target.h"
#include "platform/drive.h"
#include "scratch.h"
#include "tui/console_testing.h"
#include "tui/program_end.h"

DKV_FUZZ_TARGET(config) {
    using namespace dkv;
    reset_console_for_test();
    reset_settings();
    reset_config_state();
    program_end.instead = [](int) {};
    drives_reset();
    fuzz::write_scratch("DSKVAULT.CNF", data, size);
    drives_configure("", fuzz::scratch_folder().string());
    const std::uint16_t mode = 1;  // the current name, no prompt
    getconf(&mode);
    drives_reset();
    return 0;
}
