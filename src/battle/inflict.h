// What an attack does: one hit on one target, the costs and checks after it, the fall bookkeeping
// and the checks when an attack has finished.
#pragma once

#include <string>

namespace qx {

struct Game;
struct BattleState;

void inflict(Game& g, BattleState& b, int attacker, int target);
void payCostsAndCheck(Game& g, BattleState& b, int attacker, int target);
// True when c counts as down (HP 0, or an enemy standing with bit 61).
bool fallCheck(Game& g, BattleState& b, int c);
void afterAttack(Game& g, BattleState& b);

// Combatant c falls: the death effect starts (enemies with bit 59 run off to the left instead).
void startFall(BattleState& b, int c);
// Runs the fall check on enemies 4..11 (or heroes 0..3) and counts how many are down.
int fallCheckSide(Game& g, BattleState& b, bool enemies);
// Money changed by an amount within 0 .. 1,000,000,000 (a sum already above the cap is never cut).
void changeMoneyWithBattleCap(Game& g, long long amount);
// The number as the game prints it: non-negative numbers with a leading blank.
std::string basicNumber(long long n);

}  // namespace qx
