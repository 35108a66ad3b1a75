// The emulated PC text screen ("video memory"): rows x columns cells of CP437 character and
// attribute, the hardware cursor, and the ANSI console driver that the "DOS" display type writes
// through. The presenter draws this on the terminal; headless runs dump it as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dkv {

inline constexpr int max_screen_rows = 200;
inline constexpr int max_screen_columns = 255;
inline constexpr int max_screen_cells = 32767;  // 2 x cells must fit the 16-bit cursor offset

struct VideoMemory {
    int rows = 25;
    int columns = 80;
    std::vector<uint16_t> cells;  // attribute x 256 + character, row by row
    int cursor_row = 0;           // the hardware cursor
    int cursor_column = 0;

    // The ANSI driver behind the DOS display type: its own cursor and colour, and the bytes of an
    // escape sequence not yet complete.
    int ansi_row = 0;
    int ansi_column = 0;
    uint8_t ansi_attr = 0x07;
    int ansi_saved_row = 0;
    int ansi_saved_column = 0;
    std::string ansi_pending;
    int bells = 0;      // bell characters written (the terminal gets them too)
    bool dirty = true;  // changed since the presenter last drew it
};

extern VideoMemory video;

// Resizes to rows x columns (clamped to 1..max), all cells blank in attribute 0x07, cursors home;
// the bell count is kept.
void video_reset(int rows, int columns);

// The cell at row, column, or nullptr outside the screen.
uint16_t* video_cell(int row, int column);

// Writes bytes as a DOS console with an ANSI driver shows them: printable bytes at the driver's
// cursor, CR, LF (scrolling the whole screen at the bottom), BS, BEL, TAB, and the sequences
// ESC[row;colH, ESC[nA/B/C/D, ESC[2J, ESC[K, ESC[...m, ESC[s, ESC[u, ESC[=nh. Unknown sequences
// are dropped.
void ansi_write(const std::string& bytes);

// The screen as CP437 text, one line per row, trailing blanks removed.
std::vector<std::string> video_text();

// One row's attributes as two hex digits per cell.
std::vector<std::string> video_attributes();

}  // namespace dkv
