// The spells screen and the equip screen: one hero at a time, left and right for the next.
#pragma once

namespace qx {

struct Game;

void runSpellsScreen(Game& g, int slot);
void runEquipScreen(Game& g, int slot);

}  // namespace qx
