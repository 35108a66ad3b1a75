#include "config/settings.h"

namespace dkv {

Settings settings;

void reset_settings() { settings = Settings{}; }

}  // namespace dkv
