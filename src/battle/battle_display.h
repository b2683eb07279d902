// The battle's pictures: the sprite store on page 3, the sprites' movement and dissolve, and
// everything drawn each frame.
#pragma once

namespace qx {

struct Game;
struct BattleState;

// Loads picture records into the store rows of page 3.
void storeHeroPicture(Game& g, BattleState& b, int slot, int picture);
void storeEnemyPicture(Game& g, BattleState& b, int c, int set, int picture);
void storeAttackPicture(Game& g, BattleState& b, int picture);
void storeWeaponPicture(Game& g, BattleState& b, int picture);

void moveSprites(Game& g, BattleState& b);
void drawBattle(Game& g, BattleState& b);
void drawDebugOverlay(Game& g, BattleState& b);

}  // namespace qx
