// Choosing heroes of the active party as targets outside battle (the items and spells screens):
// which slots may be chosen, and the box that shows them.
#pragma once

namespace qx {

struct Game;

struct FieldTarget {
    bool on = false;     // target mode
    int slot = 0;        // the one target
    int all = 0;         // above 0: all valid targets (their number) are chosen
    bool fallen = false; // fallen heroes may be chosen too
};

// An active slot with a hero alive, or any hero when fallen ones may be chosen.
bool validFieldTarget(const Game& g, int slot, bool fallen);
int countFieldTargets(const Game& g, bool fallen);
// The first valid target, or -1 when there is none.
int firstFieldTarget(const Game& g, bool fallen);
// Up and down over the valid targets, wrapping.
void stepFieldTarget(const Game& g, FieldTarget& t, int step);

// The target box: `dx` 0 on the items screen, 36 on the spells screen; `frame` is the walking
// frame of the target (the others show frame 4).
void drawFieldTargets(Game& g, const FieldTarget& t, int dx, int blink, int frame);

}  // namespace qx
