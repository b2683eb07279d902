/*
 * Gives bounds-checked access to the NPC tables, hides instances by tag and carries out the use of
 * an NPC. An instance stores its definition number plus one, so 0 marks an empty or hidden place
 * and callers subtract one before reading a definition. useNpc finds its target by pixel distance,
 * then applies the definition's effects in a fixed order, with g.box.speaker naming the NPC in
 * use.
 */
#include "world/npcs.h"

#include <cstdlib>

#include "core/calls.h"
#include "core/game.h"
#include "dialogue/tags.h"
#include "menus/items.h"
#include "world/map_load.h"
#include "world/passability.h"
#include "world/vehicles.h"

namespace qx {

namespace {
// Presence conditions test the plain bit: -t holds while tag t is off; 1 and -1 are not special here.
bool presenceHolds(const Game& g, int t) { return t > 0 ? readTag(g, t) : !readTag(g, -t); }

bool inInstanceTable(int i, int field) { return i >= 0 && i < npc::kInstances && field >= 0 && field < 7; }

// The NPC found by useNpc: the lowest-numbered present one within 15 pixels of the target in x and
// y, never the vehicle being ridden.
int npcAt(const Game& g, int tx, int ty) {
    const bool riding = ridingVehicle(g);
    for (int i = 0; i < npc::kInstances; ++i) {
        if (npcField(g, i, npc::def) <= 0) continue;
        // The ridden vehicle is moved along with the leader, so it could otherwise be found in
        // place of the NPC meant.
        if (riding && i == g.map.vehicle[veh::npc]) continue;
        // For a target x of 100, an NPC at 115 is found and one at 116 is not; a neighbour a full
        // tile of 20 away never matches.
        if (std::abs(npcField(g, i, npc::x) - tx) <= 15 && std::abs(npcField(g, i, npc::y) - ty) <= 15) return i;
    }
    return -1;
}
}  // namespace

int npcDefWord(const Game& g, int d, int field) {
    // An empty instance gives d = -1, which reads as zeros here, so callers need no test of their
    // own.
    if (d < 0 || d >= kNpcDefinitions || field < 0 || field >= npcdef::kWords) return 0;
    return g.map.npcDefs[static_cast<std::size_t>(d * npcdef::kWords + field)];
}

int npcField(const Game& g, int i, int field) {
    return inInstanceTable(i, field) ? g.map.npcs[static_cast<std::size_t>(npc::at(field, i))] : 0;
}

void setNpcField(Game& g, int i, int field, int value) {
    if (inInstanceTable(i, field)) g.map.npcs[static_cast<std::size_t>(npc::at(field, i))] = wrapWord(value);
}

bool npcMoving(const Game& g, int i) { return npcField(g, i, npc::xStep) != 0 || npcField(g, i, npc::yStep) != 0; }

int firstNpcOf(const Game& g, int d) {
    for (int i = 0; i < npc::kInstances; ++i)
        if (npcField(g, i, npc::def) == d + 1) return i;
    return -1;
}

// A step holds the distance left with its sign reversed, since the destination is position minus
// step: going right from x 40 with step -20 leads to 60. The other axis keeps whatever step it
// had.
void startNpcStepIn(Game& g, int i, int dir) {
    switch (dir) {
        case 0: setNpcField(g, i, npc::yStep, kTileSize); break;
        case 1: setNpcField(g, i, npc::xStep, -kTileSize); break;
        case 2: setNpcField(g, i, npc::yStep, -kTileSize); break;
        case 3: setNpcField(g, i, npc::xStep, kTileSize); break;
        default: break;
    }
}

TilePos npcDestinationTile(const Game& g, int i) {
    return destinationTile(npcField(g, i, npc::x), npcField(g, i, npc::y), npcField(g, i, npc::xStep),
                           npcField(g, i, npc::yStep));
}

// Can only hide: def is overwritten with 0, so a later call cannot bring an instance back when its
// tags change.
void applyNpcVisibility(Game& g) {
    for (int i = 0; i < npc::kInstances; ++i) {
        Word& def = g.map.npcs[static_cast<std::size_t>(npc::at(npc::def, i))];
        if (def <= 0) continue;
        // Taken before the tests because def is a reference into the table and may become 0 on the
        // way; the later conditions still need the definition.
        int d = def - 1;
        int tag1 = npcDefWord(g, d, npcdef::appearTag1);
        int tag2 = npcDefWord(g, d, npcdef::appearTag2);
        int oneTime = npcDefWord(g, d, npcdef::oneTimeId);
        // A tag of 0 sets no condition, and both tags must hold for the NPC to stay. A value of -7
        // keeps it only while tag 7 is off.
        if (tag1 != 0 && !presenceHolds(g, tag1)) def = 0;
        if (tag2 != 0 && !presenceHolds(g, tag2)) def = 0;
        if (oneTime > 0 && readTag(g, kOneTimeTagBase + oneTime)) def = 0;
    }
}

void useNpc(Game& g, int mode, int targetX, int targetY) {
    // Cleared before the search, so a use that finds nobody leaves no speaker behind.
    g.box.speaker = -1;
    if (mode == npcUseKey) {
        const TrailEntry& lead = g.map.trail[0];
        targetX = lead.x;
        targetY = lead.y;
        switch (lead.dir) {
            case 0: targetY -= kTileSize; break;
            case 1: targetX += kTileSize; break;
            case 2: targetY += kTileSize; break;
            case 3: targetX -= kTileSize; break;
            default: break;
        }
    }
    const int i = npcAt(g, targetX, targetY);
    if (i < 0) return;
    const int d = npcField(g, i, npc::def) - 1;
    auto word = [&](int field) { return npcDefWord(g, d, field); };
    // A step-on NPC ignores the use key (and does not become the speaker: it would stand still).
    if (mode == npcUseKey && word(npcdef::activation) == 2) return;
    // As the speaker the NPC chooses no new steps in moveNpcs.
    g.box.speaker = i;

    if (word(npcdef::itemGiven) > 0) getItem(g, word(npcdef::itemGiven));
    if (word(npcdef::facing) < 2) {
        // The direction is saved before the NPC turns towards the leader, opposite to the leader's
        // own: a leader facing 1 (right) turns it to 3 (left). A facing of 2 or more leaves it as
        // it stands.
        g.box.speakerFormerDir = npcField(g, i, npc::dir);
        setNpcField(g, i, npc::dir, loopVar(g.map.trail[0].dir & 3, 0, 3, 2));
    }
    // Set before the visibility pass below, which reads this tag to hide the NPC.
    if (word(npcdef::oneTimeId) > 0) setTag(g, kOneTimeTagBase + word(npcdef::oneTimeId), true);
    if (word(npcdef::script) > 0) triggerScript(g, word(npcdef::script), "NPC", {word(npcdef::scriptArg)});
    if (word(npcdef::vehicle) > 0) boardVehicle(g, word(npcdef::vehicle) - 1, i);
    const int box = word(npcdef::textBox);
    if (box == 0)
        g.box.speaker = -1;
    else
        openTextBox(g, box);
    // Comes after the item, the script and the boarding, so the tags are worked out from the state
    // those leave.
    evaluateHeroTags(g);
    evaluateItemTags(g);
    // Without a text box a used one-time NPC vanishes at once; with one, when the box closes.
    if (box == 0) {
        reloadNpcInstances(g, true, g.currentMap);
        applyNpcVisibility(g);
    }
}

}  // namespace qx
