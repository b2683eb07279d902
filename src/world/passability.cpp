/*
 * Reads pass bytes through one bounds-checked view: a pixel becomes a tile, the tile is wrapped
 * onto the map, and the view gives its byte, or 0 when the layer cannot be read.
 */
#include "world/passability.h"

#include "core/game.h"
#include "world/map_load.h"

namespace qx {

namespace {
int wrapInto(int v, int n) {
    int r = v % n;
    return r < 0 ? r + n : r;
}

bool layerReadable(const Game& g) {
    const auto& pass = g.map.pass;
    if (pass.size() < 2 || g.map.tiles.size() < 2) return false;
    // The size words take two words and each further word holds two cells, so a 5 by 3 map needs
    // at least 10 words.
    int w = mapWidth(g), h = mapHeight(g);
    return w >= 1 && h >= 1 && static_cast<long>(w) * h <= 2 * (static_cast<long>(pass.size()) - 2);
}
}  // namespace

PassLayer passLayer(const Game& g) {
    if (!layerReadable(g)) return {};
    return {g.map.pass.data(), mapWidth(g), mapHeight(g)};
}

int passByte(const Game& g, int tx, int ty) { return passLayer(g).at(tx, ty); }

int passByteWrapped(const Game& g, int tx, int ty) {
    if (!layerReadable(g)) return 0;
    return passByte(g, wrapInto(tx, mapWidth(g)), wrapInto(ty, mapHeight(g)));
}

int passByteAtPixel(const Game& g, int x, int y) { return passByteWrapped(g, tileOf(x), tileOf(y)); }

}  // namespace qx
