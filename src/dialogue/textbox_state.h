// The text box on screen.
#pragma once

#include <array>
#include <string>

#include "words.h"

namespace qx {

struct TextBoxState {
    std::array<std::string, 8> lines{};
    std::array<std::string, 2> choiceText{};
    std::array<Word, 2> choiceTag{};
    Word flags = 0;
    std::array<Word, 21> conditionals{};
    std::array<Word, 7> appearance{};
    int choice = 0;
    int speaker = -1;  // NPC instance that opened the box, -1 none
};

}  // namespace qx
