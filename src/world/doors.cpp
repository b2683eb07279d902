/*
 * Moves the leader from one map to another through doors. checkDoors chooses the door, either the
 * forced one or the one at the leader's tile, and useDoor follows its first link with fulfilled
 * conditions. The link's words are read before loadMap, which replaces the link table with that of
 * the new map.
 */
#include "world/doors.h"

#include "core/calls.h"
#include "core/game.h"
#include "dialogue/tags.h"
#include "menus/records.h"
#include "world/encounters.h"
#include "world/map_load.h"
#include "world/passability.h"
#include "world/vehicles.h"

namespace qx {

namespace {
// useDoor passes a door number taken from link data; outside the table it reads as 0 instead of
// past the array.
int doorWord(const Game& g, int field, int d) {
    if (d < 0 || d >= door::kDoors) return 0;
    return g.map.doors[static_cast<std::size_t>(field + d)];
}
int linkWord(const Game& g, int field, int l) { return g.map.doorLinks[static_cast<std::size_t>(field + l)]; }
}  // namespace

void forceDoor(Game& g, int d) {
    g.map.encounter.forcedDoor = d + 1;
    checkDoors(g);
}

void checkDoors(Game& g) {
    int& forced = g.map.encounter.forcedDoor;
    // A vehicle without the usesDoors bit passes over doors, but a forced door is taken even then.
    if (ridingVehicle(g) && !wordBit(g.map.vehicle[veh::flags], veh::usesDoors) && forced == 0) return;
    const TrailEntry& lead = g.map.trail[0];
    for (int d = 0; d < door::kDoors; ++d) {
        if (doorWord(g, door::exists, d) != 1) continue;
        if (forced == d + 1 || (tileOf(lead.x) == doorWord(g, door::x, d) && tileOf(lead.y) + 1 == doorWord(g, door::y, d))) {
            // Cleared before the door is used, so the request is gone even when no link's
            // conditions hold.
            forced = 0;
            useDoor(g, d);
            return;
        }
    }
    // A forced door that names no door of this map is dropped rather than kept for later maps.
    forced = 0;
}

void useDoor(Game& g, int d) {
    g.loadedGame = 0;
    const int leftMap = g.currentMap;
    for (int l = 0; l < doorlink::kLinks; ++l) {
        if (linkWord(g, doorlink::source, l) != d) continue;
        if (!tagCondition(g, linkWord(g, doorlink::condition1, l), true) ||
            !tagCondition(g, linkWord(g, doorlink::condition2, l), true))
            continue;
        const int toDoor = linkWord(g, doorlink::destDoor, l);
        g.currentMap = linkWord(g, doorlink::destMap, l);
        // The arrival point is stored in the destination map's door table, so that table must be
        // in place before the leader is positioned.
        readLumpRecordInPlace(g, ".dox", 600, g.currentMap, g.map.doors.data());
        TrailEntry& lead = g.map.trail[0];
        lead.x = wrapWord(doorWord(g, door::x, toDoor) * kTileSize);
        lead.y = wrapWord((doorWord(g, door::y, toDoor) - 1) * kTileSize);
        fadePaletteToColour(g.pf, g.fadeScratch.data(), 0, 0, 0);
        g.fadeInPending = 2;
        freeMapLayers(g);
        // With afterBattle at 0, loadMap reads the NPCs afresh and gathers the trail on the
        // leader's new position.
        g.afterBattle = 0;
        if (g.currentMap == leftMap) g.loadedGame = 1;  // the vehicle and the trail are kept
        loadMap(g);
        g.battleCountdown = randomRange(g, 100, 60);
        return;
    }
}

}  // namespace qx
