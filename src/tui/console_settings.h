// The settings the screen driver and console read, in one place.
#pragma once

#include "config/settings.h"

namespace dkv {

// get_key looks at this only when inverted_pgup_pgdn is off, so with both settings on the function
// keys come through unswapped.
inline bool cfg_ibm_function_keys() { return settings.ibm_function_keys != 0; }
inline bool cfg_inverted_pgup_pgdn() { return settings.inverted_pgup_pgdn != 0; }
inline bool cfg_alarm_enabled() { return settings.alarm_off == 0; }  // stored inverted
inline bool cfg_use_color() { return settings.use_color != 0; }
inline void cfg_set_use_color(bool on) { settings.use_color = on ? 1 : 0; }
inline bool cfg_use_mouse() { return settings.use_mouse != 0; }
// Changes the setting itself: when mouse_setup fails, mouse_available turns it off through here,
// so later key reads neither retry the setup nor repeat the message until it is switched on again.
inline void cfg_set_use_mouse(bool on) { settings.use_mouse = on ? 1 : 0; }
// The type is narrowed to 16 unsigned bits, so a negative one wraps: -1 becomes 65535.
inline void cfg_set_screen_method(int type) { settings.screen_method = uint16_t(type); }
inline bool cfg_dos_prompts() { return settings.dos_prompts != 0; }
inline bool cfg_raw_mode() { return settings.raw_mode != 0; }
inline bool cfg_bios_screen_size() { return settings.bios_screen_size != 0; }
inline uint16_t cfg_bios_ax() { return settings.bios_ax; }
inline uint16_t cfg_bios_bx() { return settings.bios_bx; }
inline uint16_t cfg_bios_exit_ax() { return settings.bios_exit_ax; }
inline uint16_t cfg_bios_exit_bx() { return settings.bios_exit_bx; }
inline uint16_t cfg_screen_width() { return settings.screen_width; }
inline uint16_t cfg_screen_height() { return settings.screen_height; }
inline uint16_t cfg_wrap_indent() { return settings.wrap_indent; }

}  // namespace dkv
