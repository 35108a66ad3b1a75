// The text UI's state, and last the console a test starts from (80 x 25, VGA, blank).
#include "support/state_reset.h"
#include "tui/console.h"
#include "tui/console_testing.h"
#include "tui/dos_shell.h"
#include "tui/line_editor.h"
#include "tui/macros.h"
#include "tui/menu.h"
#include "tui/program_end.h"
#include "tui/screen.h"

namespace dkv::test {
namespace {

// Equal layers keep their registration order, so the seven kLayerTui resets run as written here,
// the screen before the console.
[[maybe_unused]] const bool registered_0 = register_state_reset(kLayerTui, "screen", reset_screen);
[[maybe_unused]] const bool registered_1 =
    register_state_reset(kLayerTui, "console", reset_console);
[[maybe_unused]] const bool registered_2 =
    register_state_reset(kLayerTui, "edit state", reset_edit_state);
[[maybe_unused]] const bool registered_3 = register_state_reset(kLayerTui, "macros", reset_macros);
[[maybe_unused]] const bool registered_4 =
    register_state_reset(kLayerTui, "menu state", reset_menu_state);
[[maybe_unused]] const bool registered_5 =
    register_state_reset(kLayerTui, "DOS shell", reset_dos_shell);
[[maybe_unused]] const bool registered_6 =
    register_state_reset(kLayerTui, "program end", reset_program_end);
// Runs after the resets of all other layers, reset_console among them, because kLayerConsole is
// the highest. Moving it to a lower layer would let later resets run over the console state that
// fixtures expect when reset_all_state returns.
[[maybe_unused]] const bool registered_7 =
    register_state_reset(kLayerConsole, "test console", reset_console_for_test);

}  // namespace
}  // namespace dkv::test
