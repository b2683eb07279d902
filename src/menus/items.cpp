/*
 * Keeps the inventory, the equipment of the heroes with its stat bonuses, and the party's money.
 * An inventory entry is one word holding an item id and a count, with a label beside it that has
 * to be rewritten whenever the word changes. Putting an item on adds its bonuses and takes it from
 * the inventory, and taking it off does the reverse; changeEquipment() joins the two and checks
 * for room first. Item ids count from 1 with 0 for none, while item records count from 0, hence
 * the id - 1 at each read.
 */
#include "menus/items.h"

#include <algorithm>
#include <string>

#include "menus/menu_common.h"
#include "menus/records.h"
#include "core/game.h"

namespace qx {

namespace {
constexpr int kLastItemEntry = 197;  // entries 198 and 199 are never filled
const std::string kBlankLabel(11, ' ');

int entryId(Word stack) { return static_cast<UWord>(stack) & 0xFF; }
int entryCount(Word stack) { return (static_cast<UWord>(stack) >> 8) & 0xFF; }
// The count is in the high byte and the id in the low one: 5 of item 12 is 5 * 256 + 12 = 1292.
// The readers above go through UWord so that a negative word does not spread its sign into the
// count.
Word makeStack(int id, int count) { return wrapWord((count << 8) | id); }
bool validEntry(int e) { return e >= Inventory::kFirst && e <= Inventory::kLast; }
bool validSlot(int s) { return s >= 0 && s < PartyState::kSlots; }

// The count as the last two characters of its decimal text with a leading space: " 5", "12".
std::string countText(int count) {
    std::string s = " " + std::to_string(count);
    return s.substr(s.size() - 2);
}

// The item's name padded with spaces to 8 characters.
std::string paddedName(const ItemDef& def) {
    int len = clampValue(def[itemdef::nameLength], 0, 8);
    std::string s;
    for (int i = 0; i < len; ++i) s += static_cast<char>(clampValue(def[itemdef::name + i], 0, 255));
    s.resize(8, ' ');
    return s;
}

// Adds (sign +1) or removes (sign -1) an item's stat bonuses; battle stats follow their maximum.
void applyBonuses(HeroSlot& h, const ItemDef& def, int sign) {
    for (int s = 0; s < 12; ++s) {
        auto& st = h.stats[static_cast<std::size_t>(s)];
        st[stat::max] = wrapWord(st[stat::max] + sign * def[itemdef::statBonus + s]);
        // Stats 0 and 1 keep their current value and are only cut to a lower maximum: at 50 of 50,
        // a bonus of 10 gives 50 of 60, and losing 10 gives 40 of 40.
        if (s >= 2) st[stat::cur] = st[stat::max];
        st[stat::cur] = static_cast<Word>(smaller(st[stat::cur], st[stat::max]));
    }
}
}  // namespace

void readItemDef(Game& g, int n, ItemDef& def) {
    def.fill(0);
    // A number out of range leaves all zeros, an item with no name and no bonuses. Callers count
    // on this when they pass id 0 less 1.
    if (n < 0 || n >= itemdef::kItems) return;
    readLumpRecord(g, ".itm", itemdef::kBytes, n, def.data());
}

void resetInventoryLabels(Inventory& inv) {
    static const char* const commands[3] = {"DONE       ", "AUTOSORT   ", "TRASH      "};
    for (int e = -3; e < 0; ++e) {
        // Nonzero, so a command entry does not pass for an empty one. Its count byte is 0.
        inv.stack(e) = 1;
        inv.label(e) = commands[e + 3];
    }
    // Only the labels are blanked here; the words of these entries stay as they are.
    for (int e = 0; e <= Inventory::kLast; ++e) inv.label(e) = kBlankLabel;
}

void refreshLabel(Game& g, int entry) {
    if (!validEntry(entry)) return;
    Word st = g.inv.stack(entry);
    if (st == 0) {
        g.inv.label(entry) = kBlankLabel;
        return;
    }
    ItemDef def;
    readItemDef(g, entryId(st) - 1, def);
    // 8 characters of name, one mark and 2 of count make 11, the width of the blank label.
    g.inv.label(entry) = paddedName(def) + '\x01' + countText(entryCount(st));
}

int getItem(Game& g, int id) {
    if (id < 1 || id > 255) return 0;
    // Tops up an entry of the same item before a new one is opened. With 99 in the only such
    // entry, the next item starts another entry with a count of 1. The result is 0 when neither
    // search finds a place.
    for (int e = 0; e <= kLastItemEntry; ++e) {
        Word st = g.inv.stack(e);
        if (entryId(st) == id && entryCount(st) < 99) {
            g.inv.stack(e) = makeStack(id, entryCount(st) + 1);
            refreshLabel(g, e);
            return id;
        }
    }
    for (int e = 0; e <= kLastItemEntry; ++e) {
        if (g.inv.stack(e) == 0) {
            g.inv.stack(e) = makeStack(id, 1);
            refreshLabel(g, e);
            return id;
        }
    }
    return 0;
}

void loseItem(Game& g, int id) {
    if (id < 1 || id > 255) return;
    for (int e = 0; e <= Inventory::kLast; ++e) {
        Word st = g.inv.stack(e);
        if (entryId(st) != id || entryCount(st) <= 0) continue;
        int count = entryCount(st) - 1;
        // The whole word is cleared with the last item, because an entry counts as empty only when
        // its id is gone too.
        g.inv.stack(e) = count == 0 ? Word{0} : makeStack(id, count);
        refreshLabel(g, e);
        return;
    }
}

// Returns true when the entry is empty afterwards.
bool useUpEntry(Game& g, int entry) {
    if (entry < 0 || entry > Inventory::kLast) return false;
    Word st = g.inv.stack(entry);
    int count = entryCount(st) - 1;
    if (count > 0) {
        g.inv.stack(entry) = makeStack(entryId(st), count);
        std::string& label = g.inv.label(entry);
        // Keeps the name and the mark, 9 characters, and replaces the count without reading the
        // item's record again.
        label.resize(9, ' ');
        label += countText(count);
        return false;
    }
    g.inv.stack(entry) = 0;
    g.inv.label(entry) = kBlankLabel;
    return true;
}

// Does not take off what the slot holds. The caller has to do that first, or the old bonuses stay
// in the stats.
void equipItem(Game& g, int id, int slot, int equipSlot) {
    if (!validSlot(slot) || equipSlot < 0 || equipSlot > 4) return;
    HeroSlot& h = g.party.slots[static_cast<std::size_t>(slot)];
    ItemDef def;
    readItemDef(g, id - 1, def);
    applyBonuses(h, def, +1);
    if (equipSlot == 0) {
        // This stat pair does not hold a current and a maximum value: the first is the picture,
        // the second its palette.
        h.stats[stat::weaponPicture][stat::cur] = def[itemdef::weaponPicture];
        h.stats[stat::weaponPicture][stat::max] = def[itemdef::weaponPalette];
        h.battleMenu[0] = static_cast<Word>(larger(def[itemdef::weaponAttack], 1));
    }
    h.equipment[static_cast<std::size_t>(equipSlot)] = wrapWord(id);
    // The default weapon does not come out of the inventory when put on, nor go into it when taken
    // off.
    bool defaultWeapon = equipSlot == 0 && id == h.stats[stat::defaultWeapon][stat::cur];
    if (!defaultWeapon) loseItem(g, id);
}

void unequipItem(Game& g, int slot, int equipSlot) {
    if (!validSlot(slot) || equipSlot < 0 || equipSlot > 4) return;
    HeroSlot& h = g.party.slots[static_cast<std::size_t>(slot)];
    int id = h.equipment[static_cast<std::size_t>(equipSlot)];
    if (id == 0) return;
    ItemDef def;
    readItemDef(g, id - 1, def);
    applyBonuses(h, def, -1);
    bool defaultWeapon = equipSlot == 0 && id == h.stats[stat::defaultWeapon][stat::cur];
    // The result is not looked at, so the caller must have made certain of room for the item.
    if (!defaultWeapon) getItem(g, id);
    h.equipment[static_cast<std::size_t>(equipSlot)] = 0;
}

bool changeEquipment(Game& g, int slot, int equipSlot, int replacement) {
    if (!validSlot(slot) || equipSlot < 0 || equipSlot > 4) return false;
    HeroSlot& h = g.party.slots[static_cast<std::size_t>(slot)];
    const int old = h.equipment[static_cast<std::size_t>(equipSlot)];
    const bool keepsOld = old == 0 || (equipSlot == 0 && old == h.stats[stat::defaultWeapon][stat::cur]);
    if (keepsOld || inventoryHasRoomFor(g, old)) {
        unequipItem(g, slot, equipSlot);
        if (replacement > 0) equipItem(g, replacement, slot, equipSlot);
        return true;
    }
    // A full inventory with a single axe can still swap it for the sword in hand. The getItem()
    // inside unequipItem() finds no room and adds nothing, equipItem() then empties the axe's
    // entry, and the last call puts the sword there, once.
    if (replacement > 0 && replacement != old && takingOneEmptiesAnEntry(g, replacement)) {
        // The new item's entry makes the room: the old one is put away once the new one is on.
        unequipItem(g, slot, equipSlot);
        equipItem(g, replacement, slot, equipSlot);
        getItem(g, old);
        return true;
    }
    // Nothing has been changed at this point, so the caller can simply report the failure.
    return false;
}

void addMoneyCapped(Game& g, std::int64_t amount) {
    // A purse already above the cap (a script's additions are not capped) is never cut by the cap:
    // paying subtracts, and a gain leaves it as it is.
    const std::int64_t old = g.inv.money;
    // At 100 above the cap, paying 30 leaves 70 above it and gaining 50 leaves 100. At 10 below,
    // gaining 50 stops at the cap. The sum is made in 64 bits so that it cannot overflow.
    std::int64_t m = std::min(old + amount, std::max<std::int64_t>(kMoneyCap, old));
    if (m < 0) m = 0;
    g.inv.money = static_cast<std::int32_t>(m);
}

}  // namespace qx
