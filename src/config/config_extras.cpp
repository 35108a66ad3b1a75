/*
 * Carries macros, colours and screen values between the live program and the ConfigExtras record
 * that is saved or loaded. Gathering and applying share one colour layout: kinds at 0 to 4,
 * foregrounds at 5 to 9, backgrounds at 10 to 14.
 */
#include "config/config_extras.h"

#include "tui/macros.h"
#include "tui/screen.h"

namespace dkv {

namespace {

// Geometry a text screen can show; a damaged file's values outside it are not applied.
bool usable_geometry(uint16_t rows, uint16_t columns) {
    return rows >= 10 && rows <= 200 && columns >= 40 && columns <= 250;
}

}  // namespace

ConfigExtras gather_config_extras() {
    ConfigExtras x;
    for (int i = 0; i < kMacroCount; ++i) x.macros[i] = macro_buffers.text[i];
    const ColourSet& c = screen.colours;
    for (int i = 0; i < 5; ++i) {
        x.colours[i] = c.kind[i];
        x.colours[5 + i] = c.foreground[i];
        x.colours[10 + i] = c.background[i];
    }
    x.display_type = static_cast<uint16_t>(screen.display_type);
    x.video_segment = screen.video_segment;
    x.rows = screen.rows;
    x.columns = screen.columns;
    return x;
}

// Corrections go back into x because getconf afterwards copies its display type and geometry into
// settings.
void apply_config_extras(ConfigExtras& x, const DecodeResult& r) {
    for (int i = 0; i < kMacroCount; ++i) set_macro(i, x.macros[i]);
    ColourSet& c = screen.colours;
    for (int i = 0; i < 5; ++i) {
        // Masking keeps damaged values in range: a foreground of 9 becomes 1.
        c.kind[i] = x.colours[i] & 3;
        c.foreground[i] = x.colours[5 + i] & 7;
        c.background[i] = x.colours[10 + i] & 7;
    }
    if (!r.numbers_read) return;
    if (x.display_type > display_vga) x.display_type = static_cast<uint16_t>(screen.detected_type);
    // Rows and columns are replaced as a pair: 25 by 300 loses both.
    if (!usable_geometry(x.rows, x.columns)) {
        x.rows = screen.rows;
        x.columns = screen.columns;
    }
    // Derived from the accepted display type, whatever segment was loaded.
    x.video_segment = video_segment_of(static_cast<int16_t>(x.display_type));
}

}  // namespace dkv
