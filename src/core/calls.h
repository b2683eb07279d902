// The entry points one subsystem offers the others. Text boxes start battles and shops, NPCs open
// text boxes, the party menu saves and scripts do all of it: the calls go both ways, so they meet
// here as declarations instead of through headers that include each other. Each is defined by the
// subsystem that owns it; until that subsystem is built, core/pending.cpp holds a definition that
// does nothing.
#pragma once

#include <initializer_list>

namespace qx {

struct Game;

// Battle. Plays the battle of a formation from start to finish: 1 when won, 0 when the party fled
// or fell; sets partyWiped to 1 when every hero fell and never clears it.
// `caller` says who started it (place::randomBattle, ...), for save states taken in it.
int runBattle(Game& g, int formation, int caller = 0);
// The battle in Game::battle (put back from a save state) played on from the end of its last frame.
int resumeBattle(Game& g, int caller);

// Text boxes. Open box n (the caller sets the speaker first, or leaves it at -1); act on the use
// key over a fully shown box: apply its effects and close it, or chain to the next.
void openTextBox(Game& g, int n);
void advanceTextBox(Game& g);

// Doors and encounters. forceDoor takes door d of the current map at once, as checkDoors does
// with the forced-door number d + 1; encounterStep counts the leader's tile towards the next random
// battle, as the end of a step does.
void forceDoor(Game& g, int door);
void encounterStep(Game& g);

// Scripts. Load a script into a slot (always nowScript + 1): 0 not started, 1 started, 2 not
// started because it is already running. A trigger starts its script on top and writes up to three
// arguments into the new script's first locals; script 0 starts nothing.
int startScript(Game& g, int id, int slot, bool onTop, const char* trigger);
void triggerScript(Game& g, int id, const char* trigger, std::initializer_list<int> args = {});
// Once per map frame: this frame's slice of every running script.
void runScripts(Game& g);

// Party menu, shops and inns.
void runPartyMenu(Game& g);
void runShopMenu(Game& g, int shop);
bool runInnPrompt(Game& g, int price);  // true when the player paid

// Saved games. saveMenu: -1 cancelled, or the slot 0..3 to save into. saveGame is false when the
// save could not be written (the old file is then untouched).
int saveMenu(Game& g, int& cursor);
bool saveGame(Game& g, int slot);
void loadGame(Game& g, int slot);

}  // namespace qx
