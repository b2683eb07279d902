// Battles of the demo game, played headless in this process: the screen and the state after them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "archive/unlump.h"
#include "core/calls.h"
#include "core/game.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "platform/harness.h"
#include "shell/startup.h"
#include "support/scenario.h"

namespace qx {
namespace {

class DemoBattle : public ::testing::Test {
protected:
    test::TempDir dir;
    std::unique_ptr<test::HeadlessGame> hg;
    Game* g = nullptr;

    void start(const std::string& script, std::int64_t frames = 3000) {
        hg = std::make_unique<test::HeadlessGame>(script, dir, frames);
        g = hg->game.get();
        static constexpr Word kKeys[13] = {72, 80, 75, 77, 57, 28, 29, 1, 56, 1, 15, 36, 51};
        for (int i = 0; i < 13; ++i) g->pf.input.keyTable[static_cast<std::size_t>(i)] = kKeys[i];
        std::vector<std::uint8_t> buffer(32768);
        extractAllLumps(std::string(QX_BINARY_DIR) + "/demo.rpg", dir.path + "/", std::span<std::uint8_t>(buffer));
        g->paths.lumpBase = resolveArchinym("demo.rpg", dir.path);
        loadCoreLumps(*g);
        bindFont(g->pf, g->font.data());
        resetInventoryLabels(g->inv);
        for (int h = 1; h <= 3; ++h) addHero(*g, h, h - 1);
        // Set QX_BATTLE_DUMP to a directory to look at the frames.
        if (const char* d = std::getenv("QX_BATTLE_DUMP")) g->pf.harness->dumpDir = d;
    }
};

constexpr int kBogKing = 4, kFeather = 3;  // the demo's formation and item numbers

// Heroes strong enough for the boss.
void strengthen(Game& g) {
    for (int h = 0; h < 3; ++h) {
        auto& st = g.party.slots[static_cast<std::size_t>(h)].stats;
        st[stat::hp] = {900, 900};
        st[2] = {60, 60};
        st[3] = {99, 99};
    }
}

int itemCount(const Game& g, int item) {
    int n = 0;
    for (int e = 0; e < 198; ++e)
        if ((g.inv.stack(e) & 0xFF) == item + 1) n += g.inv.stack(e) >> 8;
    return n;
}

// A new player has magic for the first fights: Ayla starts above level 0 and the others join at
// the party's level, each knowing spells of the first list and with the MP to cast them.
TEST_F(DemoBattle, TheHeroesStartWithSpellsTheyCanCast) {
    start("");
    const int leastSpells[3] = {1, 1, 4};  // Ayla's Quake, Bram's Drain, Cora's Heal, Fire, Spark, Mend
    for (int h = 0; h < 3; ++h) {
        const HeroSlot& hero = g->party.slots[static_cast<std::size_t>(h)];
        EXPECT_EQ(hero.stats[stat::level][stat::cur], 1) << h;
        int known = 0;
        for (Word sp : hero.spells[0]) known += sp > 0;
        EXPECT_GE(known, leastSpells[h]) << h;
        EXPECT_GE(hero.stats[stat::mp][stat::cur], 4) << h;
    }
}

TEST_F(DemoBattle, TheBogKingFallsAndHisImpsWithHim) {
    std::string script;
    for (int f = 2; f < 2500; f += 3) script += std::to_string(f) + " tap ENTER\n";
    start(script, 5000);
    strengthen(*g);
    EXPECT_EQ(runBattle(*g, kBogKing), 1);
    EXPECT_EQ(itemCount(*g, kFeather), 1);  // his certain drop, shown and put away by the victory
}

TEST_F(DemoBattle, HoldingEscRunsFromSlimesButNotFromTheBogKing) {
    start("2 hold ESC 400\n", 1000);
    EXPECT_EQ(runBattle(*g, 0), 0);
    EXPECT_LT(g->pf.timer.frame, 400);
    EXPECT_EQ(g->partyWiped, 0);
    hg.reset();
    std::string script = "2 hold ESC 300\n";
    for (int f = 310; f < 2800; f += 3) script += std::to_string(f) + " tap ENTER\n";
    start(script, 5000);
    strengthen(*g);
    EXPECT_EQ(runBattle(*g, kBogKing), 1);  // no running: the fight goes on until he falls
    EXPECT_GT(g->pf.timer.frame, 300);
}

TEST_F(DemoBattle, TheFirstFormationIsWonWithTheUseKey) {
    std::string script;
    for (int f = 2; f < 1500; f += 3) script += std::to_string(f) + " tap ENTER\n";
    start(script);
    const std::int32_t money = g->inv.money;
    EXPECT_EQ(runBattle(*g, 0), 1);
    EXPECT_EQ(g->partyWiped, 0);
    EXPECT_GT(g->inv.money, money);
}

}  // namespace
}  // namespace qx
