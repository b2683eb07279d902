/*
 * Exercises the inventory and the equipment that draws on it, plus the capped money sum. SetUp
 * writes five item records; a test then places stacks, calls the function and checks the packed
 * stack words, and often the labels, which are stored separately and must change with them.
 * Equipping takes an item out of the inventory and adds its bonuses to the hero's stats, and
 * unequipping reverses both, except that the default weapon never passes through the inventory.
 */
#include <gtest/gtest.h>

#include "menus/heroes.h"
#include "menus/items.h"
#include "world/fixture.h"

namespace qx {
namespace {

using testing::ScratchGame;

// Items: 1 "Potion" (id 1), 2 "Longbows" (8 characters, id 2), 3 an armour of +5 HP and +2 stat 3
// (id 3), 4 and 5 weapons (ids 4, 5).
class InventoryFixture : public ::testing::Test {
protected:
    ScratchGame s;
    Game& g = s.g();

    void SetUp() override {
        writeItem(0, "Potion", {});
        writeItem(1, "Longbows", {});
        // The equipSlot word is one more than the index in the hero's equipment: 2 is armour slot
        // 1, and the 1 of the weapons below is slot 0.
        writeItem(2, "Mail", {{itemdef::equipSlot, 2}, {itemdef::statBonus + 0, 5}, {itemdef::statBonus + 3, 2}});
        writeItem(3, "Stick", {{itemdef::equipSlot, 1}, {itemdef::weaponAttack, 0}, {itemdef::weaponPicture, 2}});
        writeItem(4, "Sword", {{itemdef::equipSlot, 1}, {itemdef::weaponAttack, 12}, {itemdef::weaponPicture, 6},
                               {itemdef::weaponPalette, 8}, {itemdef::statBonus + 2, 4}});
        resetInventoryLabels(g.inv);
    }
    // The words are taken by value so that the name can be appended to them: its length, then one
    // character per word.
    void writeItem(int n, const std::string& name, std::vector<std::pair<int, int>> words) {
        words.push_back({itemdef::nameLength, static_cast<int>(name.size())});
        for (std::size_t i = 0; i < name.size(); ++i) words.push_back({itemdef::name + static_cast<int>(i), name[i]});
        s.writeRecordWords(".itm", itemdef::kBytes, n, words);
    }
    // A stack is one word with the id in the low byte and the count above it: twelve of id 1 is 12
    // * 256 + 1 = 3073. The unsigned cast keeps the shift in count from bringing in a sign bit.
    int id(int e) { return static_cast<UWord>(g.inv.stack(e)) & 0xFF; }
    int count(int e) { return static_cast<UWord>(g.inv.stack(e)) >> 8; }
    void put(int e, int itemId, int n) {
        g.inv.stack(e) = static_cast<Word>((n << 8) | itemId);
        // Writing the stack word does not touch the label, so it is rebuilt here.
        refreshLabel(g, e);
    }
};

TEST_F(InventoryFixture, LabelsPadTheNameAndShowTwoCountCharacters) {
    // A label has 11 characters: the name padded to 8, the character 1, and the count
    // right-aligned in two. The literals are split before a two-digit count because a hex escape
    // would otherwise swallow the digits.
    struct Case {
        int itemId, n;
        std::string want;
    } cases[] = {
        {1, 1, "Potion  \x01 1"}, {1, 12, "Potion  \x01" "12"}, {2, 99, "Longbows\x01" "99"}, {0, 0, "           "},
    };
    for (const Case& c : cases) {
        put(5, c.itemId, c.n);
        EXPECT_EQ(g.inv.label(5), c.want);
    }
    // Negative entries are the commands of the items screen; they have labels and stack words like
    // ordinary entries.
    EXPECT_EQ(g.inv.label(-3), "DONE       ");
    EXPECT_EQ(g.inv.label(-1), "TRASH      ");
    EXPECT_EQ(g.inv.stack(-2), 1);
}

TEST_F(InventoryFixture, GetItemStacksThenStartsANewStack) {
    EXPECT_EQ(getItem(g, 1), 1);
    EXPECT_EQ(getItem(g, 1), 1);
    EXPECT_EQ(count(0), 2);
    // 99 is the most a stack holds. Entry 1 is occupied by another item, so the first empty entry
    // is 2.
    put(0, 1, 99);
    put(1, 2, 3);
    EXPECT_EQ(getItem(g, 1), 1);  // entry 0 is full: a new stack in the first empty entry
    EXPECT_EQ(id(2), 1);
    EXPECT_EQ(count(2), 1);
    EXPECT_EQ(getItem(g, 1), 1);  // ... which the next one joins
    EXPECT_EQ(count(2), 2);
    EXPECT_EQ(g.inv.label(2), "Potion  \x01 2");
    EXPECT_EQ(count(0), 99);
}

TEST_F(InventoryFixture, GetItemWithAFullInventoryChangesNothing) {
    // Every usable entry is full except entry 3, which still has room, but only for item 2. A new
    // kind of item therefore fails with 0, while item 2 joins its stack.
    for (int e = 0; e <= 197; ++e) g.inv.stack(e) = static_cast<Word>((99 << 8) | 1);
    g.inv.stack(3) = static_cast<Word>((5 << 8) | 2);
    EXPECT_EQ(getItem(g, 3), 0);  // entries 198, 199 are never filled
    EXPECT_EQ(g.inv.stack(198), 0);
    EXPECT_EQ(getItem(g, 2), 2);
    EXPECT_EQ(count(3), 6);
    for (int bad : {0, -1, 256, 1000}) EXPECT_EQ(getItem(g, bad), 0);
}

TEST_F(InventoryFixture, LoseItemAndUseUpEntry) {
    put(4, 2, 1);
    put(7, 2, 5);
    // One item goes from the first entry that holds it. Entry 4 had a single one and becomes
    // empty, label included, so the second call reaches entry 7.
    loseItem(g, 2);
    EXPECT_EQ(g.inv.stack(4), 0);
    EXPECT_EQ(g.inv.label(4), "           ");
    loseItem(g, 2);
    EXPECT_EQ(count(7), 4);
    loseItem(g, 3);  // not held: nothing
    loseItem(g, 999);
    EXPECT_EQ(count(7), 4);

    put(9, 1, 12);
    // The result tells whether the entry was emptied: false while some remain, true for the last
    // one, and false for entries out of range.
    EXPECT_FALSE(useUpEntry(g, 9));
    EXPECT_EQ(g.inv.label(9), "Potion  \x01" "11");
    put(9, 1, 1);
    EXPECT_TRUE(useUpEntry(g, 9));
    EXPECT_EQ(g.inv.stack(9), 0);
    EXPECT_EQ(g.inv.label(9), "           ");
    EXPECT_FALSE(useUpEntry(g, 200));
    EXPECT_FALSE(useUpEntry(g, -1));
}

TEST_F(InventoryFixture, EquipAndUnequipArmourKeepCurrentHp) {
    HeroSlot& h = g.party.slots[1];
    h.heroId = 1;
    h.stats[stat::hp] = {20, 30};
    h.stats[3] = {7, 9};
    put(0, 3, 1);
    equipItem(g, 3, 1, 1);
    // The armour raises maximum HP from 30 to 35 but does not heal.
    EXPECT_EQ(h.stats[stat::hp][stat::cur], 20);
    EXPECT_EQ(h.stats[stat::hp][stat::max], 35);
    EXPECT_EQ(h.stats[3][stat::cur], 11);  // battle stats follow their maximum
    EXPECT_EQ(h.stats[3][stat::max], 11);
    EXPECT_EQ(h.equipment[1], 3);
    EXPECT_EQ(g.inv.stack(0), 0);

    // 34 is allowed with the armour on but exceeds the 30 left without it, so taking it off must
    // cut current HP to 30. Stat 3 goes back to its maximum of 9, not to the 7 it had at first.
    h.stats[stat::hp][stat::cur] = 34;
    unequipItem(g, 1, 1);
    EXPECT_EQ(h.stats[stat::hp][stat::max], 30);
    EXPECT_EQ(h.stats[stat::hp][stat::cur], 30);
    EXPECT_EQ(h.stats[3][stat::cur], 9);
    EXPECT_EQ(h.equipment[1], 0);
    EXPECT_EQ(id(0), 3);
    unequipItem(g, 1, 1);  // empty slot: nothing
    EXPECT_EQ(count(0), 1);
}

TEST_F(InventoryFixture, WeaponsAndTheDefaultWeapon) {
    HeroSlot& h = g.party.slots[0];
    h.heroId = 1;
    h.stats[stat::defaultWeapon][stat::cur] = 4;  // item 3 "Stick" is id 4
    // Two entries hold id 5 so that the test can tell which one equipping takes from and which one
    // unequipping returns to.
    put(0, 4, 2);
    put(1, 5, 1);
    put(2, 5, 1);

    equipItem(g, 4, 0, 0);  // the default weapon: nothing taken
    EXPECT_EQ(count(0), 2);
    EXPECT_EQ(h.battleMenu[0], 1);  // attack word 0 counts as 1
    EXPECT_EQ(h.stats[stat::weaponPicture][stat::cur], 2);

    unequipItem(g, 0, 0);  // the default weapon is not given back
    EXPECT_EQ(count(0), 2);

    equipItem(g, 5, 0, 0);  // another weapon: one from the first entry that holds it
    EXPECT_EQ(g.inv.stack(1), 0);
    EXPECT_EQ(id(2), 5);
    EXPECT_EQ(h.battleMenu[0], 12);
    EXPECT_EQ(h.stats[stat::weaponPicture][stat::cur], 6);
    EXPECT_EQ(h.stats[stat::weaponPicture][stat::max], 8);
    EXPECT_EQ(h.stats[2][stat::max], 4);
    unequipItem(g, 0, 0);
    EXPECT_EQ(g.inv.stack(1), 0);
    EXPECT_EQ(count(2), 2);  // back onto the stack that still held one
    EXPECT_EQ(h.stats[2][stat::max], 0);
    EXPECT_EQ(h.battleMenu[0], 12);  // left for the caller to re-equip

    // Equipment slots run from 0 to 4 and party slots from 0 to 40; calls outside either range
    // change nothing.
    equipItem(g, 5, 0, 5);  // no such equipment slot
    equipItem(g, 5, 41, 0);
    unequipItem(g, -1, 0);
    equipItem(g, 700, 0, 1);  // an item outside the table gives no bonuses
    EXPECT_EQ(h.stats[stat::hp][stat::max], 0);
}

TEST(Money, AddsWithTheCap) {
    auto game = std::make_unique<Game>();
    // The sum is held between 0 and 2000000000. The amount added is 64 bits wide, and the row that
    // adds two full purses reaches 4000000000, more than a 32-bit sum can hold, so the cap has to
    // be applied to a wider sum.
    struct Case {
        std::int32_t start;
        std::int64_t add;
        std::int32_t want;
    } cases[] = {
        {1999999999, 2, 2000000000}, {100, 50, 150}, {100, -150, 0}, {2000000000, 2000000000, 2000000000}, {5, -5, 0},
    };
    for (const Case& c : cases) {
        game->inv.money = c.start;
        addMoneyCapped(*game, c.add);
        EXPECT_EQ(game->inv.money, c.want) << c.start << " + " << c.add;
    }
}

}  // namespace
}  // namespace qx
