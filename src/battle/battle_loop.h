// The battle's set-up, its frame loop with the ready meters and fleeing, and its ending.
#pragma once

namespace qx {

struct Game;
struct BattleState;

// Set-up steps 1..12 for a formation.
void battleSetUp(Game& g, BattleState& b, int formation);
// Loads the enemy named by formation slot k into combatant 4 + k (stats, flags, picture, palette).
void loadEnemy(Game& g, BattleState& b, int k);
// Sprite palette `palette` into palette slot `slot`; a missing palette lump goes to the error screen,
// once a battle.
void loadBattlePalette(Game& g, BattleState& b, int slot, int palette);
// Calls in `count` enemies (enemy + 1 = v) into the lowest empty formation slots.
void callInEnemies(Game& g, BattleState& b, int v, int count);
// One battle frame; false when the battle has ended.
bool battleFrame(Game& g, BattleState& b);
// Frame step 11: the ready meters of everyone without a queued attack.
void advanceReadyMeters(Game& g, BattleState& b);
// Frame step 4: the cancel-and-menu key held down makes the party run.
void fleeStep(Game& g, BattleState& b);
// The battle is over: HP and MP back into the party, fade out; the value runBattle returns.
int endBattle(Game& g, BattleState& b);

}  // namespace qx
