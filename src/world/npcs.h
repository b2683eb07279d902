// NPCs on the current map: presence rules (movement and activation come with the party's walking).
#pragma once

namespace qx {

struct Game;

constexpr int kNpcDefinitions = 100;
constexpr int kDrawableNpcDefinitions = 36;  // only these have sprites in the store
constexpr int kOneTimeTagBase = 1000;        // NPC one-time id n is tag 1000 + n

// Word of field `field` of NPC definition d (0..99), or 0 for a definition outside the table.
int npcDefWord(const Game& g, int d, int field);

// Hides (def = 0) every instance whose appear conditions fail or whose one-time mark is set.
void applyNpcVisibility(Game& g);

}  // namespace qx
