// Where every NPC is heading, by tile, so that an NPC starting a step finds out at once whether
// another one is heading for the same tile (a crowd of 300 would otherwise compare every pair).
// Scratch of the NPC movement (world/npc_movement.cpp), not game state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qx {

struct NpcDestinations {
    int width = 0, height = 0;            // the map's, plus one tile around it
    std::vector<std::uint16_t> counts;    // instances heading for each tile ...
    std::vector<std::uint32_t> stamps;    // ... valid while the cell's stamp is the current count's
    std::uint32_t stamp = 0;              // a new one for every count, so nothing needs clearing
    std::array<int, 300> counted{};       // where instance i is counted: cell + 1, 0 not counted, -1 outside
    std::vector<int> outside;             // instances heading for a tile beyond the border
    // The positions, definitions and steps the count was made from (blocks 0..2 and 5..6 of the
    // instance table), so that a table nobody touched since the last frame is not counted again.
    std::array<std::int16_t, 1500> countedFrom{};
    bool valid = false;
};

}  // namespace qx
