// Draws the emulated text screen on the terminal: only the cells that changed since the last
// frame, CP437 as UTF-8, the PC attribute bytes as SGR colours (or, on a terminal without
// colours, as bold, reverse and blink). A larger terminal shows the screen in its top-left
// corner. A smaller one shows the part around the cursor: the rows from the top, moved down just
// enough to show the cursor's; the columns around the cursor, with all of its row when that fits
// (as near the screen's middle, where the menus are, as can be), else from as far left as the
// cursor allows. It also says, once for each such size, on one of its rows until the next key,
// how large it must be.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal_screen.h"

namespace dkv {

// A screen size and the size of the terminal it is shown on.
struct Geometry {
    int rows = 0;
    int columns = 0;
    int terminal_rows = 0;
    int terminal_columns = 0;
    bool operator==(const Geometry&) const = default;
};

struct PresenterState {
    std::vector<uint16_t> shown;  // cells as last drawn (empty: draw everything)
    int rows = 0;                 // geometry of the drawn frame and the terminal it was drawn on
    int columns = 0;
    int terminal_rows = 0;
    int terminal_columns = 0;
    int top_row = 0;      // first screen row shown when the terminal is too short
    int left_column = 0;  // first screen column shown when it is too narrow
    Geometry noticed;     // the last geometry the terminal was said to be too small for
    int notice_row = -1;  // the terminal row that says so until the next key; -1: none
    int stale_row = -1;   // a terminal row to draw again whatever shown says (the notice's)
    int bells_seen = 0;
    int cursor_row = -1;  // where the terminal cursor was left
    int cursor_column = -1;
};

struct TerminalLook {
    int rows = 25;
    int columns = 80;
    bool colours = true;
    bool utf8 = true;  // else characters are drawn in their nearest ASCII form
};

// The bytes that bring the terminal from what state says it shows to what video holds; updates
// state. Empty when nothing changed.
std::string present_frame(PresenterState& state, const VideoMemory& video,
                          const TerminalLook& look);

// What the terminal shows while it is smaller than the screen.
std::string small_terminal_notice(const Geometry& g);

// A key was read: the notice, if one is shown, gives its row back to the screen.
void presenter_key_seen(PresenterState& state);

// The SGR sequence for a PC attribute byte.
std::string attribute_sgr(uint8_t attr, bool colours);

// Draws the video memory on the terminal when one is open (nothing otherwise).
void present();

}  // namespace dkv
