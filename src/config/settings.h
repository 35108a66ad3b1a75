// Every setting of the program, with its default. (Filled in by the configuration work.)
#pragma once

namespace dkv {

struct Settings {
};

extern Settings settings;

// Sets every setting to its built-in default.
void reset_settings();

}  // namespace dkv
