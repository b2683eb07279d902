// Vehicles: boarding walks the party to the vehicle and lifts it to its height; riding moves at the
// vehicle's speed; landing, the dismount test, the walk to the dismount point and leaving bring
// the party back on foot.
#include "world/vehicles.h"

#include <array>
#include <cstdlib>

#include "core/calls.h"
#include "core/game.h"
#include "dialogue/tags.h"
#include "menus/records.h"
#include "world/encounters.h"
#include "world/map_load.h"
#include "world/npcs.h"
#include "world/party.h"
#include "world/passability.h"

namespace qx {

namespace {
constexpr int kVehicleRecordBytes = 80;
constexpr int kFirstRecordWord = veh::speed;  // words 8..21 come from the ".veh" record

Word& word(Game& g, int w) { return g.map.vehicle[static_cast<std::size_t>(w)]; }
bool flag(const Game& g, int bit) { return wordBit(g.map.vehicle[veh::flags], bit) != 0; }
bool transitionBit(const Game& g, int bit) { return wordBit(g.map.vehicle[veh::transition], bit) != 0; }
void setTransition(Game& g, int bit, bool on) { writeFlagBit(&word(g, veh::transition), 0, bit, on ? 1 : 0); }

// A step of the hero towards smaller or larger z: larger(1, smaller(4, nearest((h - z) / 2))).
int heightStep(int h, int z) { return larger(1, smaller(4, static_cast<int>(roundHalfEven((h - z) / 2.0)))); }

// Boarding and leaving actions (n < 0 script -n, n > 0 text box n) as a frame result, where text
// box n is n + 1 so that 1 can stand for the party menu.
int actionResult(int action) { return action > 0 ? action + 1 : action; }

// The leader takes one step in the way it faces (leaving with the dismount-ahead flag alone).
void stepAhead(Game& g) { startHeroStep(g, 0, g.map.trail[0].dir & 3, 1); }

// Walks the active heroes to (tx, ty). True when all of them stand on it.
bool walkTo(Game& g, int tx, int ty) {
    int arrived = 0;
    for (int k = 0; k < 4; ++k) {
        // Empty slots count as arrived, so the total can reach 4 with fewer than four heroes in
        // the party.
        if (g.party.slots[static_cast<std::size_t>(k)].heroId <= 0) {
            ++arrived;
            continue;
        }
        TrailEntry& t = g.map.trail[static_cast<std::size_t>(5 * k)];
        HeroMotion& m = g.map.motion[static_cast<std::size_t>(k)];
        // A hero within one frame's move of the target (at least 4 pixels) is put exactly on it,
        // so it cannot step past. With target x 140 and speed 10, a hero at x 130 snaps to 140.
        const int snap = larger(m.speed, 4);
        if (std::abs(t.x - tx) <= snap) {
            t.x = wrapWord(tx);
            m.xStep = m.yStep = 0;
        }
        if (std::abs(t.y - ty) <= snap) {
            t.y = wrapWord(ty);
            m.xStep = m.yStep = 0;
        }
        // Snapping on one axis clears both steps, so an axis still short of its target gets a
        // fresh step of 20 here. A positive step leads to smaller coordinates: from x 100 to 140
        // xStep is -20.
        if (t.x != tx && m.xStep == 0) m.xStep = static_cast<Word>(t.x > tx ? kTileSize : -kTileSize);
        if (t.y != ty && m.yStep == 0) m.yStep = static_cast<Word>(t.y > ty ? kTileSize : -kTileSize);
        if (t.x == tx && t.y == ty) ++arrived;
    }
    return arrived == 4;
}

// The end of a walk (boarding or to the dismount point).
int finishWalk(Game& g, int bit) {
    setTransition(g, bit, false);
    const int result = actionResult(word(g, veh::boardAction));
    // The leader walked to the vehicle at speed 10; from here on it moves at the vehicle's own
    // speed.
    g.map.motion[0].speed = static_cast<Word>(vehicleSpeed(word(g, veh::speed)));
    for (HeroMotion& m : g.map.motion) m.xStep = m.yStep = 0;
    if (bit == veh::walkToDismount)
        setTransition(g, veh::leaving, true);
    else if (word(g, veh::height) != 0)
        setTransition(g, veh::rising, true);
    return result;
}

// Raises all four walking heroes, empty slots too, by 1 to 4 pixels a frame, slowing near the top.
// For height 10, z goes 0, 4, 7, 9, 10. The rising bit goes off one frame later, when all four are
// found at the height.
void rise(Game& g) {
    const int h = word(g, veh::height);
    int atHeight = 0;
    for (int k = 0; k < 4; ++k) {
        Word& z = g.map.trail[static_cast<std::size_t>(5 * k)].z;
        if (z < h)
            z = wrapWord(z + heightStep(h, z));
        else
            ++atHeight;
    }
    if (atHeight == 4) setTransition(g, veh::rising, false);
}

void land(Game& g) {
    const int h = word(g, veh::height);
    int down = 0;
    for (int k = 0; k < 4; ++k) {
        Word& z = g.map.trail[static_cast<std::size_t>(5 * k)].z;
        if (z > 0)
            z = wrapWord(z - heightStep(h, z));
        else
            ++down;
    }
    if (down < 4) return;
    // The last step down can pass the ground: from height 10, z goes 10, 9, 8, 7, 5, 3, -1.
    // Setting 0 corrects that and also covers the trail entries between the heroes, which the loop
    // above does not lower.
    for (TrailEntry& t : g.map.trail) t.z = 0;
    setTransition(g, veh::landing, false);
    setTransition(g, veh::dismountCheck, true);
}

// Tests the tile once per request. When the terrain refuses and the height is 0, no transition is
// left and the ride simply goes on.
void dismountCheck(Game& g, int tx, int ty) {
    setTransition(g, veh::dismountCheck, false);
    if (vehicleTerrainTest(word(g, veh::dismountTo), passByteWrapped(g, tx, ty), true)) {
        gatherTrail(g, true);
        if (flag(g, veh::dismountAhead)) {
            // The target is kept in pixels because the leader's tile may change during the walk,
            // while walkTo needs the same point every frame.
            g.map.ride.dismountX = tx * kTileSize;
            g.map.ride.dismountY = ty * kTileSize;
            setTransition(g, veh::walkToDismount, true);
        } else {
            setTransition(g, veh::leaving, true);
        }
    } else if (word(g, veh::height) != 0) {
        setTransition(g, veh::rising, true);  // a flying party goes back up
    }
}

// The riding tag off, the leader's own speed back, VehicleState cleared.
void endRide(Game& g) {
    // The tag number and the walking speed lie in the array that fill(0) wipes, so both are used
    // first. The wipe also clears the riding word, which ends the ride for ridingVehicle.
    if (word(g, veh::ridingTag) >= 2) setTag(g, word(g, veh::ridingTag), false);
    g.map.motion[0].speed = static_cast<Word>(vehicleSpeed(word(g, veh::walkSpeed)));
    g.map.vehicle.fill(0);
}

int leave(Game& g) {
    // The action and the flags must be read before endRide clears them. The step ahead is for the
    // dismount-ahead flag alone; with the check-ahead flag as well, the party has already walked
    // to that tile.
    const int result = actionResult(word(g, veh::leaveAction));
    const bool ahead = flag(g, veh::dismountAhead) && !flag(g, veh::checkAhead);
    if (ahead) stepAhead(g);
    endRide(g);
    gatherTrail(g, true);
    g.battleCountdown = randomRange(g, 100, 60);
    return result;
}

// The use and cancel keys while riding (and standing on a tile). Whether a transition runs is asked
// once, before both keys: a dismount on the use key does not swallow the cancel key's action.
int keyActions(Game& g) {
    int result = 0;
    const auto& c = g.pf.input.controls;
    if (word(g, veh::transition) != 0 || g.gen.bit(GeneralData::suspendBits, suspend::player)) return result;
    for (int control : {ctl::Use, ctl::Cancel}) {
        const HeroMotion& m = g.map.motion[0];
        if (c[static_cast<std::size_t>(control)] <= 1 || m.xStep != 0 || m.yStep != 0) continue;
        const int action = word(g, control == ctl::Use ? veh::useAction : veh::cancelAction);
        if (action == -1) result = 1;
        else if (action == 0) leaveVehicle(g);
        else if (action > 0) result = -action;
    }
    return result;
}
}  // namespace

// A step of 20 has to run down to exactly 0. In advanceAlongStep speed 3 would take it from 2 to
// -1 and back without end, while 10 finishes it in two frames.
int vehicleSpeed(int w) { return w == 3 ? 10 : w; }

bool vehicleTerrainTest(int type, int pass, bool otherwise) {
    const bool a = (pass & passbit::vehicleA) != 0, b = (pass & passbit::vehicleB) != 0;
    switch (type) {
        case 1: return a;
        case 2: return b;
        case 3: return a && b;
        case 4: return a || b;
        case 5: return !a;
        case 6: return !b;
        case 7: return !a && !b;
        case 8: return true;
        // The calls here pass true, so a vehicle with type 0 can be boarded or left on any
        // terrain.
        default: return otherwise;
    }
}

bool ridingVehicle(const Game& g) { return g.map.vehicle[veh::riding] != 0; }

void boardVehicle(Game& g, int v, int npcInstance) {
    std::array<Word, kVehicleRecordBytes / 2> rec{};
    readLumpRecord(g, ".veh", kVehicleRecordBytes, v, rec.data());
    const TrailEntry& lead = g.map.trail[0];
    // The terrain under the leader is tested before anything is changed, so a refused boarding
    // leaves the vehicle state, speed and tag as they were.
    if (!vehicleTerrainTest(rec[veh::boardFrom], passByteAtPixel(g, lead.x, lead.y), true)) return;
    auto& s = g.map.vehicle;
    s.fill(0);
    for (int w = kFirstRecordWord; w < veh::kWords; ++w) s[static_cast<std::size_t>(w)] = rec[static_cast<std::size_t>(w)];
    s[veh::riding] = -1;
    s[veh::npc] = static_cast<Word>(npcInstance);
    // The walking speed has to be saved before the next line overwrites it; endRide restores the
    // leader's speed from this word.
    s[veh::walkSpeed] = g.map.motion[0].speed;
    g.map.motion[0].speed = 10;
    setTransition(g, veh::boarding, true);
    if (s[veh::ridingTag] >= 2) setTag(g, s[veh::ridingTag], true);
}

// The order of the tests lets one stage lead into the next within a frame: a finished landing is
// followed at once by the dismount test and, if that sets the leaving bit, by leaving. A refused
// landing starts to rise, and a finished dismount walk leaves, only on the next frame, because
// those tests have already passed.
int vehicleFrame(Game& g, int tx, int ty) {
    int result = 0;
    if (transitionBit(g, veh::boarding)) {
        const int i = word(g, veh::npc);
        if (walkTo(g, npcField(g, i, npc::x), npcField(g, i, npc::y))) result = finishWalk(g, veh::boarding);
    }
    if (transitionBit(g, veh::rising)) rise(g);
    if (transitionBit(g, veh::landing)) land(g);
    if (transitionBit(g, veh::dismountCheck)) dismountCheck(g, tx, ty);
    if (transitionBit(g, veh::leaving)) return leave(g);
    if (transitionBit(g, veh::walkToDismount)) {
        if (walkTo(g, g.map.ride.dismountX, g.map.ride.dismountY)) result = finishWalk(g, veh::walkToDismount);
        // Returning here keeps the keys unread during the walk to the dismount point.
        return result;
    }
    const int keys = keyActions(g);
    return keys != 0 ? keys : result;
}

int rideVehicle(Game& g) {
    if (!ridingVehicle(g)) return 0;
    const TrailEntry& lead = g.map.trail[0];
    int tx = tileOf(lead.x), ty = tileOf(lead.y);
    if (flag(g, veh::dismountAhead) && flag(g, veh::checkAhead)) {
        static constexpr int kAhead[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        // A size of at least 1 keeps the remainder below from dividing by zero. Adding w before
        // the second remainder brings a negative tile back onto the map: on a map 30 wide, facing
        // left from tile 0 gives -1, then 29.
        const int w = larger(mapWidth(g), 1), h = larger(mapHeight(g), 1);
        tx = ((tx + kAhead[lead.dir & 3][0]) % w + w) % w;
        ty = ((ty + kAhead[lead.dir & 3][1]) % h + h) % h;
    }
    return vehicleFrame(g, tx, ty);
}

void leaveVehicle(Game& g) {
    if (!ridingVehicle(g)) return;
    // The leader's step is dropped so that it stays in place while vehicleFrame carries out the
    // landing or the dismount test.
    g.map.motion[0].xStep = g.map.motion[0].yStep = 0;
    setTransition(g, word(g, veh::height) != 0 ? veh::landing : veh::dismountCheck, true);
}

void forcedDismount(Game& g) {
    if (flag(g, veh::dismountAhead) && !flag(g, veh::checkAhead)) stepAhead(g);
    // There is no landing, terrain test or walk here, and no frame result to return, so the
    // leaving action is started directly, before endRide clears the words.
    const int action = word(g, veh::leaveAction);
    if (action > 0) openTextBox(g, action);
    else if (action < 0) triggerScript(g, -action, "dismount");
    endRide(g);
    const TrailEntry lead = g.map.trail[0];
    for (int e = 1; e < 16; ++e) {
        g.map.trail[static_cast<std::size_t>(e)].x = lead.x;
        g.map.trail[static_cast<std::size_t>(e)].y = lead.y;
    }
    g.battleCountdown = randomRange(g, 100, 60);
}

}  // namespace qx
