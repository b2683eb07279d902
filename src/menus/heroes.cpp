/*
 * Builds heroes from their definitions into party slots, and answers questions about who is in the
 * party. addHero is the centre: it reads hero and weapon records, works out level, stats, spells
 * and menu, and fills the slot. Hero and item ids in the party count from 1 with 0 for none, while
 * record numbers count from 0, hence the many + 1 and - 1.
 */
#include "menus/heroes.h"

#include <utility>

#include "menus/items.h"
#include "menus/records.h"
#include "core/game.h"
#include "world/walkabouts.h"

namespace qx {

namespace {
bool validSlot(int s) { return s >= 0 && s < PartyState::kSlots; }

int lockBit(const PartyState& p, int s) { return readFlagBit(p.lockBits.data(), 0, s); }
void setLockBit(PartyState& p, int s, int v) { writeFlagBit(p.lockBits.data(), 0, s, v); }
}  // namespace

void readHeroDef(Game& g, int n, HeroDef& def) {
    def.fill(0);
    readLumpRecord(g, ".dt0", herodef::kBytes, n, def.data());
}

// The curve is scaled to reach top at level 99, where 99 * (1.98 + 0.8) is about 275.22. Level 10
// from 10 to 110 gives 10 + 3.63, rounded to 14.
int statAtLevel(int level, int base, int top) {
    if (level < 0) return 0;
    float l = static_cast<float>(level);
    float v = l * (l / 50.0f + 0.8f) * static_cast<float>(top - base) / 275.222f + static_cast<float>(base);
    return static_cast<int>(roundHalfEvenF(v));
}

// Starts at 30 for level 0 and rounds at each step, so it has to be iterated: level 1 gives 41,
// level 2 gives 54.2, rounded to 54.
std::int32_t expForNextLevel(int level) {
    std::int64_t e = 30;
    for (int l = 1; l <= level; ++l) {
        e = roundHalfEvenF(static_cast<float>(e) * 1.2f + 5.0f);
        if (e >= 1000000) return 1000000;  // the cap holds for every later level too
    }
    return static_cast<std::int32_t>(e);
}

// Hands out level + 1 points in growing runs: index 0, then 0 and 1, then 0 to 2, and so on. Level
// 5 gives 3, 2, 1. After the run 0 to 7, 36 points in all, it starts over with a run of one.
void recomputeLevelMp(Game& g, int slot, int level) {
    if (!validSlot(slot)) return;
    auto& mp = g.party.slots[static_cast<std::size_t>(slot)].levelMp;
    mp.fill(0);
    int j = 0, o = 0;
    for (int i = 0; i <= level; ++i) {
        mp[static_cast<std::size_t>(j)] = wrapWord(mp[static_cast<std::size_t>(j)] + 1);
        ++j;
        if (j > o) {
            j = 0;
            ++o;
        }
        if (o > 7) o = 0;
    }
}

// heroId -1 matches any hero, and 0 finds an empty slot. Slots outside the party are skipped, and
// a step of 0 takes the direction from the two ends.
int findHeroSlot(const Game& g, int heroId, int from, int to, int step) {
    if (step == 0) step = from <= to ? 1 : -1;
    for (int s = from; step > 0 ? s <= to : s >= to; s += step) {
        if (!validSlot(s)) continue;
        int id = g.party.slots[static_cast<std::size_t>(s)].heroId;
        if (heroId == -1 ? id > 0 : id == heroId) return s;
    }
    return -1;
}

int countHeroes(const Game& g, int from, int to) {
    int n = 0;
    for (int s = larger(from, 0); s <= smaller(to, PartyState::kSlots - 1); ++s)
        if (g.party.slots[static_cast<std::size_t>(s)].heroId > 0) ++n;
    return n;
}

int averagePartyLevel(const Game& g) {
    int sum = 0, n = 0;
    for (int s = 0; s < 4; ++s) {
        const HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
        if (h.heroId <= 0) continue;
        sum += h.stats[stat::level][stat::cur];
        ++n;
    }
    if (n == 0) return 0;
    return static_cast<int>(roundHalfEven(static_cast<double>(sum) / n));
}

void addHero(Game& g, int heroId, int slot) {
    if (heroId < 1 || !validSlot(slot)) return;
    HeroDef def;
    readHeroDef(g, heroId - 1, def);
    ItemDef weapon;
    readItemDef(g, def[herodef::defaultWeapon], weapon);

    int level = def[herodef::startLevel];
    // The average is taken before heroId is written, so a hero joining an empty slot does not
    // count in it.
    if (level < 0) level = averagePartyLevel(g);

    HeroSlot& h = g.party.slots[static_cast<std::size_t>(slot)];
    h.heroId = static_cast<Word>(heroId);
    h.equipment.fill(0);
    h.equipment[0] = wrapWord(def[herodef::defaultWeapon] + 1);

    // The weapon's bonuses are part of the stored stats from the start, because unequipItem will
    // subtract them when the weapon comes off.
    for (int s = 0; s < 12; ++s) {
        int v = statAtLevel(level, def[herodef::statGrowth + 2 * s], def[herodef::statGrowth + 2 * s + 1]) +
                weapon[itemdef::statBonus + s];
        h.stats[static_cast<std::size_t>(s)] = {wrapWord(v), wrapWord(v)};
    }
    h.stats[stat::weaponPicture] = {weapon[itemdef::weaponPicture], weapon[itemdef::weaponPalette]};

    h.battleMenu.fill(0);
    h.battleMenu[0] = static_cast<Word>(larger(weapon[itemdef::weaponAttack], 1));
    // Named lists are packed without gaps: with only the first and third named, the menu is weapon
    // attack, -1, -3, -10.
    int next = 1;
    for (int l = 0; l < 4; ++l)
        if (def[herodef::listNames + 11 * l] > 0) h.battleMenu[static_cast<std::size_t>(next++)] = static_cast<Word>(-(l + 1));
    h.battleMenu[static_cast<std::size_t>(next)] = -10;  // the item command

    for (int l = 0; l < 4; ++l) {
        auto& list = h.spells[static_cast<std::size_t>(l)];
        list.fill(0);
        for (int k = 0; k < 24; ++k) {
            int spell = def[herodef::spellLists + 48 * l + 2 * k];
            int learn = def[herodef::spellLists + 48 * l + 2 * k + 1];
            // The learn value is one above the level, so 1 is known at level 0, while 0 is left
            // out here.
            if (spell > 0 && learn > 0 && level >= learn - 1) list[static_cast<std::size_t>(k)] = static_cast<Word>(spell);
        }
    }

    h.name.clear();
    int len = clampValue(def[herodef::nameLength], 0, 16);
    for (int i = 0; i < len; ++i) h.name += static_cast<char>(clampValue(def[herodef::name + i], 0, 255));

    recomputeLevelMp(g, slot, level);
    h.stats[stat::level][stat::cur] = wrapWord(level);
    h.exp[0] = 0;
    h.exp[1] = expForNextLevel(level);
    h.stats[stat::picture] = {def[herodef::battlePicture], def[herodef::walkPicture]};
    h.stats[stat::palette] = {def[herodef::battlePalette], def[herodef::walkPalette]};
    // Kept with the + 1 so that it compares directly with equipment[0], which is how equipItem and
    // unequipItem recognise this weapon.
    h.stats[stat::defaultWeapon][stat::cur] = wrapWord(def[herodef::defaultWeapon] + 1);
}

void swapPartySlots(Game& g, int a, int b) {
    if (!validSlot(a) || !validSlot(b)) return;
    PartyState& p = g.party;
    std::swap(p.slots[static_cast<std::size_t>(a)], p.slots[static_cast<std::size_t>(b)]);
    // Lock bits are stored by slot number and do not move with the swap above, so they are
    // exchanged by hand. Both are read before either is written.
    int la = lockBit(p, a), lb = lockBit(p, b);
    setLockBit(p, a, lb);
    setLockBit(p, b, la);
    loadPartyWalkabouts(g);
}

void loadStatNames(Game& g) {
    std::string lump = g.paths.lumpBase + ".stt";
    // Without the lump the names already held stay as they are.
    if (!fileExists(lump)) return;
    for (int i = 0; i < 33; ++i) {
        std::array<Word, 6> rec{};  // 11 bytes: length, then up to 10 characters
        readLumpRecord(g, ".stt", 11, i, rec.data());
        int len = clampValue(wordByte(rec.data(), 0), 0, 10);
        std::string name;
        for (int k = 0; k < len; ++k) name += static_cast<char>(wordByte(rec.data(), 1 + k));
        g.party.statNames[static_cast<std::size_t>(i)] = name;
    }
}

void loadTagTables(Game& g) {
    // At least 60 rows, whatever the game's highest hero is; heroes missing from the lump get rows
    // of zeros.
    int last = larger(g.gen[GeneralData::maxHero], 59);
    g.party.heroTags.assign(static_cast<std::size_t>(last + 1), {});
    HeroDef def;
    for (int n = 0; n <= last; ++n) {
        readHeroDef(g, n, def);
        auto& row = g.party.heroTags[static_cast<std::size_t>(n)];
        for (int k = 0; k < 4; ++k) row[static_cast<std::size_t>(k)] = def[herodef::heroTags + k];
    }
    ItemDef item;
    for (int i = 0; i < itemdef::kItems; ++i) {
        readItemDef(g, i, item);
        auto& row = g.inv.itemTags[static_cast<std::size_t>(i)];
        for (int k = 0; k < 4; ++k) row[static_cast<std::size_t>(k)] = item[itemdef::itemTags + k];
        row[4] = item[itemdef::nameLength];
    }
}

}  // namespace qx
