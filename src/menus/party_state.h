// The party: 41 hero slots (0..3 active, 4..40 reserve), and the inventory with money.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "words.h"

namespace qx {

// Stat indices; each stat is a (current, maximum) pair.
namespace stat {
constexpr int hp = 0, mp = 1, level = 12, weaponPicture = 13, picture = 14, palette = 15, defaultWeapon = 16;
constexpr int kCount = 17;
constexpr int cur = 0, max = 1;
}  // namespace stat

struct HeroSlot {
    Word heroId = 0;  // 0 empty, else hero definition + 1
    std::string name;
    std::array<std::array<Word, 2>, stat::kCount> stats{};  // [stat][cur/max]
    std::array<Word, 6> battleMenu{};
    std::array<std::array<Word, 25>, 4> spells{};
    std::array<Word, 8> levelMp{};
    std::array<std::int32_t, 2> exp{};
    std::array<Word, 5> equipment{};
};

struct PartyState {
    static constexpr int kSlots = 41;
    std::array<HeroSlot, kSlots> slots{};
    std::array<Word, 4> lockBits{};                     // bit n = slot n
    std::vector<std::array<Word, 4>> heroTags;          // hero tag table, one row per definition
    std::array<std::string, 33> statNames{};
};

struct Inventory {
    static constexpr int kFirst = -3, kLast = 199, kEntries = 203;
    std::array<Word, kEntries> stackWords{};            // entry e at e + 3: low byte id, high byte count
    std::array<std::string, kEntries> labels{};         // 11 characters each
    std::int32_t money = 0;
    std::array<std::array<Word, 5>, 256> itemTags{};    // 4 tag numbers, then the name length
    Word& stack(int e) { return stackWords[static_cast<std::size_t>(e + 3)]; }
    Word stack(int e) const { return stackWords[static_cast<std::size_t>(e + 3)]; }
    std::string& label(int e) { return labels[static_cast<std::size_t>(e + 3)]; }
};

}  // namespace qx
