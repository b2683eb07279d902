// Where every NPC is heading, by tile, so that an NPC starting a step finds out at once whether
// another one is heading for the same tile (a crowd of 300 would otherwise compare every pair).
// Scratch of the NPC movement, not game state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qx {

struct Game;
struct TilePos;

struct NpcDestinations {
    int width = 0, height = 0;            // the map's, plus one tile around it
    std::vector<std::uint16_t> counts;    // instances heading for each tile
    std::array<int, 300> counted{};       // where instance i is counted: cell + 1, 0 not counted, -1 outside
    std::vector<int> outside;             // instances heading for a tile beyond the border
};

// Counts every present instance afresh.
void countNpcDestinations(const Game& g, NpcDestinations& d);
// Takes every counted instance out again, so the table is empty.
void clearNpcDestinations(NpcDestinations& d);
void countNpc(const Game& g, NpcDestinations& d, int i);
void uncountNpc(NpcDestinations& d, int i);
// True when a counted instance other than `self` heads for tile t.
bool destinationTaken(const Game& g, const NpcDestinations& d, const TilePos& t, int self);

}  // namespace qx
