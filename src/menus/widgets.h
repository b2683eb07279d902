// The screen widgets every screen is drawn from: boxes, outlined text, centring, list cursors,
// the hero picker and the play clock.
#pragma once

#include <string>
#include <string_view>

namespace qx {

struct Game;
struct Platform;

constexpr int kOutlineColour = 240;

// Framed box centred on (x, y) in colour scheme c (fill c * 16 + 2, edge c * 16 + 12).
void centreBox(Platform& pf, int x, int y, int w, int h, int c, int page);
// The same box with a stippled fill that lets the picture behind show through.
void centreFuzz(Platform& pf, int x, int y, int w, int h, int c, int page);
// Text with a dark outline; the glyphs start one pixel right of and below (x, y).
void edgePrint(Platform& pf, std::string_view text, int x, int y, int fg, int page);
// Left x at which a text is centred on column cx.
int centreTextX(std::string_view text, int cx);
// Moves a list cursor and its first visible row by the raw Up/Down/PgUp/PgDn keys; 1 if either changed.
int listCursor(Platform& pf, int& pt, int& top, int first, int last, int size);
// Lets the player choose one of the active heroes; the slot, or -1 when cancelled.
int pickHero(Game& g, const std::string& prompt);
// Advances the play time by 10 seconds once at least 10 real seconds have passed since its last step.
void tickPlayClock(Game& g);

}  // namespace qx
