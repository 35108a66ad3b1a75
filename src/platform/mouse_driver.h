// The mouse driver of a PC, over the terminal's mouse reports: a reset that says whether a mouse
// is there, the presses of each button since the last question, and the motion counters.
//
// The terminal reports cell positions; the counters count in the driver's units, mickeys, as a
// PC mouse moving over a text screen would: 8 for each column and 16 for each row.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/key_decoder.h"

namespace dkv {

inline constexpr int mickeys_per_column = 8;
inline constexpr int mickeys_per_row = 16;

// The driver's buttons.
inline constexpr int mouse_left = 0, mouse_right = 1;

struct MouseDriver {
    bool installed = true;  // tests unplug it; a terminal without mouse reports has none
    bool active = false;    // reset succeeded: reports count
    int presses[2] = {};    // since the button was last asked about
    int motion_x = 0;       // mickeys since the counters were last read
    int motion_y = 0;
    bool have_position = false;  // the last report's cell, to measure motion from
    int column = 0;
    int row = 0;
    // Reports not yet counted. A terminal sends a quick movement as a burst of reports; counted
    // one per poll, it moves as far as the same movement made slowly, as a PC's driver polled
    // all the time would see it.
    std::deque<MouseReport> waiting;
};

// The most reports kept waiting; beyond it the oldest go (a long burst while nothing polls).
inline constexpr std::size_t mouse_reports_kept = 256;

extern MouseDriver mouse_driver;

// Back to a driver that is there but not reset (tests).
void reset_mouse_driver();

// Function 00h: true when a driver answers. Counters cleared; from now on the terminal sends its
// reports (only while the program has the terminal).
bool mouse_reset();

// The reports stop; the counters are dropped.
void mouse_stop();

// Function 05h: presses of a button since the last call for it.
int mouse_button_presses(int button);

// Function 0Bh: the motion since the last call, in mickeys (right and down positive).
void mouse_motion_counters(int& x, int& y);

// Takes the terminal's reports as they arrive (the key reader calls this); they wait to be counted.
void mouse_take_reports(std::deque<MouseReport>& reports);

// Counts the next waiting report into the button and motion counters (once per poll).
void mouse_count_next_report();

// Whether a report, press or motion waits to be asked for.
bool mouse_event_waiting();

// Whether a terminal of this TERM reports the mouse: not the DEC "vt..." terminals.
bool terminal_reports_mouse(const char* term);

}  // namespace dkv
