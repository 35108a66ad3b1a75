// The mouse without a pointer: moving it gives cursor keys, the left button is Space and the right
// one Enter. The key reader polls it while no key is waiting, so every screen that reads keys
// works with it unchanged.
#pragma once

namespace dkv {

struct MouseState {
    int motion_x = 0;  // motion counted towards the next cursor key, in mickeys
    int motion_y = 0;
};

extern MouseState mouse;

// Back to no motion counted (tests).
void reset_mouse();

// Resets the driver: true when there is a mouse (its reports then start).
bool mouse_setup();

// Switches the reports off again ("Use Mouse" was turned off).
void mouse_shutdown();

// One poll: Space for a left-button press, else Enter for a right-button press; else the motion is
// counted and, past "Mouse Sensitivity" (three times that sideways), an arrow key is pushed into
// the pending keys. Returns the button's key, or -1.
int mouse_poll();

}  // namespace dkv
