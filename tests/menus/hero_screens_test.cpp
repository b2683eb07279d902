// The spells and equip screens, played headless in a started game.
#include <gtest/gtest.h>

#include "battle/battle_records.h"
#include "menus/hero_screens.h"
#include "menus/menu_fixture.h"

namespace qx {
namespace {

// Attacks: 0 hits foes, 1 "Spark" heals an ally for 5 MP, 2 cannot be cast outside battle.
// Items: 1 Stick (the default weapon), 2 Sword (+5 attack), 3 Blade, 4 Cap (armour slot 1, +5 HP), 5 Rock.
// The hero's spell lists: 0 "Magic" (MP), 1 "Closed" (kind 2: never shown), 2 "Arts" (level MP).
struct HeroScreensGame : test::MenuGame {
    enum : int { stick = 1, sword, blade, cap, rock };
    void SetUp() override {
        auto game = test::defaultGame();
        authoring::AttackDef hit = authoring::defaultAttack(), spark = hit, noField = hit;
        spark.targetClass = targetclass::allies;
        spark.mpCost = 5;
        spark.baseValue = 5;
        spark.attackBits = {attackbit::heals, attackbit::fieldCast};
        noField.targetClass = targetclass::allies;
        game.attacks = {hit, spark, noField};
        auto gear = [](const char* name, int slot, int statIndex, int bonus) {
            authoring::ItemDef i;
            i.name = name;
            i.equipSlot = slot;
            i.equippableBy = {0};
            i.statBonus[static_cast<std::size_t>(statIndex)] = bonus;
            return i;
        };
        authoring::ItemDef rockItem;
        rockItem.name = "Rock";
        game.items = {authoring::defaultItem(), gear("Sword", 1, 2, 5), gear("Blade", 1, 2, 2), gear("Cap", 2, 0, 5), rockItem};
        authoring::HeroDef hero = authoring::defaultHero();
        hero.spellListNames = {"Magic", "Closed", "Arts", ""};
        hero.spellListKind = {0, 2, 1, 0};
        hero.spells[0][0] = {2, 1};
        hero.spells[0][1] = {3, 1};
        hero.spells[1][0] = {2, 1};
        hero.spells[2][0] = {2, 1};
        hero.spells[2][7] = {2, 1};
        game.heroes = {hero};
        start(game);
    }
    HeroSlot& hero() { return g.party.slots[0]; }
    int id(int e) { return static_cast<UWord>(g.inv.stack(e)) & 0xFF; }
    int held(int itemId) {
        int n = 0;
        for (int e = 0; e < 198; ++e)
            if (id(e) == itemId) n += static_cast<UWord>(g.inv.stack(e)) >> 8;
        return n;
    }
};

// Into the cells of the list under the cursor, Use on cell 0, Use on the hero: cast; then out.
constexpr const char* kCastFirstCell = "1 tap ENTER\n3 tap ENTER\n5 tap ENTER\n7 tap ESC\n9 tap ESC\n11 tap ESC\n";

TEST_F(HeroScreensGame, MpSpellsCostTheirMpAndNeedAllOfIt) {
    struct Case {
        int mp, wantMp;
        bool heals;
    } cases[] = {{5, 0, true}, {4, 4, false}};
    for (const Case& c : cases) {
        hero().stats[stat::mp] = {static_cast<Word>(c.mp), 10};
        hero().stats[stat::hp] = {10, 500};
        input(c.mp == 5 ? kCastFirstCell : "1 tap ENTER\n3 tap ENTER\n5 tap ESC\n7 tap ESC\n");
        runSpellsScreen(g, 0);
        EXPECT_EQ(hero().stats[stat::mp][stat::cur], c.wantMp);
        EXPECT_EQ(hero().stats[stat::hp][stat::cur] > 10, c.heals) << c.mp;
    }
}

TEST_F(HeroScreensGame, LevelMpSpellsSpendThePointsOfTheirSpellLevel) {
    // The second list shown is "Arts": the closed list between them is left out.
    hero().levelMp = {1, 0, 0, 0, 0, 0, 0, 0};
    input(std::string("1 tap DOWN\n") + "3 tap ENTER\n5 tap ENTER\n7 tap ENTER\n9 tap ESC\n11 tap ESC\n13 tap ESC\n");
    runSpellsScreen(g, 0);
    EXPECT_EQ(hero().levelMp[0], 0);
    // Cell 7 (spell level 3) with no level-3 points cannot be cast; with one it can.
    const std::string cellSeven = "1 tap DOWN\n3 tap ENTER\n5 tap DOWN\n7 tap DOWN\n9 tap RIGHT\n11 tap ENTER\n13 tap ENTER\n"
                                  "15 tap ESC\n17 tap ESC\n19 tap ESC\n";
    hero().stats[stat::hp] = {10, 500};
    input(cellSeven);
    runSpellsScreen(g, 0);
    EXPECT_EQ(hero().stats[stat::hp][stat::cur], 10);
    hero().levelMp[2] = 1;
    input(cellSeven);
    runSpellsScreen(g, 0);
    EXPECT_EQ(hero().levelMp[2], 0);
    EXPECT_GT(hero().stats[stat::hp][stat::cur], 10);
}

// From the first slot: Up twice reaches "-REMOVE-" (wrapping over " -EXIT- ").
constexpr const char* kRemoveAll = "1 tap UP\n3 tap UP\n5 tap ENTER\n7 tap ESC\n";

// The default weapon replaces another weapon; an empty weapon slot stays empty.
TEST_F(HeroScreensGame, RemoveAllPutsTheDefaultWeaponOnlyInPlaceOfAnother) {
    struct Case {
        int weapon, weaponAfter, swordsHeld;
    } cases[] = {{stick, stick, 0}, {0, 0, 0}, {sword, stick, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        unequipItem(g, 0, 0);
        for (int e = 0; e < 198; ++e) g.inv.stack(e) = 0;
        if (c.weapon != 0) {
            if (c.weapon != stick) getItem(g, c.weapon);  // the default weapon is never held
            equipItem(g, c.weapon, 0, 0);
        }
        ASSERT_EQ(getItem(g, cap), cap);
        equipItem(g, cap, 0, 1);
        input(kRemoveAll);
        runEquipScreen(g, 0);
        EXPECT_EQ(hero().equipment[0], c.weaponAfter);
        EXPECT_EQ(hero().equipment[1], 0);
        EXPECT_EQ(held(cap), 1);
        EXPECT_EQ(held(stick), 0);
        EXPECT_EQ(held(sword), c.swordsHeld);
    }
}

TEST_F(HeroScreensGame, EquippingAWeaponReturnsTheOldOne) {
    getItem(g, sword);
    getItem(g, blade);
    unequipItem(g, 0, 0);
    equipItem(g, sword, 0, 0);
    const int attack = hero().stats[2][stat::max];
    input("1 tap ENTER\n3 tap ENTER\n5 tap ESC\n");
    runEquipScreen(g, 0);
    EXPECT_EQ(hero().equipment[0], blade);
    EXPECT_EQ(held(sword), 1);
    EXPECT_EQ(held(blade), 0);
    EXPECT_EQ(hero().stats[2][stat::max], attack - 3);
}

TEST_F(HeroScreensGame, ASlotWithoutCandidatesDoesNothing) {
    getItem(g, sword);
    // Slot 2 has no candidates: Use does nothing, and the next Cancel leaves the screen.
    input("1 tap DOWN\n3 tap DOWN\n5 tap ENTER\n7 tap ESC\n");
    const auto before = frame();
    runEquipScreen(g, 0);
    EXPECT_LE(frame() - before, 9);
}

TEST_F(HeroScreensGame, NothingComesOffIntoAFullInventory) {
    getItem(g, cap);
    equipItem(g, cap, 0, 1);
    for (int e = 0; e < 198; ++e) g.inv.stack(e) = static_cast<Word>((99 << 8) | rock);
    input(kRemoveAll);
    runEquipScreen(g, 0);
    EXPECT_EQ(hero().equipment[1], cap);
    EXPECT_EQ(held(cap), 0);
    // A swap whose new item frees its entry still works: the old weapon takes its place.
    unequipItem(g, 0, 0);
    equipItem(g, sword, 0, 0);
    g.inv.stack(5) = static_cast<Word>((1 << 8) | blade);
    input("1 tap ENTER\n3 tap ENTER\n5 tap ESC\n");
    runEquipScreen(g, 0);
    EXPECT_EQ(hero().equipment[0], blade);
    EXPECT_EQ(id(5), sword);
}

TEST_F(HeroScreensGame, ThePreviewShowsTheChangeOfEachStat) {
    getItem(g, sword);
    // Picking the sword for the weapon slot and staying there until the run ends.
    input("1 tap ENTER\n");
    g.pf.harness->frameLimit = frame() + 6;
    EXPECT_THROW(runEquipScreen(g, 0), ExitRequest);
    auto yellow = [&](int statIndex) {
        int n = 0;
        for (int y = 10 * statIndex + 43; y < 10 * statIndex + 51; ++y)
            for (int x = 100; x < 150; ++x) {
                const int c = pixel(g.shownPage, x, y);
                n += c == 14 || c == 15;
            }
        return n;
    };
    EXPECT_GT(yellow(2), 0);  // attack rises by 5 (the stick gives nothing)
    EXPECT_EQ(yellow(0), 0);  // HP stays
    g.pf.exiting = false;
}

}  // namespace
}  // namespace qx
