// A key event pushed into SDL's queue, as the desktop would send it to the window.
#pragma once

#include <SDL.h>

namespace qx::test {

inline void pushKey(SDL_Scancode s, bool down, bool repeat = false) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.type = ev.type;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat ? 1 : 0;
    ev.key.keysym.scancode = s;
    SDL_PushEvent(&ev);
}

}  // namespace qx::test
