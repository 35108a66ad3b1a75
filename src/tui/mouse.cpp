#include "tui/mouse.h"

#include <cstdlib>

#include "config/settings.h"
#include "platform/mouse_driver.h"
#include "tui/console.h"

namespace dkv {

MouseState mouse;

void reset_mouse() { mouse = MouseState{}; }

bool mouse_setup() {
    reset_mouse();
    return mouse_reset();
}

void mouse_shutdown() {
    mouse_stop();
    reset_mouse();
}

int mouse_poll() {
    mouse_count_next_report();
    // Both buttons held: the left one now, the right one at the next poll.
    if (mouse_button_presses(mouse_left) > 0) return ' ';
    if (mouse_button_presses(mouse_right) > 0) return key_enter;
    int x = 0, y = 0;
    mouse_motion_counters(x, y);
    mouse.motion_x += x;
    mouse.motion_y += y;
    const long sensitivity = settings.mouse_sensitivity;
    // Sideways takes three times the distance; the other axis keeps what it has counted.
    KeyCode key = 0;
    if (std::labs(mouse.motion_x) > 3 * sensitivity) {
        key = mouse.motion_x > 0 ? key_right : key_left;
        mouse.motion_x = 0;
    } else if (std::labs(mouse.motion_y) > sensitivity) {
        key = mouse.motion_y > 0 ? key_down : key_up;
        mouse.motion_y = 0;
    }
    if (key) push_key_code(key);
    return -1;
}

}  // namespace dkv
