/*
 * Decides which of the four active slots can be targeted, and draws the box that shows the choice.
 * validFieldTarget holds the rule; counting, finding the first, stepping and the highlight for all
 * targets ask it, so a change there reaches them together. The choice itself lives in the caller's
 * FieldTarget.
 */
#include "menus/field_targets.h"

#include <string>

#include "core/game.h"
#include "menus/menu_common.h"
#include "menus/widgets.h"

namespace qx {

bool validFieldTarget(const Game& g, int slot, bool fallen) {
    if (slot < 0 || slot > 3 || !slotOccupied(g, slot)) return false;
    return fallen || g.party.slots[static_cast<std::size_t>(slot)].stats[stat::hp][stat::cur] > 0;
}

int countFieldTargets(const Game& g, bool fallen) {
    int n = 0;
    for (int s = 0; s < 4; ++s) n += validFieldTarget(g, s, fallen) ? 1 : 0;
    return n;
}

int firstFieldTarget(const Game& g, bool fallen) {
    for (int s = 0; s < 4; ++s)
        if (validFieldTarget(g, s, fallen)) return s;
    return -1;
}

void stepFieldTarget(const Game& g, FieldTarget& t, int step) {
    // Without a valid target the loop below would never end; with just one it goes round and lands
    // on it again.
    if (countFieldTargets(g, t.fallen) == 0) return;
    do t.slot = loopVar(t.slot, 0, 3, step);
    while (!validFieldTarget(g, t.slot, t.fallen));
}

void drawFieldTargets(Game& g, const FieldTarget& t, int dx, int blink, int frame) {
    Platform& pf = g.pf;
    const int page = g.drawPage;
    centreBox(pf, 160 + dx, 47, 160, 88, 2, page);
    if (t.all > 0) fillBox(pf, 84 + dx, 8, 152, 80, 2 * blink, page);
    else fillBox(pf, 84 + dx, 20 * t.slot + 8, 152, 20, 2, page);
    for (int s = 0; s < 4; ++s) {
        if (!slotOccupied(g, s)) continue;
        // A single target is highlighted by its slot alone, without asking whether it is valid.
        const bool chosen = t.all > 0 ? validFieldTarget(g, s, t.fallen) : s == t.slot;
        const HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
        drawPartyWalkabout(g, visibleIndex(g, s), chosen ? frame : 4, 89 + dx, 20 * s + 8, page);
        edgePrint(pf, std::to_string(h.stats[stat::hp][stat::cur]) + "/" + std::to_string(h.stats[stat::hp][stat::max]),
                  119 + dx, 20 * s + 16, chosen ? 14 + blink : 7, page);
    }
}

}  // namespace qx
