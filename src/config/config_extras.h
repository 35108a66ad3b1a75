// The configuration file's values that live with the screen and the editors.
#pragma once

#include <string>

#include "config/config_format.h"

namespace dkv {

// The current macros, colours and live screen values.
ConfigExtras gather_config_extras();

// Puts loaded values back where they live. Screen values out of any usable range (a damaged file)
// are replaced by the current ones (in extras too) so that the screen stays usable.
void apply_config_extras(ConfigExtras& extras, const DecodeResult& result);

}  // namespace dkv
