// NPC movement: each movement type chooses a step, the NPC step tests walls, other NPCs and the
// party, moves, stops at the map edges and may touch the leader.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/game.h"
#include "world/map_load.h"
#include "world/npcs.h"
#include "world/passability.h"
#include "world/vehicles.h"

namespace qx {

namespace {

// Transition bits during which the vehicle NPC stays put: boarding, leaving, the walk to the
// dismount point.
constexpr int kRidingTransitions = (1 << veh::boarding) | (1 << veh::leaving) | (1 << veh::walkToDismount);

namespace move {
constexpr int wander = 1, pace = 2, rightTurns = 3, leftTurns = 4, randomTurns = 5, chase = 6, avoid = 7;
}

// What every NPC of one frame reads: the walls and the last position on the map.
struct NpcFrame {
    PassLayer pass;
    int maxX = 0, maxY = 0;
};

// The instances moved here are always 0..299, so their fields are read directly.
Word field(const Game& g, int i, int f) { return g.map.npcs[static_cast<std::size_t>(npc::at(f, i))]; }
void setField(Game& g, int i, int f, int v) { g.map.npcs[static_cast<std::size_t>(npc::at(f, i))] = wrapWord(v); }
bool moving(const Game& g, int i) { return field(g, i, npc::xStep) != 0 || field(g, i, npc::yStep) != 0; }
TilePos destinationOf(const Game& g, int i) {
    return destinationTile(field(g, i, npc::x), field(g, i, npc::y), field(g, i, npc::xStep), field(g, i, npc::yStep));
}
// A definition number may be anything the lump holds: outside the table it reads as zeros.
int defWord(const Game& g, int d, int f) {
    return d >= 0 && d < kNpcDefinitions ? g.map.npcDefs[static_cast<std::size_t>(d * npcdef::kWords + f)] : 0;
}

// The count of destinations (NpcDestinations): every present instance by the tile it heads for.
int crowdCell(const NpcDestinations& d, const TilePos& t) {
    const int gx = t.x + 1, gy = t.y + 1;
    if (gx < 0 || gy < 0 || gx >= d.width || gy >= d.height) return -1;
    return gy * d.width + gx;
}

void countNpc(const Game& g, NpcDestinations& d, int i) {
    int& counted = d.counted[static_cast<std::size_t>(i)];
    counted = 0;
    if (field(g, i, npc::def) <= 0) return;
    const int c = crowdCell(d, destinationOf(g, i));
    if (c < 0) {
        d.outside.push_back(i);
        counted = -1;
        return;
    }
    const auto cell = static_cast<std::size_t>(c);
    if (d.stamps[cell] != d.stamp) {
        d.stamps[cell] = d.stamp;
        d.counts[cell] = 0;
    }
    ++d.counts[cell];
    counted = c + 1;
}

void uncountNpc(NpcDestinations& d, int i) {
    int& counted = d.counted[static_cast<std::size_t>(i)];
    if (counted > 0)
        --d.counts[static_cast<std::size_t>(counted - 1)];
    else if (counted < 0)
        std::erase(d.outside, i);
    counted = 0;
}

// The blocks of the instance table that decide where an NPC is heading: x, y, def, then the steps.
constexpr int kPlaceWords = 3 * npc::kInstances, kStepWords = 2 * npc::kInstances;
constexpr int kStepsAt = npc::xStep * npc::kInstances;

bool countStillHolds(const Game& g, const NpcDestinations& d) {
    if (!d.valid || d.width != mapWidth(g) + 2 || d.height != mapHeight(g) + 2) return false;
    const Word* n = g.map.npcs.data();
    return std::equal(n, n + kPlaceWords, d.countedFrom.begin()) &&
           std::equal(n + kStepsAt, n + kStepsAt + kStepWords, d.countedFrom.begin() + kPlaceWords);
}

void rememberCountedTable(const Game& g, NpcDestinations& d) {
    const Word* n = g.map.npcs.data();
    std::copy(n, n + kPlaceWords, d.countedFrom.begin());
    std::copy(n + kStepsAt, n + kStepsAt + kStepWords, d.countedFrom.begin() + kPlaceWords);
    d.valid = true;
}

// Counts every present instance afresh.
void countNpcDestinations(const Game& g, NpcDestinations& d) {
    const int w = mapWidth(g) + 2, h = mapHeight(g) + 2;
    if (++d.stamp == 0 || w != d.width || h != d.height) {
        d.width = w;
        d.height = h;
        d.counts.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        d.stamps.assign(d.counts.size(), 0);
        d.stamp = 1;
    }
    d.outside.clear();
    for (int i = 0; i < npc::kInstances; ++i) countNpc(g, d, i);
}

// Is a counted instance other than `self` heading for tile t?
bool destinationTaken(const Game& g, const NpcDestinations& d, const TilePos& t, int self) {
    const int c = crowdCell(d, t);
    if (c >= 0) {
        const auto cell = static_cast<std::size_t>(c);
        if (d.stamps[cell] != d.stamp) return false;
        return d.counts[cell] > (d.counted[static_cast<std::size_t>(self)] == c + 1 ? 1 : 0);
    }
    for (int j : d.outside)
        if (j != self && destinationOf(g, j) == t) return true;
    return false;
}

bool suspended(const Game& g, int bit) { return g.gen.bit(GeneralData::suspendBits, bit) != 0; }
int chance(Game& g, int percent) { return randomInt(g.rng, 100) < percent; }

bool nearLeader(const Game& g, int i) {
    const TrailEntry& lead = g.map.trail[0];
    return std::abs(field(g, i, npc::x) - lead.x) <= kTileSize && std::abs(field(g, i, npc::y) - lead.y) <= kTileSize;
}

// After a refused step, by movement type.
void turnNpc(Game& g, int i, int moveType) {
    const int dir = field(g, i, npc::dir);
    switch (moveType) {
        case move::pace: setField(g, i, npc::dir, loopVar(dir, 0, 3, 2)); break;
        case move::rightTurns: setField(g, i, npc::dir, loopVar(dir, 0, 3, 1)); break;
        case move::leftTurns: setField(g, i, npc::dir, loopVar(dir, 0, 3, -1)); break;
        case move::randomTurns: setField(g, i, npc::dir, randomInt(g.rng, 4)); break;
        default: break;
    }
}

// Chase and avoid: towards the leader (or away) on one axis chosen at random.
int chaseDirection(Game& g, int i, int moveType) {
    const TrailEntry& lead = g.map.trail[0];
    int dir;
    if (chance(g, 50)) {
        const int x = field(g, i, npc::x);
        dir = lead.x < x ? 3 : lead.x > x ? 1 : randomInt(g.rng, 4);
    } else {
        const int y = field(g, i, npc::y);
        dir = lead.y < y ? 0 : lead.y > y ? 2 : randomInt(g.rng, 4);
    }
    return moveType == move::avoid ? loopVar(dir, 0, 3, 2) : dir;
}

void chooseStep(Game& g, int i, int moveType) {
    switch (moveType) {
        case move::wander:
            if (chance(g, nearLeader(g, i) ? 5 : 25)) {
                const int dir = randomInt(g.rng, 4);
                setField(g, i, npc::dir, dir);
                startNpcStepIn(g, i, dir);
            }
            break;
        case move::pace:
        case move::rightTurns:
        case move::leftTurns:
        case move::randomTurns: startNpcStepIn(g, i, field(g, i, npc::dir)); break;
        case move::chase:
        case move::avoid: {
            const int dir = chaseDirection(g, i, moveType);
            setField(g, i, npc::dir, dir);
            startNpcStepIn(g, i, dir);
            break;
        }
        default: break;
    }
}

// Walls on either side of the edge the step crosses; the neighbours are not wrapped (outside the
// map nothing stops the step: the edge crop does). True when the step was refused.
bool npcWallRefuses(Game& g, const NpcFrame& f, int i) {
    const int tx = tileOf(field(g, i, npc::x)), ty = tileOf(field(g, i, npc::y));
    const int xs = field(g, i, npc::xStep), ys = field(g, i, npc::yStep);
    const int cur = f.pass.at(tx, ty);
    if (ys > 0 && ((cur & passbit::north) || (f.pass.at(tx, ty - 1) & passbit::south))) {
        setField(g, i, npc::yStep, 0);
        return true;
    }
    if (ys < 0 && ((cur & passbit::south) || (f.pass.at(tx, ty + 1) & passbit::north))) {
        setField(g, i, npc::yStep, 0);
        return true;
    }
    if (xs > 0 && ((cur & passbit::west) || (f.pass.at(tx - 1, ty) & passbit::east))) {
        setField(g, i, npc::xStep, 0);
        return true;
    }
    if (xs < 0 && ((cur & passbit::east) || (f.pass.at(tx + 1, ty) & passbit::west))) {
        setField(g, i, npc::xStep, 0);
        return true;
    }
    return false;
}

void stopNpc(Game& g, int i) {
    setField(g, i, npc::xStep, 0);
    setField(g, i, npc::yStep, 0);
}

// Other NPCs and the party. True when the NPC step ends here for this frame.
bool npcObstructed(Game& g, int i, int activation, int moveType) {
    const TilePos dest = destinationOf(g, i);
    if (destinationTaken(g, g.map.npcDestinations, dest, i)) {
        stopNpc(g, i);
        turnNpc(g, i, moveType);
        return true;
    }
    if (activation >= 2) return false;
    const TrailEntry& lead = g.map.trail[0];
    const HeroMotion& lm = g.map.motion[0];
    if (dest == destinationTile(lead.x, lead.y, lm.xStep, lm.yStep)) {
        stopNpc(g, i);
        if (field(g, i, npc::frame) == 3) {
            turnNpc(g, i, moveType);
            return true;
        }
    }
    const int dx = field(g, i, npc::x) - clampValue(field(g, i, npc::xStep), -kTileSize, kTileSize);
    const int dy = field(g, i, npc::y) - clampValue(field(g, i, npc::yStep), -kTileSize, kTileSize);
    if (dx == lead.x && dy == lead.y) stopNpc(g, i);
    return false;
}

// Moves by the speed; a speed of 0 drops the step.
void moveBySpeed(Game& g, int i, int speed) {
    if (speed <= 0) {
        stopNpc(g, i);
        return;
    }
    Word* n = g.map.npcs.data();
    advanceAlongStep(n[npc::at(npc::xStep, i)], n[npc::at(npc::x, i)], speed);
    advanceAlongStep(n[npc::at(npc::yStep, i)], n[npc::at(npc::y, i)], speed);
}

// NPCs never leave the map, whatever its edge mode.
void cropToMap(Game& g, const NpcFrame& f, int i, int moveType) {
    const int maxX = f.maxX, maxY = f.maxY;
    auto crop = [&](int posField, int stepField, int max) {
        const int v = field(g, i, posField);
        if (v >= 0 && v <= max) return;
        setField(g, i, posField, v < 0 ? 0 : larger(max, 0));
        setField(g, i, stepField, 0);
        turnNpc(g, i, moveType);
    };
    crop(npc::x, npc::xStep, maxX);
    crop(npc::y, npc::yStep, maxY);
}

// One frame of instance i's step. True when it touched the leader (the NPC table may have changed).
bool npcStep(Game& g, const NpcFrame& f, int i) {
    const int d = field(g, i, npc::def) - 1;
    const int moveType = defWord(g, d, npcdef::moveType);
    const int activation = defWord(g, d, npcdef::activation);
    setField(g, i, npc::frame, loopVar(field(g, i, npc::frame), 0, 3, 1));
    if (stepStarting(field(g, i, npc::xStep)) || stepStarting(field(g, i, npc::yStep))) {
        if (!suspended(g, suspend::npcWalls) && npcWallRefuses(g, f, i)) {
            turnNpc(g, i, moveType);
            return false;
        }
        if (!suspended(g, suspend::obstruction) && npcObstructed(g, i, activation, moveType)) return false;
    }
    // Speed 3 stands for 10 (the map load replaces it only in the definitions that can be drawn).
    moveBySpeed(g, i, vehicleSpeed(defWord(g, d, npcdef::speed)));
    cropToMap(g, f, i, moveType);
    if (activation == 1 && g.textBoxShowing == 0 && nearLeader(g, i)) {
        useNpc(g, npcUseTouch, field(g, i, npc::x), field(g, i, npc::y));
        return true;
    }
    return false;
}

// Instance i's frame: ride along as the vehicle, or choose a step and take it. True when the NPC
// table may have changed under the movement (the NPC touched the leader).
bool moveNpc(Game& g, const NpcFrame& f, int i) {
    const MapState& m = g.map;
    if (ridingVehicle(g) && m.vehicle[veh::npc] == i && (m.vehicle[veh::transition] & kRidingTransitions) == 0) {
        // The vehicle being ridden goes where the leader goes.
        setField(g, i, npc::x, m.trail[0].x);
        setField(g, i, npc::y, m.trail[0].y);
        setField(g, i, npc::dir, m.trail[0].dir);
        setField(g, i, npc::frame, m.motion[0].frame);
        return false;
    }
    const int d = field(g, i, npc::def) - 1;
    const int moveType = defWord(g, d, npcdef::moveType);
    if (!suspended(g, suspend::npcs) && defWord(g, d, npcdef::speed) > 0 && moveType > 0 && i != g.box.speaker &&
        !moving(g, i))
        chooseStep(g, i, moveType);
    return moving(g, i) && npcStep(g, f, i);
}

}  // namespace

void moveNpcs(Game& g) {
    NpcDestinations& crowd = g.map.npcDestinations;
    if (!countStillHolds(g, crowd)) countNpcDestinations(g, crowd);
    auto frame = [&g] { return NpcFrame{passLayer(g), mapWidth(g) * kTileSize - kTileSize, mapHeight(g) * kTileSize - kTileSize}; };
    NpcFrame f = frame();
    for (int i = 0; i < npc::kInstances; ++i) {
        if (field(g, i, npc::def) <= 0) continue;
        auto where = [&] {
            return std::array<Word, 4>{field(g, i, npc::x), field(g, i, npc::y), field(g, i, npc::xStep), field(g, i, npc::yStep)};
        };
        const auto before = where();
        if (moveNpc(g, f, i)) {  // a touch: the NPCs (or even the map) may have changed under us
            countNpcDestinations(g, crowd);
            f = frame();
        } else if (where() != before) {
            uncountNpc(crowd, i);  // counted again where it is heading now
            countNpc(g, crowd, i);
        }
    }
    rememberCountedTable(g, crowd);
}

}  // namespace qx
