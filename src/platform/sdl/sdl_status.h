// The player's status line (frame rate, fast-forward, pause) over the picture, in the window's
// top-right corner, in a small font of its own.
#pragma once

#include <string>

struct SDL_Renderer;

namespace qx {

void drawStatusLine(SDL_Renderer* renderer, const std::string& text, int outputWidth, int outputHeight);

}  // namespace qx
