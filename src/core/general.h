// The general game data record: 105 words of whole-game settings, some of them live state.
#pragma once

#include <array>

#include "words.h"

namespace qx {

// Each constant below is an index into one flat array, so the order of the words matters and
// moving an index changes which word its users read. Index 104 is the last one that kWords allows.
struct GeneralData {
    static constexpr int kWords = 105;
    // Word indices.
    static constexpr int maxMap = 0, titleBackdrop = 1, titleMusic = 2, victoryMusic = 3;
    static constexpr int pictureLimit0 = 26, pictureLimit1 = 30;
    static constexpr int maxHero = 35, newGameScript = 41, gameOverScript = 42;
    static constexpr int suspendBits = 44, cameraMode = 45, cameraArg1 = 46, cameraArg2 = 47, cameraArg3 = 48, cameraArg4 = 49;
    // shownBackdrop counts from one: 0 means no backdrop, and 5 means record 4.
    static constexpr int shownBackdrop = 50, playDays = 51, playHours = 52, playMinutes = 53, playSeconds = 54;
    static constexpr int loadGameScript = 57, fileVersion = 95, startMoney = 96, maxBackdrop = 100, optionBits = 101;
    static constexpr int startX = 102, startY = 103, startMap = 104;

    std::array<Word, kWords> w{};
    // Neither operator checks its index, so callers must stay within 0 to 104.
    Word& operator[](int i) { return w[static_cast<std::size_t>(i)]; }
    Word operator[](int i) const { return w[static_cast<std::size_t>(i)]; }
    // Pair the word with its own bit names, as in bit(optionBits, option::healNoRevive); bits of
    // another word compile but read an unrelated flag.
    int bit(int index, int n) const { return wordBit(w[static_cast<std::size_t>(index)], n); }
};

// Bits of GeneralData::suspendBits.
namespace suspend {
constexpr int npcs = 0, player = 1, obstruction = 2, heroWalls = 3, npcWalls = 4, caterpillar = 5, randomBattles = 6,
              textBoxUse = 7, overhead = 8;
}
// Bits of GeneralData::optionBits.
namespace option {
constexpr int readyStopsInLists = 0, showFollowers = 1, levelUpKeepsHp = 2, levelUpKeepsMp = 3, healNoRevive = 4,
              teamMenu = 5, hideReadyMeters = 6, hideHealthMeters = 7, noDebugKeys = 8, levelUpBug = 9, rerunScripts = 10;
}

}  // namespace qx
