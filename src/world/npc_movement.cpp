// NPC movement: each movement type chooses a step, the NPC step tests walls, other NPCs and the
// party, moves, stops at the map edges and may touch the leader.
#include <cstdlib>

#include "core/game.h"
#include "world/map_load.h"
#include "world/npcs.h"
#include "world/passability.h"
#include "world/vehicles.h"

namespace qx {

namespace {

namespace move {
constexpr int stand = 0, wander = 1, pace = 2, rightTurns = 3, leftTurns = 4, randomTurns = 5, chase = 6, avoid = 7;
}

bool suspended(const Game& g, int bit) { return g.gen.bit(GeneralData::suspendBits, bit) != 0; }
int chance(Game& g, int percent) { return randomInt(g.rng, 100) < percent; }

bool nearLeader(const Game& g, int i) {
    const TrailEntry& lead = g.map.trail[0];
    return std::abs(npcField(g, i, npc::x) - lead.x) <= kTileSize && std::abs(npcField(g, i, npc::y) - lead.y) <= kTileSize;
}

// After a refused step, by movement type.
void turnNpc(Game& g, int i, int moveType) {
    const int dir = npcField(g, i, npc::dir);
    switch (moveType) {
        case move::pace: setNpcField(g, i, npc::dir, loopVar(dir, 0, 3, 2)); break;
        case move::rightTurns: setNpcField(g, i, npc::dir, loopVar(dir, 0, 3, 1)); break;
        case move::leftTurns: setNpcField(g, i, npc::dir, loopVar(dir, 0, 3, -1)); break;
        case move::randomTurns: setNpcField(g, i, npc::dir, randomInt(g.rng, 4)); break;
        default: break;
    }
}

// Chase and avoid: towards the leader (or away) on one axis chosen at random.
int chaseDirection(Game& g, int i, int moveType) {
    const TrailEntry& lead = g.map.trail[0];
    int dir;
    if (chance(g, 50)) {
        const int x = npcField(g, i, npc::x);
        dir = lead.x < x ? 3 : lead.x > x ? 1 : randomInt(g.rng, 4);
    } else {
        const int y = npcField(g, i, npc::y);
        dir = lead.y < y ? 0 : lead.y > y ? 2 : randomInt(g.rng, 4);
    }
    return moveType == move::avoid ? loopVar(dir, 0, 3, 2) : dir;
}

void chooseStep(Game& g, int i, int moveType) {
    switch (moveType) {
        case move::wander:
            if (chance(g, nearLeader(g, i) ? 5 : 25)) {
                const int dir = randomInt(g.rng, 4);
                setNpcField(g, i, npc::dir, dir);
                startNpcStepIn(g, i, dir);
            }
            break;
        case move::pace:
        case move::rightTurns:
        case move::leftTurns:
        case move::randomTurns: startNpcStepIn(g, i, npcField(g, i, npc::dir)); break;
        case move::chase:
        case move::avoid: {
            const int dir = chaseDirection(g, i, moveType);
            setNpcField(g, i, npc::dir, dir);
            startNpcStepIn(g, i, dir);
            break;
        }
        default: break;
    }
}

// Walls on either side of the edge the step crosses; the neighbours are not wrapped (outside the
// map nothing stops the step: the edge crop does). True when the step was refused.
bool npcWallRefuses(Game& g, int i) {
    const int tx = tileOf(npcField(g, i, npc::x)), ty = tileOf(npcField(g, i, npc::y));
    const int xs = npcField(g, i, npc::xStep), ys = npcField(g, i, npc::yStep);
    const int cur = passByte(g, tx, ty);
    if (ys > 0 && ((cur & passbit::north) || (passByte(g, tx, ty - 1) & passbit::south))) {
        setNpcField(g, i, npc::yStep, 0);
        return true;
    }
    if (ys < 0 && ((cur & passbit::south) || (passByte(g, tx, ty + 1) & passbit::north))) {
        setNpcField(g, i, npc::yStep, 0);
        return true;
    }
    if (xs > 0 && ((cur & passbit::west) || (passByte(g, tx - 1, ty) & passbit::east))) {
        setNpcField(g, i, npc::xStep, 0);
        return true;
    }
    if (xs < 0 && ((cur & passbit::east) || (passByte(g, tx + 1, ty) & passbit::west))) {
        setNpcField(g, i, npc::xStep, 0);
        return true;
    }
    return false;
}

void stopNpc(Game& g, int i) {
    setNpcField(g, i, npc::xStep, 0);
    setNpcField(g, i, npc::yStep, 0);
}

// Other NPCs and the party. True when the NPC step ends here for this frame.
bool npcObstructed(Game& g, int i, int activation, int moveType) {
    const TilePos dest = npcDestinationTile(g, i);
    for (int j = 0; j < npc::kInstances; ++j) {
        if (j == i || npcField(g, j, npc::def) <= 0) continue;
        if (npcDestinationTile(g, j) == dest) {
            stopNpc(g, i);
            turnNpc(g, i, moveType);
            return true;
        }
    }
    if (activation >= 2) return false;
    const TrailEntry& lead = g.map.trail[0];
    const HeroMotion& lm = g.map.motion[0];
    if (dest == destinationTile(lead.x, lead.y, lm.xStep, lm.yStep)) {
        stopNpc(g, i);
        if (npcField(g, i, npc::frame) == 3) {
            turnNpc(g, i, moveType);
            return true;
        }
    }
    const int dx = npcField(g, i, npc::x) - clampValue(npcField(g, i, npc::xStep), -kTileSize, kTileSize);
    const int dy = npcField(g, i, npc::y) - clampValue(npcField(g, i, npc::yStep), -kTileSize, kTileSize);
    if (dx == lead.x && dy == lead.y) stopNpc(g, i);
    return false;
}

// Moves by the speed; a speed of 0 drops the step.
void moveBySpeed(Game& g, int i, int speed) {
    if (speed <= 0) {
        stopNpc(g, i);
        return;
    }
    const int xs = npcField(g, i, npc::xStep), ys = npcField(g, i, npc::yStep);
    if (xs > 0) {
        setNpcField(g, i, npc::xStep, xs - speed);
        setNpcField(g, i, npc::x, npcField(g, i, npc::x) - speed);
    } else if (xs < 0) {
        setNpcField(g, i, npc::xStep, xs + speed);
        setNpcField(g, i, npc::x, npcField(g, i, npc::x) + speed);
    }
    if (ys > 0) {
        setNpcField(g, i, npc::yStep, ys - speed);
        setNpcField(g, i, npc::y, npcField(g, i, npc::y) - speed);
    } else if (ys < 0) {
        setNpcField(g, i, npc::yStep, ys + speed);
        setNpcField(g, i, npc::y, npcField(g, i, npc::y) + speed);
    }
}

// NPCs never leave the map, whatever its edge mode.
void cropToMap(Game& g, int i, int moveType) {
    const int maxX = mapWidth(g) * kTileSize - kTileSize, maxY = mapHeight(g) * kTileSize - kTileSize;
    auto crop = [&](int field, int stepField, int max) {
        const int v = npcField(g, i, field);
        if (v >= 0 && v <= max) return;
        setNpcField(g, i, field, v < 0 ? 0 : larger(max, 0));
        setNpcField(g, i, stepField, 0);
        turnNpc(g, i, moveType);
    };
    crop(npc::x, npc::xStep, maxX);
    crop(npc::y, npc::yStep, maxY);
}

void npcStep(Game& g, int i) {
    const int d = npcField(g, i, npc::def) - 1;
    const int moveType = npcDefWord(g, d, npcdef::moveType);
    const int activation = npcDefWord(g, d, npcdef::activation);
    setNpcField(g, i, npc::frame, loopVar(npcField(g, i, npc::frame), 0, 3, 1));
    if (stepStarting(npcField(g, i, npc::xStep)) || stepStarting(npcField(g, i, npc::yStep))) {
        if (!suspended(g, suspend::npcWalls) && npcWallRefuses(g, i)) {
            turnNpc(g, i, moveType);
            return;
        }
        if (!suspended(g, suspend::obstruction) && npcObstructed(g, i, activation, moveType)) return;
    }
    // Speed 3 stands for 10 (the map load replaces it only in the definitions that can be drawn).
    moveBySpeed(g, i, vehicleSpeed(npcDefWord(g, d, npcdef::speed)));
    cropToMap(g, i, moveType);
    if (activation == 1 && g.textBoxShowing == 0 && nearLeader(g, i))
        useNpc(g, npcUseTouch, npcField(g, i, npc::x), npcField(g, i, npc::y));
}

}  // namespace

void moveNpcs(Game& g) {
    MapState& m = g.map;
    const bool riding = ridingVehicle(g);
    const int transition = m.vehicle[veh::transition];
    for (int i = 0; i < npc::kInstances; ++i) {
        const int def = npcField(g, i, npc::def);
        if (def <= 0) continue;
        if (riding && m.vehicle[veh::npc] == i && (transition & 0x31) == 0) {
            // The vehicle being ridden goes where the leader goes.
            setNpcField(g, i, npc::x, m.trail[0].x);
            setNpcField(g, i, npc::y, m.trail[0].y);
            setNpcField(g, i, npc::dir, m.trail[0].dir);
            setNpcField(g, i, npc::frame, m.motion[0].frame);
            continue;
        }
        const int d = def - 1;
        const int moveType = npcDefWord(g, d, npcdef::moveType);
        if (!suspended(g, suspend::npcs) && npcDefWord(g, d, npcdef::speed) > 0 && moveType > 0 && i != g.box.speaker &&
            !npcMoving(g, i))
            chooseStep(g, i, moveType);
        if (npcMoving(g, i)) npcStep(g, i);
    }
}

}  // namespace qx
