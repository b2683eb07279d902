// The items screen and the field use of attacks, played headless in a started game.
#include <gtest/gtest.h>

#include "battle/battle_records.h"
#include "menus/field_use.h"
#include "menus/items_screen.h"
#include "menus/menu_fixture.h"

namespace qx {
namespace {

// Attacks: 0 hits foes, 1 "Cure" heals an ally by 100 less half the defence, 2 raises the fallen.
// Items (id = number + 1): 1 Stick, 2 Potion (used up), 3 Key (cannot be discarded), 4 Note (opens
// box 3, used up), 5 Map (opens box 4, kept), 6 Book (teaches attack 2), 7 Rock.
struct ItemsGame : test::MenuGame {
    enum : int { stick = 1, potion, key, note, mapItem, book, rock };
    void SetUp() override {
        auto game = test::defaultGame();
        authoring::AttackDef hit = authoring::defaultAttack(), cure = hit, raise = hit;
        cure.targetClass = targetclass::allies;
        cure.baseValue = 5;
        cure.attackBits = {attackbit::heals, attackbit::fieldCast};
        raise.targetClass = targetclass::alliesAndFallen;
        game.attacks = {hit, cure, raise};
        auto item = [](const char* name, int fieldUse, int useKind) {
            authoring::ItemDef i;
            i.name = name;
            i.fieldUse = fieldUse;
            i.useKind = useKind;
            return i;
        };
        authoring::ItemDef bookItem = item("Book", 0, 1);
        bookItem.teachesSpell = 3;
        game.items = {authoring::defaultItem(), item("Potion", 2, 1), item("Key", 0, 2), item("Note", -3, 1),
                      item("Map", -4, 0), bookItem, item("Rock", 0, 0)};
        authoring::HeroDef hero = authoring::defaultHero();
        hero.spellListNames[0] = "Magic";
        hero.spells[0][1] = {3, 0};  // attack 2, learned only from a book
        authoring::HeroDef other = authoring::defaultHero();
        other.name = "Other";
        game.heroes = {hero, other};
        start(game);
    }
    int id(int e) { return static_cast<UWord>(g.inv.stack(e)) & 0xFF; }
    int count(int e) { return static_cast<UWord>(g.inv.stack(e)) >> 8; }
    void give(int itemId, int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(getItem(g, itemId), itemId);
    }
    HeroSlot& hero(int s) { return g.party.slots[static_cast<std::size_t>(s)]; }
};

TEST_F(ItemsGame, AutosortPacksTheStacksAndPutsUsableOnesFirst) {
    g.inv.stack(1) = static_cast<Word>((1 << 8) | rock);
    g.inv.stack(3) = static_cast<Word>((1 << 8) | potion);
    ItemFlags flags = buildItemFlags(g);
    autosortInventory(g, flags);
    EXPECT_EQ(id(0), potion);
    EXPECT_EQ(id(1), rock);
    EXPECT_EQ(g.inv.stack(2), 0);
    EXPECT_EQ(g.inv.stack(3), 0);
    EXPECT_EQ(flags[3] & itemflag::usable, itemflag::usable);  // the flags went with the potion
}

// Entry 0 is held (Down, Use), then dropped on TRASH (Up, Left: column 0 goes to column 2).
constexpr const char* kHoldFirstThenTrash = "1 tap DOWN\n3 tap ENTER\n5 tap UP\n7 tap LEFT\n9 tap ENTER\n11 tap ESC\n13 tap ESC\n";

TEST_F(ItemsGame, TrashThrowsAwayTheWholeStackButNotAKeyItem) {
    give(rock, 12);
    input(kHoldFirstThenTrash);
    EXPECT_EQ(runItemsScreen(g), 0);
    EXPECT_EQ(g.inv.stack(0), 0);
    EXPECT_EQ(g.inv.label(0), std::string(11, ' '));

    give(key, 1);
    input(kHoldFirstThenTrash);
    EXPECT_EQ(runItemsScreen(g), 0);
    EXPECT_EQ(id(0), key);
}

TEST_F(ItemsGame, UsingTheHeldEntryAgainUsesItOnAHero) {
    give(potion, 2);
    hero(0).stats[stat::hp] = {5, 500};
    // Hold the potion, use it, confirm the target (the only hero), leave target mode and the screen.
    input("1 tap DOWN\n3 tap ENTER\n5 tap ENTER\n7 tap ENTER\n9 tap ESC\n11 tap ESC\n");
    EXPECT_EQ(runItemsScreen(g), 0);
    EXPECT_EQ(count(0), 1);
    EXPECT_GT(hero(0).stats[stat::hp][stat::cur], 5);
}

TEST_F(ItemsGame, TextBoxItemsLeaveTheScreenWithTheirBox) {
    struct Case {
        int item, wantBox, wantCount;
    } cases[] = {{note, 3, 0}, {mapItem, 4, 1}};
    for (const Case& c : cases) {
        g.inv.stack(0) = 0;
        give(c.item, 1);
        input("1 tap DOWN\n3 tap ENTER\n5 tap ENTER\n");
        EXPECT_EQ(runItemsScreen(g), c.wantBox);
        EXPECT_EQ(count(0), c.wantCount);
    }
}

TEST_F(ItemsGame, ASpellBookTeachesOnlyWhatTheHeroCanLearnFromIt) {
    addHero(g, 2, 1);  // "Other" has no entry for the book's spell
    give(book, 1);
    // Hold and use the book; the target starts on the first hero; Down to Other, Use: nothing learned, kept.
    input("1 tap DOWN\n3 tap ENTER\n5 tap ENTER\n7 tap DOWN\n9 tap ENTER\n11 tap ESC\n13 tap ESC\n");
    runItemsScreen(g);
    EXPECT_EQ(count(0), 1);
    EXPECT_EQ(hero(1).spells[0][1], 0);
    input("1 tap DOWN\n3 tap ENTER\n5 tap ENTER\n7 tap ENTER\n9 tap ESC\n");
    runItemsScreen(g);
    EXPECT_EQ(g.inv.stack(0), 0);
    EXPECT_EQ(hero(0).spells[0][1], 3);
}

TEST_F(ItemsGame, TheCursorStopsAtTheCommandRowAndTheLastRow) {
    give(rock, 1);
    // Up on the command row does nothing: Use then hits DONE and leaves.
    input("1 tap UP\n3 tap ENTER\n");
    const auto before = frame();
    runItemsScreen(g);
    EXPECT_LE(frame() - before, 5);
    // 70 Downs reach the row of entries 195..197 and stay; Up 65 times comes back to entry 0.
    std::string script;
    for (int i = 0; i < 70; ++i) script += std::to_string(1 + 2 * i) + " tap DOWN\n";
    for (int i = 0; i < 65; ++i) script += std::to_string(141 + 2 * i) + " tap UP\n";
    script += "300 tap ENTER\n302 tap LEFT\n304 tap ENTER\n306 tap ESC\n308 tap ESC\n";
    input(script);
    runItemsScreen(g);
    EXPECT_EQ(id(0), 0);  // the rock was swapped into entry 2
    EXPECT_EQ(id(2), rock);
}

TEST_F(ItemsGame, FieldHealingIsTheBaseLessHalfTheDefence) {
    auto& h = hero(0);
    h.stats[4] = {20, 20};
    for (int i = 0; i < 20; ++i) {
        h.stats[stat::hp] = {0, 500};
        fieldUseAttack(g, -1, 1, 0, 0);
        EXPECT_GE(h.stats[stat::hp][stat::cur], 72);
        EXPECT_LE(h.stats[stat::hp][stat::cur], 108);
    }
    h.stats[stat::hp] = {40, 50};
    fieldUseAttack(g, -1, 1, 0, 0);
    EXPECT_EQ(h.stats[stat::hp][stat::cur], 50);
    // A target stat beyond a hero's stats does nothing.
    fieldUseAttack(g, 0, 1, 41, 0);
    fieldUseAttack(g, -1, 1, -1, 0);
}

}  // namespace
}  // namespace qx
