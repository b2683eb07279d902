// Item definitions (".itm"), the inventory and money.
#pragma once

#include <array>
#include <cstdint>

#include "words.h"

namespace qx {

struct Game;
struct Inventory;

// Word indices of an ItemDef record (100 words, 200 bytes).
namespace itemdef {
constexpr int kWords = 100, kBytes = 200, kItems = 256;
constexpr int nameLength = 0, name = 1, descLength = 9, desc = 10, value = 46, battleUse = 47, weaponAttack = 48,
              equipSlot = 49, teachesSpell = 50, fieldUse = 51, weaponPicture = 52, weaponPalette = 53,
              statBonus = 54, equippableBy = 66, useKind = 73, itemTags = 74;
}  // namespace itemdef

using ItemDef = std::array<Word, itemdef::kWords>;

constexpr std::int32_t kMoneyCap = 2000000000;

// Reads item definition n (0..255); all zeros for any other n or a record not in the lump.
void readItemDef(Game& g, int n, ItemDef& def);

// The fixed command entries -3..-1 and blank labels for entries 0..199.
void resetInventoryLabels(Inventory& inv);

int getItem(Game& g, int id);  // returns id, or 0 when there was no room (or id is not 1..255)
void loseItem(Game& g, int id);
bool useUpEntry(Game& g, int entry);
void refreshLabel(Game& g, int entry);
void equipItem(Game& g, int id, int slot, int equipSlot);
void unequipItem(Game& g, int slot, int equipSlot);
// Takes off what equipment slot equipSlot (0..4) of party slot `slot` holds and, when replacement is
// above 0, puts that on instead. With no room in the inventory for what comes off it stays on and
// nothing changes: false.
bool changeEquipment(Game& g, int slot, int equipSlot, int replacement);
// Adds (or, negative, takes) money: a gain beyond 2,000,000,000 gives exactly that (or leaves a
// purse already above it as it is), below 0 gives 0.
void addMoneyCapped(Game& g, std::int64_t amount);

}  // namespace qx
