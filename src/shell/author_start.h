// Where play starts when a game's author asks for it on the command line: a new game at once, on
// another map or tile, a saved game at once, or one battle and out.
#pragma once

#include <string>

namespace qx {

struct Game;

struct AuthorStart {
    bool newGame = false;          // skip the title screen and menu, start a new game
    int loadSlot = -1;             // skip them and load this slot (0..4)
    int startMap = -1;             // a new game on this map (-1: the game's start map)
    std::string startMapName;      // or on the map of this name
    int startX = -1, startY = -1;  // a new game on this tile (-1: the game's start position)
    int battle = -1;               // fight this formation and leave

    bool given() const { return newGame || loadSlot >= 0 || startMap >= 0 || !startMapName.empty() || startX >= 0 || battle >= 0; }
};

// An author start that does not fit the game (a map, tile, formation or slot it does not have):
// main says so, and the exit status is that of a bad command line.
struct AuthorStartFailure {
    std::string message;
};

// In place of the title screen and menu, with the new game's state prepared: what the title menu
// would have answered (-1 new game, or the slot to load), with the start map and tile put in place.
// A battle start fights the battle here and leaves by the clean exit. Throws AuthorStartFailure.
int authorStartChoice(Game& g, const AuthorStart& a);

}  // namespace qx
