// PostScript output: with PostScript on, the channel sends a small PostScript program instead of
// plain lines. A fixed prologue defines the line and page procedures and selects Courier; the text
// then stands inside PostScript strings shown line by line; the trailer prints the last page.
// Listings format exactly as for a plain printer.
#pragma once

#include <string>

namespace dkv {

// Writes the prologue, which ends inside an open string.
void ps_prologue();

// One character of listing text in its PostScript form: "(", ")" and "\" escaped, a newline
// shows the line, a form feed also ends the page, 0x01 begins a continuation line, and any byte
// outside 0x20..0x7F prints as "?".
void ps_char(char c);

// Closes the open string, shows it and prints the last page.
void ps_trailer();

// Around drawing code of the printer definition file: the open string is shown and the line
// pitch left on the stack; afterwards the path is stroked and a new string opened (with a blank).
void ps_begin_drawing();
void ps_end_drawing();

// The line pitch in points: "Font Size (points)" plus "Extra line spacing (points)".
int ps_line_pitch();

}  // namespace dkv
