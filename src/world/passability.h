// Reading the passability layer: the wall, vehicle, harm and overhead bits of a tile.
#pragma once

#include "words.h"

namespace qx {

struct Game;

// Passability bits of a tile.
namespace passbit {
constexpr int north = 1, east = 2, south = 4, west = 8, vehicleA = 16, vehicleB = 32, harm = 64, overhead = 128;
}

constexpr int kTileSize = 20;

// The tile that map pixel px lies in: floor(px / 20), also for pixels left of or above the map.
inline int tileOf(int px) { return px >= 0 ? px / kTileSize : -((-px + kTileSize - 1) / kTileSize); }
// True when a step value leaves its hero or NPC exactly on a tile (0 or a multiple of 20).
inline bool onTileBoundary(int step) { return step % kTileSize == 0; }
// A step value that is just starting: a nonzero multiple of 20.
inline bool stepStarting(int step) { return step != 0 && step % kTileSize == 0; }
// One frame along one axis of a step: a positive step moves towards smaller coordinates, a negative
// one towards larger, by the speed, and the step left shrinks by as much. False when no step is left.
inline bool advanceAlongStep(Word& step, Word& pos, int speed) {
    if (step == 0) return false;
    const int way = step > 0 ? -1 : 1;
    step = wrapWord(step + way * speed);
    pos = wrapWord(pos + way * speed);
    return true;
}

// A view of the passability layer for many reads in a row; empty (every byte 0) while the layers
// are freed or their size words do not fit.
struct PassLayer {
    const Word* cells = nullptr;
    int width = 0, height = 0;
    int at(int tx, int ty) const {
        if (cells == nullptr || tx < 0 || ty < 0 || tx >= width || ty >= height) return 0;
        return wordByte(cells, 4 + ty * width + tx);
    }
};
PassLayer passLayer(const Game& g);

// The pass byte of tile (tx, ty); 0 outside the map and while the layers are freed.
int passByte(const Game& g, int tx, int ty);
// The same, with coordinates outside the map wrapped around to the far side.
int passByteWrapped(const Game& g, int tx, int ty);
// The pass byte of the tile that map pixel (x, y) lies in, wrapped.
int passByteAtPixel(const Game& g, int x, int y);

}  // namespace qx
