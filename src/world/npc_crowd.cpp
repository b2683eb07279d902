/*
 * Keeps a tally of NPC destinations on a grid that reaches one tile beyond the map, with a list
 * for those heading further out. Each instance's entry in counted remembers where it was added, so
 * it can be taken out again after its position or step has changed. A full count must come before
 * single updates, which then go uncountNpc, countNpc.
 */
#include "world/npc_crowd.h"

#include <algorithm>

#include "core/game.h"
#include "world/map_load.h"
#include "world/npcs.h"

namespace qx {

namespace {
TilePos destinationOf(const Game& g, int i) {
    auto f = [&](int field) { return g.map.npcs[static_cast<std::size_t>(npc::at(field, i))]; };
    return destinationTile(f(npc::x), f(npc::y), f(npc::xStep), f(npc::yStep));
}

// With a map 10 tiles wide the grid is 12 wide, so tile (-1, -1) is cell 0 and tile (0, 0) is cell
// 13.
int cellOf(const NpcDestinations& d, const TilePos& t) {
    const int gx = t.x + 1, gy = t.y + 1;
    if (gx < 0 || gy < 0 || gx >= d.width || gy >= d.height) return -2;
    return gy * d.width + gx;
}
}  // namespace

// Overwrites the old entry without lowering its count, so an instance already counted must go
// through uncountNpc first.
void countNpc(const Game& g, NpcDestinations& d, int i) {
    int& counted = d.counted[static_cast<std::size_t>(i)];
    counted = 0;
    if (g.map.npcs[static_cast<std::size_t>(npc::at(npc::def, i))] <= 0) return;
    const int c = cellOf(d, destinationOf(g, i));
    if (c >= 0) {
        ++d.counts[static_cast<std::size_t>(c)];
        counted = c + 1;
    } else {
        d.outside.push_back(i);
        counted = -1;
    }
}

void uncountNpc(NpcDestinations& d, int i) {
    int& counted = d.counted[static_cast<std::size_t>(i)];
    if (counted > 0)
        --d.counts[static_cast<std::size_t>(counted - 1)];
    else if (counted < 0)
        std::erase(d.outside, i);
    counted = 0;
}

void countNpcDestinations(const Game& g, NpcDestinations& d) {
    const int w = mapWidth(g) + 2, h = mapHeight(g) + 2;
    // Must precede the resize: the entries in counted index the grid with its old width.
    clearNpcDestinations(d);
    if (w != d.width || h != d.height) {
        d.width = w;
        d.height = h;
        d.counts.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    }
    d.outside.clear();
    for (int i = 0; i < npc::kInstances; ++i) countNpc(g, d, i);
}

void clearNpcDestinations(NpcDestinations& d) {
    for (int i = 0; i < npc::kInstances; ++i) uncountNpc(d, i);
}

bool destinationTaken(const Game& g, const NpcDestinations& d, const TilePos& t, int self) {
    const int c = cellOf(d, t);
    // An instance's own count must not block it: if it is counted in this cell, it takes a total
    // of 2 to mean another is heading there.
    if (c >= 0) return d.counts[static_cast<std::size_t>(c)] > (d.counted[static_cast<std::size_t>(self)] == c + 1 ? 1 : 0);
    for (int j : d.outside)
        if (j != self && destinationOf(g, j) == t) return true;
    return false;
}

}  // namespace qx
