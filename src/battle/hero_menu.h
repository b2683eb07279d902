// The heroes' command menus (commands, spell lists, items) and the choice of targets.
#pragma once

namespace qx {

struct Game;
struct BattleState;

// Opens the command list of hero h.
void openHeroMenu(BattleState& b, int h);
// One frame of input for the open menu.
void heroMenuFrame(Game& g, BattleState& b);
// The open menu, the target cursor or the menu marker.
void drawHeroMenu(Game& g, BattleState& b);

}  // namespace qx
