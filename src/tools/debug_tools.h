// The author's debug screens: the debug editor ("DEBUG MODE") on the words of the general data or the
// map header, its number field, and the tag viewer drawn over the map.
#pragma once

#include <string>

#include "tools/debug_state.h"
#include "words.h"

namespace qx {

struct Game;

constexpr int kTagViewerLastTag = 1999;

// Lets the author look at and change entries 0..highestIndex of `array` until Escape.
void runDebugEditor(Game& g, Word* array, const std::string& name, int highestIndex);

// One frame of number entry on the key snapshot: the arrow keys step through min..max with wrap,
// digits, Backspace and the sign keys edit the number, Ctrl/Shift with Insert, Delete, C and V
// copy and paste. Returns the new value, always within min..max.
int editNumberField(Game& g, int value, int min, int max, int decreaseKey, int increaseKey);

// The tag viewer: reads its own keys (the minus and plus keys move, with Ctrl they switch the tag)
// and draws five tags with their names on the drawing page.
void drawTagViewer(Game& g);

}  // namespace qx
