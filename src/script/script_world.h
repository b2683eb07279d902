// The commands' side of the script engine: the two halves of the command set, and the deferred
// requests they leave for the end of the scripts' slice.
#pragma once

namespace qx {

struct Game;

// Each returns false when the number is not one of its commands.
bool performWorldCommand(Game& g, int id);
bool performPartyCommand(Game& g, int id);

// The door (d + 1) and the teleport a script asked for, taken after its slice of the frame.
void takeScriptDoor(Game& g, int doorPlusOne);
void takeScriptTeleport(Game& g);

}  // namespace qx
