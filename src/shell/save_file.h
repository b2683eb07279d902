// The save file: five slots of two 30000-byte records (part A and part B), every word in its place,
// and where the file lives.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "words.h"

namespace qx {

struct Game;

constexpr int kSaveRecordBytes = 30000;
constexpr int kSaveRecordWords = kSaveRecordBytes / 2;
constexpr int kSaveSlots = 5;        // 0..3 in the menus, 4 the quick slot of F2 and F3
constexpr int kQuickSlot = 4;
constexpr int kSaveVersion = 3;      // written, and the only version the menus show
constexpr int kOldSaveVersion = 2;   // still loaded
using SaveRecord = std::array<Word, kSaveRecordWords>;

// Word indices of part A.
namespace savea {
constexpr int version = 0, map = 1, leaderX = 2, leaderY = 3, leaderDir = 4, battleCountdown = 5, cameraX = 7,
              cameraY = 8;
constexpr int money = 9, kMoneyWords = 25;
constexpr int general = 34;
constexpr int npcs = 535;
constexpr int tags = 2636, kTagWords = 127;
constexpr int partySlots = 2763;
constexpr int stats = 3305, kStatsSaved = 14;   // slot * 28 + (current 0, maximum 1) * 14 + stat
constexpr int battleMenu = 4453;                 // slot * 6
constexpr int spells = 4699;                     // (slot * 4 + list) * 25 + entry
constexpr int levelMp = 8799;                    // slot * 8
constexpr int exp = 9127, kExpWords = 26;        // (slot * 2 + k) * 26
constexpr int names = 11259, kNameWords = 17;    // slot * 17
constexpr int itemStacks = 11956;                // entry + 3
constexpr int itemNames = 12159, kItemNameWords = 12;
constexpr int equipment = 14595;                 // slot * 5
}  // namespace savea

// Word indices of part B.
namespace saveb {
constexpr int stockCounts = 0, lockBits = 5000, trail = 5004, globals = 5013, vehicle = 6038;
constexpr int extensionMark = 6060, kExtension = 4444;
constexpr int extraStats = 6061;  // slot * 6 + (current 0, maximum 1) * 3 + stat - 14
}  // namespace saveb

// The game file's path with its last four characters (".RPG") replaced by ".sav".
std::string saveFileName(const std::string& gameFile);

// Where the saves of a game go: beside the game file; DIR + the save file's name with --save-dir;
// and, when the game's folder cannot be written, $XDG_DATA_HOME/quendrix/saves/ (else
// ~/.local/share/quendrix/saves/). `beside` is the file next to the game when another place was
// chosen for lack of a writable folder (still read until the first save there), else empty;
// `note` says where saves go when that is not next to the game file, for the terminal.
struct SavePlace {
    std::string file, beside, note;
};
SavePlace chooseSavePlace(const std::string& gameFile, const std::string& saveDir, const std::string& xdgDataHome,
                          const std::string& home);

// Money and experience are stored as their decimal text (numberText: a leading space for 0 and up).
// The number a saved text holds, read as far as it is a number (leading blanks, a sign, digits);
// codes outside 0..255 are skipped, the text ends at the first 0, the count of words is `n`.
std::int32_t numberFromWords(const Word* words, int n);

// Parts A and B of the current state.
void fillSaveRecords(const Game& g, SaveRecord& a, SaveRecord& b);
// The restore rules: part A (its version checked by the caller), then part B.
void restorePartA(Game& g, const SaveRecord& a);
void restorePartB(Game& g, const SaveRecord& b);

// Writes both parts of a slot into the save file, replacing the whole file safely (the other
// slots as they were). False with the reason when it could not be written; the old file is then
// untouched. failStep >= 0 makes that step of the file replacement fail (tests only).
bool writeSaveSlot(Game& g, int slot, std::string& error, int failStep = -1);

// True when a slot holds a save that loads (part A version 2 or 3).
bool saveSlotLoadable(Game& g, int slot);

// The map keys F2 and F3: save into the quick slot; load it and reload the map. A quick load
// without a quick save does nothing.
void quickSave(Game& g);
void quickLoad(Game& g);

// The save file as it stands (at most its five slots), read once for all slots.
struct SaveFileImage {
    std::string file;                // the file read (the saves beside the game until the first save elsewhere)
    std::vector<std::uint8_t> bytes;
};
// False with the reason when the file exists but cannot be read; a missing file is an empty image.
bool readSaveFile(Game& g, SaveFileImage& image, std::string& error);
// Part A (and part B when b is given) of a slot: what the image does not hold reads as 0.
void slotRecords(const SaveFileImage& image, int slot, SaveRecord& a, SaveRecord* b);
// True when the image holds both records of the slot whole.
bool slotComplete(const SaveFileImage& image, int slot);

// readSaveFile, then slotRecords. False (records all 0) when the file cannot be read; the reason
// goes to the terminal.
bool readSaveSlot(Game& g, int slot, SaveRecord& a, SaveRecord* b);

}  // namespace qx
