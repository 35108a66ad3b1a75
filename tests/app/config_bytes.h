// Configuration files for whole-program runs: the defaults, with only what a test needs changed.
#pragma once

#include <cstdint>
#include <string>

#include "config/config_format.h"
#include "config/settings.h"
#include "tui/screen.h"

namespace dkv::test {

// A configuration file of these settings, with the default colours on a VGA.
inline std::string config_with_settings(const Settings& s) {
    ConfigExtras extras;
    ColourSet colours = default_colours();
    for (int i = 0; i < 5; ++i) {
        extras.colours[i] = colours.kind[i];
        extras.colours[5 + i] = colours.foreground[i];
        extras.colours[10 + i] = colours.background[i];
    }
    extras.display_type = display_vga;
    extras.video_segment = video_segment_of(display_vga);
    return encode_config(s, extras);
}

// A configuration file whose only changes from the defaults are the size limits given.
inline std::string config_with_max_files(uint16_t max_files, uint16_t max_subdirs = 600) {
    Settings s;
    s.max_files = max_files;
    s.max_subdirs = max_subdirs;
    return config_with_settings(s);
}

}  // namespace dkv::test
