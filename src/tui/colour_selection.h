// "Set Colors": a small table in which the user cycles the kind, foreground and background of
// each colour set, seeing every change on the screen at once.
#pragma once

namespace dkv {

// The colour screen. Enter or Esc ends it; the edited colours stay in force (saving them is
// "Save configuration file").
void colour_selection();

// One row of the table: the set's label in its own colours, then its kind, foreground and, unless
// it is the border row, background names.
void draw_colour_line(int set, const char* label, bool border);

}  // namespace dkv
