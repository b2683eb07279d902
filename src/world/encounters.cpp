/*
 * Keeps a countdown that leader steps wear down and starts a random battle once it reaches 0.
 * encounterStep takes off the weight of the set under the leader, read from the cache that
 * loadEncounterWeights must have filled; randomBattleCheck then reads that set's record, has
 * pickFormation choose from it, and either fights or triggers the map's script. Either way a new
 * countdown is drawn.
 */
#include "world/encounters.h"

#include <array>
#include <cmath>

#include "core/calls.h"
#include "core/game.h"
#include "menus/records.h"
#include "world/map_load.h"
#include "world/passability.h"
#include "world/vehicles.h"

namespace qx {

namespace {
constexpr int kFoeMapHeader = 11;  // 7-byte memory image header, then width and height words
constexpr int kCachedSets = 100;
constexpr int kMaxSlotSkips = 40;

int vehicleBattleSet(const Game& g) { return ridingVehicle(g) ? g.map.vehicle[veh::battleSet] : 0; }
}  // namespace

// With n = 100 and percent = 60, k is 60, so a draw of 0.5 gives 100 + 60 - 60 = 100 and a draw of
// 0 gives 40.
int randomRange(Game& g, int n, int percent) {
    std::int64_t k = roundHalfEven(static_cast<double>(n) * percent / 100.0);
    return static_cast<int>(n + static_cast<std::int64_t>(std::floor(random01(g.rng) * 2.0 * static_cast<double>(k))) - k);
}

void loadEncounterWeights(Game& g) {
    std::array<Word, 25> set{};
    for (int s = 0; s < kCachedSets; ++s) {
        readLumpRecord(g, ".efs", kFormationSetBytes, s, set.data());
        g.encounterWeights[static_cast<std::size_t>(s)] = set[0];
    }
}

int encounterWeight(const Game& g, int s) {
    return s >= 0 && s < kCachedSets ? g.encounterWeights[static_cast<std::size_t>(s)] : 0;
}

int foeMapByte(const Game& g, int tx, int ty) {
    const int w = mapWidth(g), h = mapHeight(g);
    if (tx < 0 || ty < 0 || tx >= w || ty >= h) return 0;
    // Tiles are stored row by row: on a map 30 wide, tile (4, 2) is byte 11 + 2 * 30 + 4 = 75.
    const std::size_t at = static_cast<std::size_t>(kFoeMapHeader) + static_cast<std::size_t>(ty) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(tx);
    return at < g.map.foeMap.size() ? g.map.foeMap[at] : 0;  // a byte the lump does not hold reads as 0
}

int encounterSetUnderLeader(const Game& g) {
    const int vehicleSet = vehicleBattleSet(g);
    if (vehicleSet > 0) return vehicleSet;
    const TrailEntry& lead = g.map.trail[0];
    return foeMapByte(g, tileOf(lead.x), tileOf(lead.y));
}

void encounterStep(Game& g) {
    if (g.fadeInPending != 0) return;
    const int s = encounterSetUnderLeader(g);
    // s is the set number + 1, hence s - 1. The floor of 0 matters because randomBattleCheck tests
    // for exactly 0: from 10, a weight of 30 leaves 0, not -20.
    if (s > 0) g.battleCountdown = larger(g.battleCountdown - encounterWeight(g, s - 1), 0);
}

int pickFormation(Game& g, const int* slots) {
    // The draw comes before the range's own draw.
    const double r = random01(g.rng);
    const int n = static_cast<int>(std::floor(r * randomRange(g, 19, 27)));
    int& slot = g.map.encounter.formationSlot;
    // Runs n + 1 times, so the slot moves on at least once even when n is 0; empty slots are
    // passed over without counting as a step.
    for (int rep = 0; rep <= n; ++rep) {
        slot = loopVar(clampValue(slot, 0, kFormationSlots - 1), 0, kFormationSlots - 1, 1);
        for (int skips = 0; slots[slot] == 0; ++skips) {
            if (skips == kMaxSlotSkips) return -1;  // every slot is empty
            slot = loopVar(slot, 0, kFormationSlots - 1, 1);
        }
    }
    return slots[slot] - 1;
}

void randomBattleCheck(Game& g) {
    if (g.battleCountdown != 0 || g.gen.bit(GeneralData::suspendBits, suspend::randomBattles)) return;
    // A negative vehicle set bars battles, though encounterStep still counts down on the tile's
    // own set.
    if (vehicleBattleSet(g) < 0) return;
    const int s = encounterSetUnderLeader(g);
    if (s == 0) return;  // the countdown stays at 0 until the leader stands on a tile with a set
    std::array<Word, 25> set{};
    readLumpRecord(g, ".efs", kFormationSetBytes, s - 1, set.data());
    std::array<int, kFormationSlots> slots{};
    for (int k = 0; k < kFormationSlots; ++k) slots[static_cast<std::size_t>(k)] = set[static_cast<std::size_t>(k + 1)];
    const int formation = pickFormation(g, slots.data());
    if (formation >= 0) {
        if (g.map.info[MapInfo::battleScript] < 1) {
            g.partyWiped = 0;
            freeMapLayers(g);
            afterRandomBattle(g, runBattle(g, formation, place::randomBattle));
            return;
        }
        triggerScript(g, g.map.info[MapInfo::battleScript], "rand-battle", {formation, s});
    }
    // Also reached when every slot was empty, so the set is not read again on each following
    // frame.
    g.battleCountdown = randomRange(g, 100, 60);
}

void afterRandomBattle(Game& g, int result) {
    g.battleResult = result;
    g.currentSong = 0;  // the map music starts again
    g.afterBattle = 1;
    loadMap(g);
    // While this is set, encounterStep leaves the countdown alone.
    g.fadeInPending = 1;
    g.battleCountdown = randomRange(g, 100, 60);
}

}  // namespace qx
