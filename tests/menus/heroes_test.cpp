/*
 * Runs the hero functions on made-up data and compares the resulting party slots with hand-worked
 * values. The growth curves are tested first as plain tables, because addHero builds on them: its
 * expected HP of 46 and experience of 315 are rows of those tables. The fixture tests write
 * definition records into a scratch game, call the function that loads them, then read the party
 * back, so each record has to be written before the call. Search and level MP need no lumps and
 * use a bare Game.
 */
#include <gtest/gtest.h>

#include "menus/heroes.h"
#include "menus/items.h"
#include "world/fixture.h"

namespace qx {
namespace {

using testing::ScratchGame;

// The curve bends upwards: from 10 to 999 the first level adds 3, the last adds 17, and level 50
// gives 333 where a straight line would give about 509. Level 0 returns the base and level 99 the
// top, even when the top is lower (500 to 20 gives 20). A negative level gives 0, not the base.
TEST(GrowthCurve, StatAtLevel) {
    struct Case {
        int level, base, top, want;
    } cases[] = {
        {0, 10, 999, 10}, {1, 10, 999, 13}, {10, 10, 999, 46}, {50, 10, 999, 333},
        {98, 10, 999, 982}, {99, 10, 999, 999}, {-1, 10, 999, 0}, {99, 500, 20, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statAtLevel(c.level, c.base, c.top), c.want) << "level " << c.level << " base " << c.base;
}

// The early rows each follow from the one before as 1.2 times it plus 5, rounded: 30 gives 41, 41
// gives 54.2 and so 54. From level 54 on the result stays at 1000000.
TEST(GrowthCurve, ExpForNextLevel) {
    struct Case {
        int level;
        std::int32_t want;
    } cases[] = {
        {0, 30}, {1, 41}, {2, 54}, {3, 70}, {4, 89}, {5, 112}, {10, 315},
        {40, 80751}, {49, 416759}, {54, 1000000}, {55, 1000000}, {99, 1000000},
    };
    for (const Case& c : cases) EXPECT_EQ(expForNextLevel(c.level), c.want) << "level " << c.level;
}

TEST(GrowthCurve, LevelMpFillsTrianglesAndStartsOver) {
    using Mp = std::array<Word, 8>;
    // Level n hands out n + 1 points in rows that cover one spell level, then two, then three.
    // Level 5 has six points, 1 + 2 + 3, so spell level 1 gets three, level 2 two and level 3 one.
    // Level 35 spends 36 points, which is exactly the full triangle of eight rows.
    struct Case {
        int level;
        Mp want;
    } cases[] = {
        {-1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {0, {1, 0, 0, 0, 0, 0, 0, 0}},
        {2, {2, 1, 0, 0, 0, 0, 0, 0}},
        {5, {3, 2, 1, 0, 0, 0, 0, 0}},
        {35, {8, 7, 6, 5, 4, 3, 2, 1}},
        {36, {9, 7, 6, 5, 4, 3, 2, 1}},  // after spell level 8 a new triangle starts at level 1
    };
    auto game = std::make_unique<Game>();
    for (const Case& c : cases) {
        // The 77s are leftovers from an imagined earlier level: all eight counts must be
        // overwritten, including those that become zero.
        game->party.slots[2].levelMp.fill(77);
        recomputeLevelMp(*game, 2, c.level);
        EXPECT_EQ(game->party.slots[2].levelMp, c.want) << "level " << c.level;
    }
    // Party slots run from 0 to 40. No expectation follows, so the calls only have to return
    // normally.
    recomputeLevelMp(*game, 41, 3);  // outside the party: nothing happens
    recomputeLevelMp(*game, -1, 3);
}

// A hero definition lump with one hero whose default weapon is item 3.
class HeroFixture : public ::testing::Test {
protected:
    // Declared before g, because members are initialised in declaration order and g is bound to
    // the game inside s.
    ScratchGame s;
    Game& g = s.g();

    // Each pair is a word offset within the record and the value to put there. Records count from
    // 0 while ids count from 1, so record 0 is what addHero(g, 1, ...) loads.
    void writeHero(int n, std::vector<std::pair<int, int>> words) { s.writeRecordWords(".dt0", herodef::kBytes, n, words); }
    void writeItem(int n, std::vector<std::pair<int, int>> words) { s.writeRecordWords(".itm", itemdef::kBytes, n, words); }
    // The hero id is set along with the level because a slot with id 0 counts as empty.
    void setLevel(int slot, int level) {
        g.party.slots[static_cast<std::size_t>(slot)].heroId = 1;
        g.party.slots[static_cast<std::size_t>(slot)].stats[stat::level][stat::cur] = static_cast<Word>(level);
    }
};

TEST_F(HeroFixture, AddHeroBuildsTheSlotFromTheDefinitionAndWeapon) {
    writeItem(3, {{itemdef::weaponAttack, 7}, {itemdef::weaponPicture, 4}, {itemdef::weaponPalette, 9},
                  {itemdef::statBonus + 0, 5}, {itemdef::statBonus + 2, 3}});
    // Growth words come in pairs per stat, base then top, so stat 2 starts at word 4. Spell words
    // are also pairs: the spell, then its learning level plus one, with 0 for never. List names
    // lie 11 words apart, which puts list 2 at word 22.
    std::vector<std::pair<int, int>> def = {
        {herodef::nameLength, 3}, {1, 'B'}, {2, 'o'}, {3, 300},  // a character above 255 is clamped
        {herodef::battlePicture, 11}, {herodef::battlePalette, 12}, {herodef::walkPicture, 13}, {herodef::walkPalette, 14},
        {herodef::startLevel, 10}, {herodef::defaultWeapon, 3},
        {herodef::statGrowth + 0, 10}, {herodef::statGrowth + 1, 999},  // HP
        {herodef::statGrowth + 4, 20}, {herodef::statGrowth + 5, 20},   // stat 2 flat 20
        // list 0: spells learnt at level 0 (field 1), level 10 (field 11), level 11 (field 12), never (field 0)
        {herodef::spellLists + 0, 5}, {herodef::spellLists + 1, 1},
        {herodef::spellLists + 2, 6}, {herodef::spellLists + 3, 11},
        {herodef::spellLists + 4, 7}, {herodef::spellLists + 5, 12},
        {herodef::spellLists + 6, 8}, {herodef::spellLists + 7, 0},
        {herodef::listNames + 0, 4}, {herodef::listNames + 22, 2},  // lists 0 and 2 named
    };
    writeHero(0, def);
    addHero(g, 1, 1);
    const HeroSlot& h = g.party.slots[1];
    EXPECT_EQ(h.heroId, 1);
    EXPECT_EQ(h.name, std::string("Bo\xFF"));
    // Level 10 on the 10 to 999 curve gives 46, and the default weapon adds its bonus of 5. Stat 2
    // is 20 at every level, plus 3 from the weapon.
    EXPECT_EQ(h.stats[stat::hp][stat::cur], 46 + 5);
    EXPECT_EQ(h.stats[stat::hp][stat::max], 46 + 5);
    EXPECT_EQ(h.stats[2][stat::max], 23);
    EXPECT_EQ(h.stats[stat::level][stat::cur], 10);
    // For these stats the two halves are not a current value and a maximum but two separate
    // numbers: weapon picture and its palette, then battle and walkabout picture, then battle and
    // walkabout palette.
    EXPECT_EQ(h.stats[stat::weaponPicture][stat::cur], 4);
    EXPECT_EQ(h.stats[stat::weaponPicture][stat::max], 9);
    EXPECT_EQ(h.stats[stat::picture][stat::cur], 11);
    EXPECT_EQ(h.stats[stat::picture][stat::max], 13);
    EXPECT_EQ(h.stats[stat::palette][stat::cur], 12);
    EXPECT_EQ(h.stats[stat::palette][stat::max], 14);
    EXPECT_EQ(h.stats[stat::defaultWeapon][stat::cur], 4);
    EXPECT_EQ(h.equipment, (std::array<Word, 5>{4, 0, 0, 0, 0}));
    // The weapon's attack word comes first, then minus (list + 1) for each named list, so lists 0
    // and 2 give -1 and -3. The unnamed lists leave no gap: -10 follows directly and the rest is
    // zero.
    EXPECT_EQ(h.battleMenu, (std::array<Word, 6>{7, -1, -3, -10, 0, 0}));
    // At level 10 a learning field of 11 is just reached, while 12 is one level too high and 0 is
    // never learnt. Both of those leave their cells at 0.
    EXPECT_EQ(h.spells[0][0], 5);
    EXPECT_EQ(h.spells[0][1], 6);
    EXPECT_EQ(h.spells[0][2], 0);
    EXPECT_EQ(h.spells[0][3], 0);
    EXPECT_EQ(h.exp[0], 0);
    EXPECT_EQ(h.exp[1], 315);
    EXPECT_EQ(h.levelMp[0], 5);  // 11 points: 5, 4, 3, 2, ...
}

TEST_F(HeroFixture, BattleMenuWithAllListsAndAWeaponWithoutAttack) {
    // Four named lists, the weapon entry and -10 fill all six menu entries. No weapon attack is
    // defined here, so the first entry falls back to 1.
    writeHero(0, {{herodef::listNames + 0, 1}, {herodef::listNames + 11, 1}, {herodef::listNames + 22, 1},
                  {herodef::listNames + 33, 1}});
    addHero(g, 1, 0);
    EXPECT_EQ(g.party.slots[0].battleMenu, (std::array<Word, 6>{1, -1, -2, -3, -4, -10}));
}

TEST_F(HeroFixture, NegativeStartLevelJoinsAtTheRoundedPartyAverage) {
    writeHero(1, {{herodef::startLevel, -1}});
    struct Case {
        std::vector<int> levels;  // of slots 0, 1, ...
        // Ties round to the even number: 1.5 becomes 2, and 2.5 becomes 2 as well. An empty party
        // gives level 0, and the single hero of level 4 shows that empty slots are not averaged
        // in.
        int want;
    } cases[] = {{{}, 0}, {{1, 2}, 2}, {{2, 3}, 2}, {{4}, 4}};
    for (const Case& c : cases) {
        // The cases share one party, so the hero added to slot 3 by the previous case has to go
        // before the next average is taken.
        for (auto& slot : g.party.slots) slot = HeroSlot{};
        for (std::size_t i = 0; i < c.levels.size(); ++i) setLevel(static_cast<int>(i), c.levels[i]);
        addHero(g, 2, 3);
        EXPECT_EQ(g.party.slots[3].stats[stat::level][stat::cur], c.want) << "party of " << c.levels.size();
    }
}

TEST_F(HeroFixture, MissingDefinitionsAndBadArgumentsAreHarmless) {
    addHero(g, 5, 0);  // no lump at all: an all-zero hero
    EXPECT_EQ(g.party.slots[0].heroId, 5);
    EXPECT_EQ(g.party.slots[0].battleMenu, (std::array<Word, 6>{1, -10, 0, 0, 0, 0}));
    writeHero(0, {{herodef::defaultWeapon, 9999}});  // a default weapon outside the item table
    addHero(g, 1, 1);
    EXPECT_EQ(g.party.slots[1].stats[stat::hp][stat::max], 0);
    // Hero id 0 and the slots 41 and -1 are all refused; slot 2 must still be empty afterwards.
    addHero(g, 0, 2);
    addHero(g, 1, 41);
    addHero(g, 1, -1);
    EXPECT_EQ(g.party.slots[2].heroId, 0);
}

TEST(PartySearch, FindAndCountHeroes) {
    auto game = std::make_unique<Game>();
    Game& g = *game;
    g.party.slots[2].heroId = 7;
    g.party.slots[5].heroId = 3;
    g.party.slots[30].heroId = 7;
    // Hero id -1 matches any occupied slot. A step of -1 searches downwards and so finds hero 7 in
    // slot 30 before slot 2. Bounds beyond the party are tolerated, a step of 0 ends without a
    // match, and hero 3 in slot 5 is not found when the search stops at 3.
    struct Case {
        int heroId, from, to, step, want;
    } cases[] = {
        {-1, 0, 40, 1, 2}, {7, 40, 0, -1, 30}, {7, 0, 40, 1, 2}, {3, 0, 3, 1, -1},
        {9, 0, 40, 1, -1}, {-1, 3, 40, 1, 5}, {7, -5, 100, 1, 2}, {7, 3, 3, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findHeroSlot(g, c.heroId, c.from, c.to, c.step), c.want) << c.heroId << " " << c.from << ".." << c.to;
    EXPECT_EQ(countHeroes(g, 0, 3), 1);
    EXPECT_EQ(countHeroes(g, 0, 40), 3);
    EXPECT_EQ(countHeroes(g, -10, 100), 3);
}

TEST_F(HeroFixture, SwapExchangesEverythingIncludingLockBits) {
    s.writeBytes(".pal", {0x5C, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // 4444: no palettes
    g.party.slots[0].heroId = 1;
    g.party.slots[0].name = "A";
    g.party.slots[0].exp = {5, 6};
    g.party.slots[6].heroId = 2;
    g.party.slots[6].name = "B";
    g.party.slots[6].equipment[3] = 9;
    // The lock bits are kept beside the slots, not inside them, so exchanging the HeroSlot values
    // alone would leave the lock at position 6 while its hero moved to 0.
    writeFlagBit(g.party.lockBits.data(), 0, 6, 1);
    swapPartySlots(g, 0, 6);
    EXPECT_EQ(g.party.slots[0].name, "B");
    EXPECT_EQ(g.party.slots[0].equipment[3], 9);
    EXPECT_EQ(g.party.slots[6].name, "A");
    EXPECT_EQ(g.party.slots[6].exp[1], 6);
    EXPECT_EQ(readFlagBit(g.party.lockBits.data(), 0, 0), 1);
    EXPECT_EQ(readFlagBit(g.party.lockBits.data(), 0, 6), 0);
    swapPartySlots(g, 6, 6);
    EXPECT_EQ(g.party.slots[6].name, "A");
    swapPartySlots(g, 0, 41);  // outside the party: nothing
    EXPECT_EQ(g.party.slots[0].name, "B");
}

TEST_F(HeroFixture, StatNamesAndTagTables) {
    // There are 33 records of 11 bytes, each a length byte followed by up to ten characters.
    // Record 1 stays zero and must load as an empty name.
    std::vector<std::uint8_t> stt(33 * 11, 0);
    const char* hp = "Health";
    stt[0] = 6;
    for (int i = 0; i < 6; ++i) stt[1 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(hp[i]);
    stt[32 * 11] = 200;  // a length beyond the record's 10 characters
    for (int i = 0; i < 10; ++i) stt[32 * 11 + 1 + static_cast<std::size_t>(i)] = 'G';
    s.writeBytes(".stt", stt);
    loadStatNames(g);
    EXPECT_EQ(g.party.statNames[0], "Health");
    EXPECT_EQ(g.party.statNames[1], "");
    EXPECT_EQ(g.party.statNames[32], "GGGGGGGGGG");

    // Record 59 is the last hero and 255 the last item, so a table that is loaded too short shows
    // up here.
    writeHero(59, {{herodef::heroTags + 0, 100}, {herodef::heroTags + 3, 103}});
    writeItem(255, {{itemdef::nameLength, 2}, {itemdef::itemTags + 2, 50}});
    g.gen[GeneralData::maxHero] = 3;  // still fills 0..59
    loadTagTables(g);
    // An assertion that stops the test, since the next line indexes entry 59.
    ASSERT_EQ(g.party.heroTags.size(), 60u);
    EXPECT_EQ(g.party.heroTags[59], (std::array<Word, 4>{100, 0, 0, 103}));
    // The first four values are the item's tag words; the fifth matches the name length of 2
    // written above, and is 0 for item 0, which has no name.
    EXPECT_EQ(g.inv.itemTags[255], (std::array<Word, 5>{0, 0, 50, 0, 2}));
    EXPECT_EQ(g.inv.itemTags[0][4], 0);
}

}  // namespace
}  // namespace qx
