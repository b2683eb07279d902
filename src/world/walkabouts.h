// The walking sprites of the active party in the sprite store (page 2).
#pragma once

namespace qx {

struct Game;

constexpr int kSpriteStorePage = 2;
constexpr int kWalkaboutRecordBytes = 1600;  // one ".pt4" record: 8 frames of 20 x 20, 5 rows of the store

// Loads the walkabout sprites and palettes of the heroes in slots 0..3, packed by visible index
// (the n-th occupied slot uses palette slot n and store rows 5n .. 5n + 4), clears the rows of the
// unused indices, and returns the number of heroes in slots 0..3.
int loadPartyWalkabouts(Game& g);

}  // namespace qx
