// The value prompts of the selection options (inside the selection library).
#pragma once

namespace dkv {

// Asks the value of one option into selection.values (or the kept spec lists). False when the
// selection is to end: Esc, or an entry that cancels (an empty disk number or archive name).
bool ask_option_value(int option);

}  // namespace dkv
