// Draws the emulated text screen on the terminal: only the cells that changed since the last
// frame, CP437 as UTF-8, the PC attribute bytes as SGR colours (or, on a terminal without
// colours, as bold, reverse and blink). A terminal smaller than the screen shows the part around
// the cursor; a larger one shows the screen in its top-left corner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal_screen.h"

namespace dkv {

struct PresenterState {
    std::vector<uint16_t> shown;  // cells as last drawn (empty: draw everything)
    int rows = 0;                 // geometry of the drawn frame and the terminal it was drawn on
    int columns = 0;
    int terminal_rows = 0;
    int terminal_columns = 0;
    int top_row = 0;  // first screen row shown when the terminal is too short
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

// The SGR sequence for a PC attribute byte.
std::string attribute_sgr(uint8_t attr, bool colours);

// Draws the video memory on the terminal when one is open (nothing otherwise).
void present();

}  // namespace dkv
