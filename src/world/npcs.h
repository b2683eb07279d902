// NPCs on the current map: presence, movement by their movement types, and activation.
#pragma once

#include "words.h"
#include "world/passability.h"

namespace qx {

struct Game;

constexpr int kNpcDefinitions = 100;
constexpr int kDrawableNpcDefinitions = 36;  // only these have sprites in the store
constexpr int kOneTimeTagBase = 1000;        // NPC one-time id n is tag 1000 + n

// useNpc modes.
constexpr int npcUseKey = 0, npcUseTouch = 1;

// Word of field `field` of NPC definition d (0..99), or 0 for a definition outside the table.
int npcDefWord(const Game& g, int d, int field);
// Field `field` (npc::x .. npc::yStep) of instance i (0..299), or 0 outside the table.
int npcField(const Game& g, int i, int field);
void setNpcField(Game& g, int i, int field, int value);
// True when instance i has an x or y step left.
bool npcMoving(const Game& g, int i);
// The first instance (in order 0..299) of definition d, or -1.
int firstNpcOf(const Game& g, int d);

// Starts a one-tile step of instance i in direction dir (0 up: y step 20, 1 right: x step -20,
// 2 down: y step -20, 3 left: x step 20) without turning it.
void startNpcStepIn(Game& g, int i, int dir);

// The tile a walker is heading for, with its step values clamped to one tile either way.
struct TilePos {
    int x = 0, y = 0;
    bool operator==(const TilePos&) const = default;
};
inline TilePos destinationTile(int x, int y, int xStep, int yStep) {
    return {tileOf(x - clampValue(xStep, -kTileSize, kTileSize)), tileOf(y - clampValue(yStep, -kTileSize, kTileSize))};
}
TilePos npcDestinationTile(const Game& g, int i);

// Hides (def = 0) every instance whose appear conditions fail or whose one-time mark is set.
void applyNpcVisibility(Game& g);

// Once per map frame after the hero step: every NPC chooses and takes its steps.
void moveNpcs(Game& g);

// Activates an NPC. Use-key mode looks one tile ahead of the leader; touch mode looks at the
// target (x, y), the position of the NPC touched.
void useNpc(Game& g, int mode, int targetX = 0, int targetY = 0);

}  // namespace qx
