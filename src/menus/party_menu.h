// The party menu on the map, and the screens that concern the party as a whole: status, order and
// team, the mini-map and the quit prompt, plus the map picture every screen is drawn over.
#pragma once

#include <array>
#include <string>

namespace qx {

struct Game;

// Command codes of the party menu.
namespace menucmd {
constexpr int quit = 0, status = 1, map = 2, spell = 3, items = 4, equip = 5, save = 6, volume = 7, order = 8;
constexpr int kCount = 9;
}  // namespace menucmd

// The commands in menu order, those the map forbids moved behind the shown ones; `last` is the
// index of the last shown command.
std::array<int, menucmd::kCount> partyMenuCommands(const Game& g, int& last);
// "Order", or "Team" when the game uses the team screen, and the fixed labels of the others.
std::string partyMenuLabel(const Game& g, int code);

// Redraws the map picture (tiles, NPCs, heroes, overhead tiles) on the drawing page and copies it
// to the backdrop page.
void redrawMapBackdrop(Game& g);

// The save-slot menu and saving into the slot chosen; then the sprites it drew over (the party's
// and the map's NPC definitions') are loaded again.
void saveFromMenu(Game& g);

void runStatusScreen(Game& g, int slot);
void runOrderScreen(Game& g, bool teamMode);
// Builds the map in miniature on screen; any key leaves it.
void runMiniMap(Game& g);
// "Quit Playing?": walk the leader left to quit. Sets quitRequested when the player quits.
void runQuitPrompt(Game& g);

}  // namespace qx
