/*
 * Turns terminal mouse reports into press counts and motion totals that the program polls. Reports
 * pass through two stages held in one shared state: mouse_take_reports queues them, then
 * mouse_count_next_report moves one at a time into the counters, which the query functions return
 * and zero. mouse_reset must succeed first, because reports arriving while the driver is inactive
 * are discarded.
 */
#include "platform/mouse_driver.h"

#include <cstdlib>
#include <cstring>

#include "platform/keys.h"
#include "platform/terminal.h"

namespace dkv {

MouseDriver mouse_driver;

namespace {

void clear_counters() {
    mouse_driver.presses[mouse_left] = mouse_driver.presses[mouse_right] = 0;
    mouse_driver.motion_x = mouse_driver.motion_y = 0;
    // Without a known cell, the first report after a reset sets the position and adds no motion.
    mouse_driver.have_position = false;
    mouse_driver.waiting.clear();
}

// The terminal's buttons (0 left, 1 middle, 2 right) as the driver's; -1 for the middle one.
int driver_button(int terminal_button) {
    if (terminal_button == 0) return mouse_left;
    if (terminal_button == 2) return mouse_right;
    return -1;
}

}  // namespace

void reset_mouse_driver() { mouse_driver = MouseDriver{}; }

// An unset TERM counts as reporting; any name starting with "vt", such as vt220, does not.
bool terminal_reports_mouse(const char* term) { return !term || std::strncmp(term, "vt", 2) != 0; }

bool mouse_reset() {
    bool there = mouse_driver.installed;
    if (key_input.source == KeySource::terminal)
        there = there && terminal_reports_mouse(std::getenv("TERM"));
    mouse_driver.active = there;
    clear_counters();
    if (there && key_input.source == KeySource::terminal) terminal_mouse(true);
    return there;
}

void mouse_stop() {
    if (key_input.source == KeySource::terminal) terminal_mouse(false);
    mouse_driver.active = false;
    clear_counters();
}

int mouse_button_presses(int button) {
    // Also keeps the index inside the two-entry array.
    if (button != mouse_left && button != mouse_right) return 0;
    const int n = mouse_driver.presses[button];
    mouse_driver.presses[button] = 0;
    return n;
}

void mouse_motion_counters(int& x, int& y) {
    x = mouse_driver.motion_x;
    y = mouse_driver.motion_y;
    mouse_driver.motion_x = mouse_driver.motion_y = 0;
}

void mouse_take_reports(std::deque<MouseReport>& reports) {
    if (mouse_driver.active) {
        for (const MouseReport& r : reports) mouse_driver.waiting.push_back(r);
        while (mouse_driver.waiting.size() > mouse_reports_kept) mouse_driver.waiting.pop_front();
    }
    // Emptied even when inactive, so old reports cannot surface after a later reset.
    reports.clear();
}

void mouse_count_next_report() {
    if (mouse_driver.waiting.empty()) return;
    const MouseReport r = mouse_driver.waiting.front();
    mouse_driver.waiting.pop_front();
    // From column 10, row 5 to column 13, row 4 adds 24 to motion_x and -16 to motion_y.
    if (mouse_driver.have_position) {
        mouse_driver.motion_x += (r.column - mouse_driver.column) * mickeys_per_column;
        mouse_driver.motion_y += (r.row - mouse_driver.row) * mickeys_per_row;
    }
    mouse_driver.have_position = true;
    mouse_driver.column = r.column;
    mouse_driver.row = r.row;
    // A press, not a release nor a drag; motion with no button held carries button 3.
    const int button = driver_button(r.button);
    if (r.pressed && !r.motion && button >= 0) ++mouse_driver.presses[button];
}

bool mouse_event_waiting() {
    // Unread counters keep this true, so key_idle returns at once until they are read.
    return !mouse_driver.waiting.empty() || mouse_driver.presses[mouse_left] ||
           mouse_driver.presses[mouse_right] || mouse_driver.motion_x || mouse_driver.motion_y;
}

}  // namespace dkv
