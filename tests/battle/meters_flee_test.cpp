/*
 * Steps battles frame by frame under small key scripts and checks how the ready meters, the hero
 * menu and running away affect one another. begin() writes the definitions, starts the game with
 * the script, fills hero slots 0 and 1 and only then sets up the battle, so script and enemy flags
 * are chosen up front. Tests then adjust fighter or menu fields, or leave the work to the script,
 * and look at the result after a bounded number of frames.
 */
#include "battle/fixture.h"

#include "battle/hero_menu.h"

namespace qx {
namespace {

using testing::BattleFixture;
using testing::enemyWords;
using testing::flagWords;
using testing::Words;

// Two heroes against an imp that never acts; the frames are stepped one by one.
class Meters : public BattleFixture {
protected:
    void begin(const std::string& script, const Words& impFlags = {}) {
        heroDef(0, {{herodef::listNames, 5}, {herodef::listNames + 1, 'M'}});
        enemy(0, enemyWords("Imp", 100, impFlags));
        attack(0, {{attackdef::targetClass, targetclass::foes}});
        formation(0, {{0, 1}, {1, 10}, {2, 10}});
        start(script);
        putHero(0, 1, 100);
        putHero(1, 1, 100);
        for (int h = 0; h < 2; ++h) g->party.slots[static_cast<std::size_t>(h)].battleMenu = {1, -1, -10, 0, 0, 0};
        setUp(0);
    }
    // Plays up to n frames; false when the battle ended on the way.
    bool frames(int n) {
        for (int i = 0; i < n; ++i)
            if (!battleFrame(*g, *b)) return false;
        return true;
    }
};

TEST_F(Meters, TwoReadyHeroesTakeTurnsAndCancelPassesTheTurn) {
    begin("3 tap ESC\n");
    for (int h = 0; h < 2; ++h) b->f(h).isReady = 1, b->f(h).readyMeter = 1000;
    ASSERT_TRUE(frames(1));
    EXPECT_EQ(b->menuHero, 1);  // the hero scan moved on to 1 first
    ASSERT_TRUE(frames(3));     // frame 3 cancels
    EXPECT_EQ(b->f(1).isReady, 1);
    ASSERT_TRUE(frames(4));
    EXPECT_EQ(b->menuHero, 0);  // the next ready hero after 1
}

// Hero 1 is made ready so that a menu is open, while hero 0 gains its cur(8) of 7 a frame. Its
// meter reaches 7, stays there for four frames in modes 1 and 2, reaches 14 in mode 0, and with
// the option cleared reaches 21 even in mode 1.
TEST_F(Meters, OptionBitZeroStopsTheMetersInTheSpellAndItemLists) {
    begin("");
    g->gen[GeneralData::optionBits] = 1 << option::readyStopsInLists;
    b->f(1).isReady = 1, b->f(1).readyMeter = 1000;
    b->f(0).readyMeter = 0;
    b->f(0).cur(8) = 7;
    ASSERT_TRUE(frames(1));
    ASSERT_EQ(b->menuHero, 1);
    EXPECT_EQ(b->f(0).readyMeter, 7);
    b->menu.menuMode = 1;
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(b->f(0).readyMeter, 7);
    b->menu.menuMode = 2;
    ASSERT_TRUE(frames(1));
    EXPECT_EQ(b->f(0).readyMeter, 7);
    b->menu.menuMode = 0;
    ASSERT_TRUE(frames(1));
    EXPECT_EQ(b->f(0).readyMeter, 14);
    g->gen[GeneralData::optionBits] = 0;
    b->menu.menuMode = 1;
    ASSERT_TRUE(frames(1));
    EXPECT_EQ(b->f(0).readyMeter, 21);
}

TEST_F(Meters, ASingleCancelNeverFlees) {
    std::string script;
    // Forty taps, at 2, 7 and so on up to 197, must not add up to a held key.
    for (int f = 2; f < 200; f += 5) script += std::to_string(f) + " tap ESC\n";
    begin(script);
    EXPECT_TRUE(frames(200));
    EXPECT_EQ(b->endCountdown, 0);
}

TEST_F(Meters, HoldingEscFlees) {
    begin("2 hold ESC 300\n");
    int n = 0;
    while (n < 300 && battleFrame(*g, *b)) ++n;
    // n falls short of 300 only when battleFrame returned false, so this proves that the battle
    // ended.
    EXPECT_LT(n, 300);
    EXPECT_EQ(b->battleReturn, 0);
    EXPECT_EQ(endBattle(*g, *b), 0);
    EXPECT_EQ(g->partyWiped, 0);
}

TEST_F(Meters, AnEnemyWithBit57KeepsThePartyFromRunning) {
    begin("2 hold ESC 300\n", flagWords(enemydef::flags, {combat::noFlee}));
    // The message may time out before the loop ends, so one frame that shows it is remembered.
    bool told = false;
    for (int n = 0; n < 250; ++n) {
        ASSERT_TRUE(battleFrame(*g, *b));
        told = told || (b->messageText == "CANNOT RUN!" && b->messageTimer > 0);
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(b->endCountdown, 0);
}

TEST_F(Meters, CtrlF4EndsTheBattleAsIfFled) {
    // CTRL is already down when F4 is tapped a frame later.
    begin("5 down CTRL\n6 tap F4\n");
    int n = 0;
    while (n < 50 && battleFrame(*g, *b)) ++n;
    EXPECT_LE(n, 8);
    EXPECT_EQ(endBattle(*g, *b), 0);
}

}  // namespace
}  // namespace qx
