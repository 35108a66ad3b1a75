// The output channel: where a listing goes and how its pages are made. open_output asks for the
// destination (printer, screen, disk file or export file) and opens it; the text then goes
// through out_char / out_string (output/stream/output_stream.h, included here), or through the
// screen writers, whose to-screen flag 0 sends it to the channel. page_top makes printed pages,
// screen_pager pages a screen listing forwards and backwards, end_output finishes a printed one.
//
//   if (open_output(0, 1, 1) != 0) return;          // cancelled, or the file could not be opened
//   const int to_screen = output.destination == dest_screen;
//   scr_puts(line, to_screen); con_newline(to_screen);
//   check_interrupt();                              // Ctrl-C, Ctrl-S between lines
//   ... end_output();                               // form feed, PostScript trailer, close
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "output/stream/output_stream.h"
#include "output/stream/postscript.h"
#include "tui/console.h"

namespace dkv {

// Printer port names, by "Printer port Name".
inline constexpr const char* kPrinterPorts[] = {"PRN", "LPT1", "LPT2", "LPT3", "EPT"};

// Asks where the output goes and opens it. screen_forced skips the question (the screen);
// screen_geometry uses the screen's rows and columns on the screen instead of the paper's;
// export_allowed offers the export file. 0 when the channel is open, 1 when the user cancelled or
// the destination could not be opened (the message was shown).
int open_output(int screen_forced, int screen_geometry, int export_allowed);

// The page feed and top margin of a printed page (printer or disk file), given the number of the
// page that begins (1 for the first) and the lines used on the page that ends.
void page_top(int page, int lines_used);

// Finishes a printed listing: the last form feed (only when it ran to its end), the PostScript
// trailer (always, so that what was printed comes out), the close; back to standard output. 1
// when a write or the close failed. On the screen it only resets the channel.
int end_output(bool finished = true);

// Writes a length-prefixed sequence of the printer definition file (its first byte is the length)
// to the screen or the channel. With `drawing`, on a PostScript printer, the bytes are drawing
// code: wrapped so that they draw on the page instead of being shown as text.
void put_box_sequence(std::string_view sequence, int to_screen, int drawing);

// The pager prompt at the foot of a full screen or at the end of a screen listing. entry is the
// entry to continue from, page the number the next page header gets; page_starts are the
// listing's page-start marks, one per entry (non-zero where a page began). Returns 1 to end the
// listing (Q, Esc, or any key at the end of a listing that fits on one page), else 0 with entry
// and page set to go on from.
int screen_pager(uint32_t& entry, uint16_t& page, int at_end, std::span<const uint8_t> page_starts);

// "Ready printer", a key, and the message line cleared.
void ready_printer();

// "--More--", a key, and the screen cleared (directory listings).
void more_pause();

// "Hit any key to return to menu..." and a key that is not an arrow key (arrows are how a user
// scrolls back through a terminal); returns that key.
KeyCode wait_for_menu_key();

// Empties the keyboard buffer and says "What?".
void what();

}  // namespace dkv
