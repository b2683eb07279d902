// What the desktop around the window can do, asked of the display server itself where SDL's own
// idea of the window may differ from the server's.
#pragma once

struct SDL_Window;

namespace qx {

// False when the window sits on an X server whose window manager cannot make windows fullscreen
// (there is none, or a minimal one): SDL's fullscreen request is then never carried out, though SDL
// counts the window as the screen's size from then on.
bool desktopMakesFullscreen(SDL_Window* window);

}  // namespace qx
