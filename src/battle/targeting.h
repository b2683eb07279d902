// Enemy decisions and the automatic target pickers every automatic choice shares.
#pragma once

#include "battle/battle_records.h"

namespace qx {

struct Game;
struct BattleState;

void enemyDecides(Game& g, BattleState& b, int e);
void pickOneTarget(Game& g, BattleState& b, int a, const AttackDef& attack);
void pickAllTargets(Game& g, BattleState& b, int a, const AttackDef& attack);
void chooseTargets(Game& g, BattleState& b, int a, const AttackDef& attack);

// t may be aimed at by a (heroes always; enemies unless hidden from a's side).
bool aimable(BattleState& b, int a, int t);
// Number of enemies 4..11 with HP 0.
int enemiesAtZero(BattleState& b);

}  // namespace qx
