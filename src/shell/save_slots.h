// The slot list that the title menu and the save menu share: what each used slot shows and how it
// is drawn.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "words.h"

namespace qx {

struct Game;

// What a used slot (part A version 3) shows: the first active hero's definition name, its level,
// the play time, the map name, and frames 0 and 1 of each active hero's battle picture (empty for
// an empty active slot).
struct SlotSummary {
    bool used = false;
    std::string name, level, playTime, mapName;
    std::array<std::array<std::vector<Word>, 2>, 4> frames{};
};
using SlotSummaries = std::array<SlotSummary, 4>;

// Reads part A of slots 0..3; the heroes' palettes go into palette slots 40 + 4 slot + hero.
SlotSummaries readSlotSummaries(Game& g);

// Which of slots 0..3 hold a saved game (part A word 0 is 3).
std::array<bool, 4> usedSaveSlots(Game& g);

// The boxes of the slots onto a page (page 3 for the menus).
void drawSlotBoxes(Game& g, int page);
// The slots' heroes and texts on the drawing page; the selected slot (cursor) in 14 + blink with
// its heroes stepping between frames 0 and 1 every second frame (by `tick`).
void drawSlotSummaries(Game& g, const SlotSummaries& slots, int cursor, int blink, int tick);

// "2 days 1 minute": each part left out when its number is 0.
std::string playTimeText(int days, int hours, int minutes);

}  // namespace qx
