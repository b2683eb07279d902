// Attacks used outside battle: the small damage rule shared by items and spells on the map.
#pragma once

namespace qx {

struct Game;

// Applies attack definition `attack` to party slot `target`. caster is a party slot, or -1 for an
// item (the party as a whole, its stats averaged). splitCount is 0 for one target, or the number of
// targets when the attack hits all of them.
void fieldUseAttack(Game& g, int caster, int attack, int target, int splitCount);

}  // namespace qx
