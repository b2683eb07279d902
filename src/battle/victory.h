// Rewards as enemies fall, and the victory sequence: money, the experience share, level-ups with
// their stat growth and new spells, and the items found.
#pragma once

namespace qx {

struct Game;
struct BattleState;

void addFallRewards(Game& g, BattleState& b, int enemy);
void startVictory(Game& g, BattleState& b);
void victoryFrame(Game& g, BattleState& b);

}  // namespace qx
