// The joystick calibration screen: centre, up, down, left, right and the use button, measured once.
#pragma once

namespace qx {

struct Game;

// Runs the screen until the calibration is done or Escape is pressed; the thresholds (joystick
// entries 9..12) and the button roles (13, 14) measured so far are left in the joystick array.
void calibrateJoystick(Game& g);

}  // namespace qx
