// Hero definitions (".dt0") and the operations on the party state.
#pragma once

#include <array>
#include <cstdint>

#include "words.h"

namespace qx {

struct Game;

// Word indices of a HeroDef record (318 words, 636 bytes).
namespace herodef {
constexpr int kWords = 318, kBytes = 636;
constexpr int nameLength = 0, name = 1, battlePicture = 17, battlePalette = 18, walkPicture = 19, walkPalette = 20;
constexpr int startLevel = 21, defaultWeapon = 22, statGrowth = 23;  // 23 + 2s level 0, 24 + 2s level 99
constexpr int spellLists = 47;                                       // 47 + 48l + 2k spell, 48 + 48l + 2k learn level + 1
constexpr int elementBits = 240, listNames = 243, listKinds = 288, heroTags = 292;
}  // namespace herodef

using HeroDef = std::array<Word, herodef::kWords>;

// Reads hero definition n; all zeros when it is not in the lump.
void readHeroDef(Game& g, int n, HeroDef& def);

void addHero(Game& g, int heroId, int slot);
void swapPartySlots(Game& g, int a, int b);
int findHeroSlot(const Game& g, int heroId, int from, int to, int step);
int countHeroes(const Game& g, int from, int to);
int averagePartyLevel(const Game& g);
int statAtLevel(int level, int base, int top);
std::int32_t expForNextLevel(int level);
void recomputeLevelMp(Game& g, int slot, int level);
void loadStatNames(Game& g);
void loadTagTables(Game& g);

}  // namespace qx
