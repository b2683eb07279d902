// Attack animation programs: built from the attacker and attack animations of an attack, then
// played a few commands a frame; their inflict steps are where the attack takes effect.
#pragma once

namespace qx {

struct Game;
struct BattleState;

// Program command codes.
namespace anim {
constexpr int end = 0, move = 2, place = 3, show = 5, hide = 6, setFrame = 7, moveTo = 8, waitAll = 9, inflict = 10,
              height = 11, wait = 13, walkFlip = 14, rise = 15;
}

void buildAnimation(Game& g, BattleState& b);
void playAnimation(Game& g, BattleState& b);

}  // namespace qx
