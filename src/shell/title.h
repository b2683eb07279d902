// The title loop, the title screen and menu, and the map loop.
#pragma once

#include <array>
#include <string>

namespace qx {

struct Game;
struct AuthorStart;
struct StateLoad;

// Runs game after game until the program ends (by cleanExit or restartProgram); never returns.
// The first game starts as `first` says when it says anything (the title screen and menu then
// come back only after it).
[[noreturn]] void runTitleLoop(Game& g, const AuthorStart& first);
// Title loop steps 1..6: the state of a new game before the title screen.
void prepareNewGame(Game& g);
// Title loop step 10: load the start map and get ready to play.
void enterFirstMap(Game& g);
// Zeroes the game state after a game (title loop step 11).
void resetGame(Game& g);
// GeneralData reloaded from the lump, as a reset and a load of a saved game do.
void reloadGeneralData(Game& g);

// The title picture until a key; cancel leaves by restartProgram.
void titleScreen(Game& g);
// -2 exit, -1 new game, or a save slot 0..3 to load.
int titleMenu(Game& g, int& cursor);

// The map loop: map frames until the party is wiped out or the player quits.
// With a state loaded outside the map loop (on the title screen), the loop goes on from it.
void runMapLoop(Game& g, const StateLoad* from = nullptr);
// One map frame; false when the map loop ends.
bool mapFrame(Game& g);
// The debug keys F1..F11 of a map frame (only when the game allows them).
void mapDebugKeys(Game& g);

}  // namespace qx
