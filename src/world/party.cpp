#include "world/party.h"

#include <cstdlib>

#include "core/calls.h"
#include "core/game.h"
#include "world/doors.h"
#include "world/encounters.h"
#include "world/map_load.h"
#include "world/map_view.h"
#include "world/npcs.h"
#include "world/passability.h"
#include "world/vehicles.h"

namespace qx {

namespace {

TrailEntry& trailOf(Game& g, int k) { return g.map.trail[static_cast<std::size_t>(5 * k)]; }
HeroMotion& motionOf(Game& g, int k) { return g.map.motion[static_cast<std::size_t>(k)]; }

bool suspended(const Game& g, int bit) { return g.gen.bit(GeneralData::suspendBits, bit) != 0; }
int vehicleWord(const Game& g, int w) { return g.map.vehicle[static_cast<std::size_t>(w)]; }
bool vehicleFlag(const Game& g, int bit) { return wordBit(g.map.vehicle[veh::flags], bit) != 0; }

// The vehicle's blocked-by terrain refuses a step into a tile.
bool vehicleBlocks(const Game& g, int pass) {
    return ridingVehicle(g) && vehicleTerrainTest(vehicleWord(g, veh::blockedBy), pass, false);
}

// Walls on either side of the edge a step crosses, and the vehicle's blocked-by terrain; the
// neighbours wrap around the map edges. The y test comes first; each cancels only its own component.
void wallTests(Game& g, int k) {
    HeroMotion& m = motionOf(g, k);
    const TrailEntry& t = trailOf(g, k);
    const int tx = tileOf(t.x), ty = tileOf(t.y);
    const int cur = passByteWrapped(g, tx, ty);
    const int up = passByteWrapped(g, tx, ty - 1), down = passByteWrapped(g, tx, ty + 1);
    const int left = passByteWrapped(g, tx - 1, ty), right = passByteWrapped(g, tx + 1, ty);
    if (m.yStep > 0 && ((cur & passbit::north) || (up & passbit::south) || vehicleBlocks(g, up))) m.yStep = 0;
    if (m.yStep < 0 && ((cur & passbit::south) || (down & passbit::north) || vehicleBlocks(g, down))) m.yStep = 0;
    if (m.xStep > 0 && ((cur & passbit::west) || (left & passbit::east) || vehicleBlocks(g, left))) m.xStep = 0;
    if (m.xStep < 0 && ((cur & passbit::east) || (right & passbit::west) || vehicleBlocks(g, right))) m.xStep = 0;
}

// May a push of this type move an NPC in direction dir?
bool pushAllows(int pushType, int dir) {
    switch (pushType) {
        case 1: return true;
        case 2: return dir == 0 || dir == 2;
        case 3: return dir == 1 || dir == 3;
        case 4: return dir == 0;
        case 5: return dir == 1;
        case 6: return dir == 2;
        case 7: return dir == 3;
        default: return false;
    }
}

// An NPC on the tile the hero steps into stops the step; it may be pushed on, or touched.
void npcTests(Game& g, int k) {
    HeroMotion& m = motionOf(g, k);
    const TrailEntry& t = trailOf(g, k);
    for (int i = 0; i < npc::kInstances; ++i) {
        const int def = npcField(g, i, npc::def);
        if (def <= 0 || npcDefWord(g, def - 1, npcdef::activation) >= 2) continue;
        if (destinationTile(t.x, t.y, m.xStep, m.yStep) != npcDestinationTile(g, i)) continue;
        m.xStep = 0;
        m.yStep = 0;
        // The push goes the way hero k walks, its own entry's direction. (The entries between the
        // heroes are points of the trail left behind; while the caterpillar is suspended and a script
        // walks a follower they face wherever the party once went, and a push that way would move
        // the NPC sideways or back into the hero.)
        const int pushType = npcDefWord(g, def - 1, npcdef::pushType);
        if (pushType > 0 && !npcMoving(g, i) && pushAllows(pushType, t.dir)) startNpcStepIn(g, i, t.dir);
        const TrailEntry& lead = g.map.trail[0];
        const int nx = npcField(g, i, npc::x), ny = npcField(g, i, npc::y);
        if (npcDefWord(g, def - 1, npcdef::activation) == 1 && k == 0 && std::abs(nx - lead.x) <= kTileSize &&
            std::abs(ny - lead.y) <= kTileSize)
            useNpc(g, npcUseTouch, nx, ny);
    }
}

// Step 1: the tests a step must pass when it starts (every multiple of 20 starts one again).
void stepStartTests(Game& g, int k) {
    const HeroMotion& m = motionOf(g, k);
    if (!stepStarting(m.xStep) && !stepStarting(m.yStep)) return;
    if (g.walkThroughWalls != 0) return;
    if (vehicleFlag(g, veh::ignoresWalls)) return;
    const TrailEntry& t = trailOf(g, k);
    if (ridingVehicle(g) && vehicleTerrainTest(vehicleWord(g, veh::wallsIgnored), passByteAtPixel(g, t.x, t.y), false))
        return;
    const bool transition = vehicleWord(g, veh::transition) != 0;
    if (!suspended(g, suspend::heroWalls) && !transition) wallTests(g, k);
    if (!suspended(g, suspend::obstruction) && !transition) npcTests(g, k);
}

// Step 2: the caterpillar's trail follows the leader, and the walk frames turn over.
void advanceTrail(Game& g) {
    MapState& m = g.map;
    if (suspended(g, suspend::caterpillar)) {
        for (HeroMotion& h : m.motion)
            if (h.xStep != 0 || h.yStep != 0) h.frame = static_cast<Word>(loopVar(h.frame, 0, 3, 1));
        return;
    }
    if (m.motion[0].xStep == 0 && m.motion[0].yStep == 0) return;
    for (int e = 15; e >= 1; --e) {
        TrailEntry& to = m.trail[static_cast<std::size_t>(e)];
        const TrailEntry& from = m.trail[static_cast<std::size_t>(e - 1)];
        to.x = from.x;
        to.y = from.y;
        to.dir = from.dir;
    }
    for (HeroMotion& h : m.motion) h.frame = static_cast<Word>(loopVar(h.frame, 0, 3, 1));
}

void moveHero(Game& g, int k) {
    HeroMotion& m = motionOf(g, k);
    TrailEntry& t = trailOf(g, k);
    bool& moved = g.map.walk.moved[static_cast<std::size_t>(k)];
    const bool alongX = advanceAlongStep(m.xStep, t.x, m.speed);
    const bool alongY = advanceAlongStep(m.yStep, t.y, m.speed);
    moved = alongX || alongY;
}

// The k-th occupied slot among slots 0..3, or -1.
int occupiedSlot(const Game& g, int k) {
    for (int s = 0; s < 4; ++s)
        if (g.party.slots[static_cast<std::size_t>(s)].heroId > 0 && k-- == 0) return s;
    return -1;
}

bool anyHeroStanding(const Game& g) {
    for (int s = 0; s < 4; ++s) {
        const HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
        if (h.heroId <= 0) continue;
        const auto& hp = h.stats[stat::hp];
        if (!(hp[stat::cur] < 1 && hp[stat::max] > 0)) return true;
    }
    return false;
}

// A hero that has just finished a step (its own, or the leader's in the caterpillar) on a harm tile.
void harmTest(Game& g, int k) {
    const int ref = suspended(g, suspend::caterpillar) ? k : 0;
    const HeroMotion& r = motionOf(g, ref);
    if (!g.map.walk.moved[static_cast<std::size_t>(ref)] || r.xStep != 0 || r.yStep != 0) return;
    const TrailEntry& t = trailOf(g, k);
    if ((passByteAtPixel(g, t.x, t.y) & passbit::harm) == 0) return;
    const int slot = occupiedSlot(g, k);
    if (slot >= 0) {
        auto& hp = g.party.slots[static_cast<std::size_t>(slot)].stats[stat::hp];
        hp[stat::cur] = static_cast<Word>(clampValue(hp[stat::cur] - g.map.info[MapInfo::harmDamage], 0, hp[stat::max]));
        // The flash covers the whole of the frame drawn next, so that it is seen for one frame.
        const int flash = g.map.info[MapInfo::harmFlash];
        if (flash != 0) g.map.walk.flashColour = flash;
    }
    if (!anyHeroStanding(g)) g.partyWiped = 1;
}

// Wrap mode carries a hero over to the far side; otherwise the edge stops it.
void mapEdges(Game& g, int k) {
    HeroMotion& m = motionOf(g, k);
    TrailEntry& t = trailOf(g, k);
    const int w = mapWidth(g) * kTileSize, h = mapHeight(g) * kTileSize;
    if (g.map.info[MapInfo::edgeMode] == 1) {
        auto wrap = [](Word& pos, int size) {
            if (size <= 0) return;
            if (pos < 0) pos = wrapWord(pos + size);
            else if (pos >= size) pos = wrapWord(pos - size);
        };
        wrap(t.x, w);
        wrap(t.y, h);
        return;
    }
    auto crop = [](Word& pos, Word& step, int size) {
        if (pos < 0) {
            pos = 0;
            step = 0;
        } else if (pos > size - kTileSize) {
            pos = wrapWord(larger(size - kTileSize, 0));
            step = 0;
        }
    };
    crop(t.x, m.xStep, w);
    crop(t.y, m.yStep, h);
}

// NPCs stepped on at the end of the leader's step.
void stepOnNpcs(Game& g) {
    if (suspended(g, suspend::obstruction)) return;
    const bool riding = ridingVehicle(g);
    if (riding && !vehicleFlag(g, veh::stepOnNpcs)) return;
    const TrailEntry& lead = g.map.trail[0];
    for (int i = 0; i < npc::kInstances; ++i) {
        const int def = npcField(g, i, npc::def);
        if (def <= 0) continue;
        if (riding && i == g.map.vehicle[veh::npc]) continue;
        if (npcDefWord(g, def - 1, npcdef::activation) != 2) continue;
        const int nx = npcField(g, i, npc::x), ny = npcField(g, i, npc::y);
        if (nx == lead.x && ny == lead.y) useNpc(g, npcUseTouch, nx, ny);
    }
}

// Step 5: what the end of the leader's step brings.
void endOfStep(Game& g) {
    const HeroMotion& m = g.map.motion[0];
    if (!(g.map.walk.moved[0] || g.forceStepEffects == 1)) return;
    if (!onTileBoundary(m.xStep) || !onTileBoundary(m.yStep)) return;
    g.forceStepEffects = 0;
    stepOnNpcs(g);
    checkDoors(g);
    encounterStep(g);
    if (g.map.info[MapInfo::stepScript] > 0) {
        const TrailEntry& lead = g.map.trail[0];
        triggerScript(g, g.map.info[MapInfo::stepScript], "eachstep", {tileOf(lead.x), tileOf(lead.y), lead.dir});
    }
}

}  // namespace

bool heroIsMoving(const Game& g, int k) {
    if (k < 0 || k > 3) return false;
    const HeroMotion& m = g.map.motion[static_cast<std::size_t>(k)];
    return m.xStep != 0 || m.yStep != 0;
}

void startHeroStep(Game& g, int k, int dir, int tiles) {
    if (k < 0 || k > 3 || dir < 0 || dir > 3) return;
    HeroMotion& m = motionOf(g, k);
    const Word dist = wrapWord(static_cast<std::int64_t>(tiles) * kTileSize);
    switch (dir) {
        case 0: m.yStep = dist; break;
        case 1: m.xStep = wrapWord(-dist); break;
        case 2: m.yStep = wrapWord(-dist); break;
        default: m.xStep = dist; break;
    }
    trailOf(g, k).dir = static_cast<Word>(dir);
}

void gatherTrail(Game& g, bool zeroHeight) {
    const TrailEntry lead = g.map.trail[0];
    for (TrailEntry& t : g.map.trail) {
        t.x = lead.x;
        t.y = lead.y;
        t.dir = lead.dir;
        if (zeroHeight) t.z = 0;
    }
}

void walkingInput(Game& g) {
    const auto& c = g.pf.input.controls;
    auto still = [&] { return g.map.motion[0].xStep == 0 && g.map.motion[0].yStep == 0; };
    // Of two arrows held together the first in this order wins: there are no diagonal steps.
    static constexpr int kArrows[4][2] = {{ctl::Up, 0}, {ctl::Down, 2}, {ctl::Left, 3}, {ctl::Right, 1}};
    for (const auto& [control, dir] : kArrows)
        if (still() && c[static_cast<std::size_t>(control)] > 0) startHeroStep(g, 0, dir, 1);
    if (still() && c[ctl::Use] > 1 && !ridingVehicle(g)) useNpc(g, npcUseKey);
}

void heroStep(Game& g) {
    for (int k = 0; k < 4; ++k) stepStartTests(g, k);
    advanceTrail(g);
    for (int k = 0; k < 4; ++k) {
        moveHero(g, k);
        harmTest(g, k);
        mapEdges(g, k);
    }
    endOfStep(g);
    updateCamera(g);
}

}  // namespace qx
