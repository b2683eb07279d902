// Where the player's terminal messages go. A window program on Windows has no console of its own:
// its messages go to the console it was started from, when there is one, or else to a log file.
#pragma once

#include <string>

namespace qx {

// Sets standard output and standard error up for the player's messages (at start, once). Returns
// the log file they go to, or empty when they go to a terminal, a pipe or a file given them.
std::string attachTerminal();

}  // namespace qx
