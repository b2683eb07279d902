// Script files and script memory: loading a script into a slot, and the evaluation stack.
#pragma once

#include <string>

#include "words.h"

namespace qx {

struct Game;
struct SpillStack;

// The number as the game prints it: a leading blank for 0 and above, the minus sign otherwise.
std::string numberText(int n);

// Creates (replacing) the spill file and empties the stack: -1 when it is open, 0 when it cannot be
// created (the stack is then disabled: pushes are ignored and pops give 0).
int openSpillStack(SpillStack& st, const std::string& fileName);
void closeSpillStack(SpillStack& st);
void spillPushWord(SpillStack& st, Word value);
Word spillPopWord(SpillStack& st);
// Forgets everything on the stack (after all scripts were stopped mid-expression).
void clearSpillStack(SpillStack& st);
// False once a spill block could not be written or read back: what the stack held is gone.
bool spillStackHealthy(const SpillStack& st);

// Words of the code buffer and heap that belong to the script in slot s.
int scriptCodeLength(const Game& g, int s);
int scriptLocalsLength(const Game& g, int s);

}  // namespace qx
