// The player's status line (frame rate, fast-forward, pause, rewind, the state notices) over the picture, in the window's
// top-right corner, in a small font of its own.
#pragma once

#include <string>

struct SDL_Renderer;

namespace qx {

void drawStatusLine(SDL_Renderer* renderer, const std::string& text, int outputWidth, int outputHeight);
// Whether the status line's font draws the character (a space is drawn as a gap).
bool statusLineDraws(char c);

}  // namespace qx
