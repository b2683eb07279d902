// Script triggers, the wait substates and the script display.
#pragma once

namespace qx {

struct Game;

// The on-key trigger: starts the script when a control 0..5 or a key 1..127 was newly pressed.
void offerKeyToScript(Game& g, int script);
// Tests the wait of the topmost (waiting) script; a wait that is over sets its state to valueReady.
void testWait(Game& g);
// The script display (code and heap usage, the slot table) on a page.
void drawScriptDisplay(Game& g, int page);

}  // namespace qx
