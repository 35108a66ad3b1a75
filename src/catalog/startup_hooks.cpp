// Wires the catalogue's calls that end the program to start-up's own ending, so that every way
// out restores the display the same way (and tests can catch it). Messages, questions, output
// and the configuration read keep the catalogue's defaults.
#include "catalog/catalogue_ui.h"
#include "catalog/startup.h"

namespace dkv {

void install_startup_hooks() {
    catalogue_hooks.quit = [](int status) { end_program(status); };
}

}  // namespace dkv
