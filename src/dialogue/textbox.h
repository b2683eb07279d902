// Text boxes: the ".say" records, their reveal over the map, the choice box and the effects of
// closing one. openTextBox and advanceTextBox are the entry points of core/calls.h.
#pragma once

#include <array>
#include <string>

#include "words.h"

namespace qx {

struct Game;
struct TextBoxState;

constexpr int kTextBoxRecordBytes = 400;
constexpr int kTextBoxRecordWords = kTextBoxRecordBytes / 2;
constexpr int kTextBoxLineBytes = 38;
// A chain of "instead" jumps stops after this many and shows the box it has reached.
constexpr int kMaxInsteadJumps = 100;

// The fields of a ".say" record (400 bytes as words) into a box state. Lines keep their bytes up to
// the last non-zero one; the speaker, choice and reveal are left alone.
void decodeTextBox(const Word* record, TextBoxState& box);

// Draws the showing box on the drawing page and reveals one more line (map frame step 19).
void drawTextBox(Game& g);

// The box is fully shown: its eighth line has been on screen, so the use key may close it and the
// choice may change.
bool textBoxFullyShown(const Game& g);

// Up selects choice 0 and down choice 1 while the box is fully shown (map frame step 12).
void chooseTextBoxAnswer(Game& g);

// Page 3 back to what stands behind the map: the backdrop the game shows, or the map's tileset.
void restorePictureBehind(Game& g);

}  // namespace qx
