/*
 * Checks what follows a won battle and how a hero picks an action. The victory tests put winnings
 * into the battle, then start the sequence with startVictory or enter it at the item step, and
 * feed keys to victoryFrame until victoryStep is -1. The menu tests open hero 0's menu and send
 * one key a frame, following the cursor, the marks and the list position up to the queued attack.
 * Keys are written straight into the control table, save for the paging keys, which pass through
 * the keyboard handler.
 */
#include "battle/fixture.h"

#include "battle/hero_menu.h"
#include "battle/victory.h"

namespace qx {
namespace {

using testing::BattleFixture;
using testing::enemyWords;
using testing::Words;

class Victory : public BattleFixture {
protected:
    // The spell words are entry 3 of the first list, two words to an entry. The first 3 is attack
    // 2 plus one, the second is level 2 plus one. The growth words 10 and 999 are the two ends
    // handed to statAtLevel.
    void SetUp() override {
        heroDef(0, {{herodef::nameLength, 1}, {1, 'A'}, {herodef::statGrowth + 0, 10}, {herodef::statGrowth + 1, 999},
                    {herodef::spellLists + 2 * 3, 3}, {herodef::spellLists + 2 * 3 + 1, 3}});  // spell 2 learnt at level 2
        attack(2, {{attackdef::nameLength, 4}, {attackdef::name, 'C'}, {attackdef::name + 1, 'u'}, {attackdef::name + 2, 'r'},
                   {attackdef::name + 3, 'e'}});
        enemy(0, enemyWords("Imp", 100));
        formation(0, {{0, 1}, {1, 10}, {2, 10}});
        start();
        for (int h = 0; h < 3; ++h) putHero(h, 1, 10);
        // The party's own HP, kept apart from the battle's copy. It gives the level test a known
        // maximum of 10 to grow from.
        for (int h = 0; h < 3; ++h) g->party.slots[static_cast<std::size_t>(h)].stats[stat::hp] = {10, 10};
        setUp(0);
    }
    // Clears the other controls first, so that a key from an earlier frame does not stay down. It
    // runs no frame; the caller does that.
    void key(int control) {
        g->pf.input.controls.fill(0);
        g->pf.input.controls[static_cast<std::size_t>(control)] = 2;
    }
};

// Three of the four heroes stand, so each gets 1000 / 3 = 333, the remainder is dropped and expWon
// itself becomes the share. The need of 100000 keeps a level gain from using up the experience
// being checked.
TEST_F(Victory, ExperienceIsSharedAmongTheHeroesStanding) {
    b->expWon = 1000;
    putHero(3, 1, 0);  // fallen: no share
    b->f(3).cur(0) = 0;
    for (int h = 0; h < 3; ++h) g->party.slots[static_cast<std::size_t>(h)].exp = {0, 100000};
    startVictory(*g, *b);
    EXPECT_EQ(b->expWon, 333);
    for (int h = 0; h < 3; ++h) EXPECT_EQ(g->party.slots[static_cast<std::size_t>(h)].exp[0], 333);
    EXPECT_EQ(g->party.slots[3].exp[0], 0);
    EXPECT_EQ(b->victoryStep, 1);
}

// The 225 points make 75 for each of three heroes: 75 - 30 - 41 = 4 left at level 2, with 54
// needed for the next. HP grows by the difference between the curve at levels 2 and 0, current HP
// is filled to the new maximum, and the battle's copy follows.
TEST_F(Victory, TwoLevelsAtOnceGrowByTheCurveAndTeachSpells) {
    b->expWon = 3 * 75;  // 30 for level 1, 41 for level 2, 4 left over
    startVictory(*g, *b);
    const HeroSlot& h = g->party.slots[0];
    EXPECT_EQ(h.stats[stat::level][stat::cur], 2);
    EXPECT_EQ(h.stats[stat::level][stat::max], 2);
    EXPECT_EQ(h.exp[0], 4);
    EXPECT_EQ(h.exp[1], 54);
    EXPECT_EQ(h.stats[stat::hp][stat::max], 10 + statAtLevel(2, 10, 999) - statAtLevel(0, 10, 999));
    EXPECT_EQ(h.stats[stat::hp][stat::cur], h.stats[stat::hp][stat::max]);
    EXPECT_EQ(h.spells[0][3], 3);
    EXPECT_EQ(b->f(0).cur(0), h.stats[stat::hp][stat::cur]);
    // The sequence: totals, levels, one learned line per hero, then no items.
    int frames = 0;
    // The limit of 50 frames makes a sequence that does not end fail at the check below instead of
    // hanging the test.
    for (; b->victoryStep > 0 && frames < 50; ++frames) {
        key(frames % 2 ? ctl::Use : ctl::Up);
        victoryFrame(*g, *b);
        if (b->victoryStep == 3 && b->victory.learnWaiting) {
            EXPECT_EQ(b->victory.victoryText, "A learned Cure");
        }
    }
    EXPECT_EQ(b->victoryStep, -1);
}

// The first fall of a kind opens an entry and the second raises its count to 2. When the
// eighteenth kind comes, the seventeen entries before it must keep their items and counts.
TEST_F(Victory, SeventeenItemKindsAreFoundAndAnEighteenthIsLost) {
    for (int kind = 0; kind < 18; ++kind) {
        b->enemyDef(4)[enemydef::item] = static_cast<Word>(kind);
        b->enemyDef(4)[enemydef::itemChance] = 100;
        addFallRewards(*g, *b, 4);
        addFallRewards(*g, *b, 4);
    }
    for (int k = 0; k < 17; ++k) {
        EXPECT_EQ(b->victory.foundItems[static_cast<std::size_t>(k)].item, k);
        EXPECT_EQ(b->victory.foundItems[static_cast<std::size_t>(k)].count, 2);
    }
}

TEST_F(Victory, AnItemWithoutRoomIsReported) {
    item(4, {{itemdef::nameLength, 3}, {1, 'G'}, {2, 'e'}, {3, 'm'}});
    item(5, {{itemdef::nameLength, 1}, {1, 'X'}});
    // A stack holds the item number plus one in its low byte and the count in its high byte: 99 of
    // item 5. With these 198 entries taken, the Gem finds no room.
    for (int e = 0; e < 198; ++e) g->inv.stack(e) = static_cast<Word>(6 | (99 << 8));
    b->victory.foundItems[0] = {4, 1};
    // Enters the sequence at the item step, past experience and spells.
    b->victoryStep = 4;
    victoryFrame(*g, *b);
    EXPECT_EQ(b->victory.victoryText, "Gem");
    EXPECT_EQ(b->victory.lostCurrent, 1);
    key(ctl::Use);
    victoryFrame(*g, *b);
    EXPECT_EQ(b->victoryStep, -1);
}

// The item step runs every frame while it waits for a key. An empty name leaves the shown text
// empty, so that text cannot tell whether the item was already handed over; 30 frames must still
// add exactly one.
TEST_F(Victory, AnItemWithAnEmptyNameIsFoundOnce) {
    item(4, {{itemdef::nameLength, 0}});
    b->victory.foundItems[0] = {4, 1};
    b->victoryStep = 4;
    for (int frame = 0; frame < 30; ++frame) victoryFrame(*g, *b);
    int held = 0;
    // Low byte 5 is item 4 plus one; the high byte adds its count.
    for (int e = 0; e < 200; ++e) held += (g->inv.stack(e) & 0xFF) == 5 ? g->inv.stack(e) >> 8 & 0xFF : 0;
    EXPECT_EQ(held, 1);
    EXPECT_EQ(b->victoryStep, 4);  // still shown, waiting for a key
    key(ctl::Use);
    victoryFrame(*g, *b);
    EXPECT_EQ(b->victoryStep, -1);
}

// ---- Hero menus ----------------------------------------------------------------------------

class HeroMenu : public BattleFixture {
protected:
    // The enemies stand in a row at x 10, 60 and 110, so Right goes from 4 to 5 to 6. The battle
    // menu's 1 is attack 0 plus one, and its -10 opens the item list.
    void SetUp() override {
        enemy(0, enemyWords("Imp", 100));
        attack(0, {{attackdef::targetSetting, targetsetting::oneOrAll}});
        formation(0, {{0, 1}, {1, 10}, {2, 60}, {4, 1}, {5, 60}, {6, 60}, {8, 1}, {9, 110}, {10, 60}});
        start();
        putHero(0, 1, 100);
        g->party.slots[0].battleMenu = {1, -10, 0, 0, 0, 0};
        setUp(0);
        openHeroMenu(*b, 0);
    }
    // Unlike key() above, this also runs the menu frame, so a call is one whole step of the menu.
    void press(int control) {
        g->pf.input.controls.fill(0);
        g->pf.input.controls[static_cast<std::size_t>(control)] = 2;
        heroMenuFrame(*g, *b);
    }
};

// The Down only lets the frame that sets up the targets run; it does not move the cursor. Once
// Right has widened the choice to all three, Left narrows it to one again, and a further Right
// widens it once more before Use confirms.
TEST_F(HeroMenu, TargetSettingTwoWidensToAllAndBack) {
    press(ctl::Use);  // the attack
    press(ctl::Down);  // set up: the cursor on the lowest enemy
    ASSERT_EQ(b->menu.targetingStep, 2);
    EXPECT_EQ(b->menu.targetCursor, 4);
    press(ctl::Right);
    press(ctl::Right);
    EXPECT_EQ(b->menu.targetCursor, 6);
    EXPECT_EQ(b->menu.spreadState, 1);
    press(ctl::Right);  // nothing further right: all
    EXPECT_EQ(b->menu.spreadState, 2);
    EXPECT_EQ(b->menu.selected[4] + b->menu.selected[5] + b->menu.selected[6], 3);
    press(ctl::Left);
    EXPECT_EQ(b->menu.spreadState, 1);
    press(ctl::Right);
    press(ctl::Use);
    EXPECT_EQ(b->menuHero, -1);
    EXPECT_EQ(b->f(0).targetList[0], 4);
    EXPECT_EQ(b->f(0).targetList[1], 5);
    EXPECT_EQ(b->f(0).targetList[2], 6);
    EXPECT_EQ(b->f(0).queuedAttack, 1);
    EXPECT_EQ(b->f(0).attackDelay, 1);
}

// On the first frame of a new target selection the marks of the one before are still drawn.
TEST_F(HeroMenu, TheFirstFrameOfTargetSelectionShowsThePreviousMarks) {
    buildFontFromRom(g->font.data());
    bindFont(g->pf, g->font.data());
    press(ctl::Use);
    press(ctl::Down);
    press(ctl::Right);
    press(ctl::Right);
    press(ctl::Right);  // all three
    press(ctl::Use);
    ASSERT_EQ(b->menuHero, -1);
    openHeroMenu(*b, 0);
    press(ctl::Use);
    // Step 1 means the new selection is chosen but not set up, which the next menu frame would do.
    // Drawing now has to show the three marks confirmed before.
    ASSERT_EQ(b->menu.targetingStep, 1);
    auto& page = g->pf.video.pages[1];
    page.fill(0);
    g->drawPage = 1;
    drawHeroMenu(*g, *b);
    for (int c = 4; c <= 6; ++c) {  // each enemy's name over it, 16 pixels above its top
        const BattleSprite& sp = b->s(c);
        int lit = 0;
        // The eight rows of the name, counted in its blinking colour across the sprite's width.
        for (int y = sp.y - 16; y < sp.y - 8; ++y)
            for (int x = sp.x; x < sp.x + sp.w; ++x) lit += page[static_cast<std::size_t>(y * 320 + x)] == 14 + b->blink ? 1 : 0;
        EXPECT_GT(lit, 0) << "combatant " << c;
    }
}

// The list ends at entry 197, so the last window starts at 198 - 27 = 171. From 162 the cursor
// still moves on to 189 while the top stops at 171. One page more would be 216, and the cursor
// ends at 195. PgUp then takes 27 from both: 168 and 144.
TEST_F(HeroMenu, TheItemListPagesByTwentySevenAndStopsAtTheLastWindow) {
    press(ctl::Down);
    press(ctl::Use);
    ASSERT_EQ(b->menu.menuMode, 2);
    struct Step {
        int key, cursor, top;
    } steps[] = {
        {scan::PgDn, 27, 27}, {scan::PgDn, 54, 54}, {scan::PgDn, 81, 81}, {scan::PgDn, 108, 108}, {scan::PgDn, 135, 135},
        {scan::PgDn, 162, 162}, {scan::PgDn, 189, 171}, {scan::PgDn, 195, 171}, {scan::PgUp, 168, 144},
    };
    for (const Step& s : steps) {
        g->pf.input.controls.fill(0);
        keyboardHandler(g->pf, s.key, true);
        // The key is released before the snapshot is taken, and a short tap like this must still
        // count.
        keyboardHandler(g->pf, s.key, false);
        takeKeySnapshot(g->pf);
        heroMenuFrame(*g, *b);
        EXPECT_EQ(b->menu.itemCursor, s.cursor);
        EXPECT_EQ(b->menu.itemTop, s.top);
    }
    press(ctl::Cancel);
    EXPECT_EQ(b->menu.menuMode, 0);
}

// Closing the menu does not use up the hero's turn.
TEST_F(HeroMenu, CancelClosesAndTheHeroStaysReady) {
    b->f(0).isReady = 1;
    press(ctl::Cancel);
    EXPECT_EQ(b->menuHero, -1);
    EXPECT_EQ(b->heroScan, 0);
    EXPECT_EQ(b->f(0).isReady, 1);
}

}  // namespace
}  // namespace qx
