// SDL scancodes (physical key positions) as PC keyboard scan codes of set 1.
#pragma once

namespace qx {

// The set-1 code of an SDL scancode, or 0 for a key the game cannot see. The separate arrow and
// editing keys give the codes of their keypad twins, both Ctrl keys 29 and both Alt keys 56.
int scanCodeFromSdl(int sdlScancode);

}  // namespace qx
