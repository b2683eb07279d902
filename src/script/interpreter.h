// The interpreter: the state machine that walks the code tree of the topmost script, the flow
// constructs, the arithmetic and variable functions, and the script error screen.
#pragma once

#include <string>

#include "words.h"

namespace qx {

struct Game;

// The script error screen on pages 0 and 1; returns after a key press.
void scriptError(Game& g, const std::string& message);
// Stops every running script (a structural fault in one of them).
void stopAllScripts(Game& g);

// Runs the topmost script until it waits or ends, and the scripts below it as they take over.
void interpretScripts(Game& g);

// The arithmetic and variable functions, with the evaluated arguments in commandArgs.
void performMath(Game& g);
// The commands (world, movement and waits; party, items, money and palette).
void performCommand(Game& g);

// A variable named by number: n >= 0 is global n, n < 0 local -n - 1 of the topmost script.
// Null (after the error screen has stopped all scripts) when the number names no variable.
Word* scriptVariable(Game& g, int n);

}  // namespace qx
