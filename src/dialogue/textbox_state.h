// The text box on screen.
#pragma once

#include <array>
#include <string>

#include "words.h"

namespace qx {

// Conditional words of a text box: each effect's tag condition, then what it does.
namespace boxcond {
constexpr int kWords = 21;
constexpr int insteadIf = 0, insteadTarget = 1, tagsIf = 2, tagChange1 = 3, tagChange2 = 4, battleIf = 5,
              formation = 6, shopIf = 7, shop = 8, heroesIf = 9, heroChange = 10, nextIf = 11, next = 12, moneyIf = 13,
              money = 14, doorIf = 15, door = 16, itemIf = 17, item = 18, heroMove = 19, heroLock = 20;
}  // namespace boxcond

// Appearance words.
namespace boxlook {
constexpr int kWords = 7;
constexpr int position = 0, shrink = 1, textColour = 2, boxColour = 3, backdrop = 4, song = 5;
}  // namespace boxlook

// Bits of the box flags.
namespace boxflag {
constexpr int choices = 0, noBox = 1, solid = 2, restoreMusic = 3;
}

struct TextBoxState {
    std::array<std::string, 8> lines{};
    std::array<std::string, 2> choiceText{};
    std::array<Word, 2> choiceTag{};
    Word flags = 0;
    std::array<Word, boxcond::kWords> conditionals{};
    std::array<Word, boxlook::kWords> appearance{};
    int choice = 0;
    int speaker = -1;        // NPC instance that opened the box, -1 none
    int speakerFormerDir = 0;  // the speaker's direction before it turned to the leader
    bool allLinesDrawn = false;  // the box has been drawn with its last line showing
};

// True while a box that names a backdrop is showing (showing: Game::textBoxShowing): the map is
// not drawn then. A closed box's words do not count.
inline bool textBoxShowsBackdrop(const TextBoxState& box, int showing) {
    return showing > 0 && box.appearance[boxlook::backdrop] > 0;
}

}  // namespace qx
