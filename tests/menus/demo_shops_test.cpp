// The demo's store, inn and hiring hall, reached as a player reaches them: the use key on the
// NPC in front of the leader, its text box, and the shop it opens.
#include <gtest/gtest.h>

#include "menus/hero_screens.h"
#include "menus/menu_common.h"
#include "menus/menu_fixture.h"

namespace qx {
namespace {

struct DemoShops : test::MenuGame {
    void SetUp() override { startFile(QX_BINARY_DIR "/demo.rpg"); }
    // The party gathered on tile (x, y), facing dir (0 up, 1 right, 2 down, 3 left).
    void standAt(int x, int y, int dir) {
        for (TrailEntry& t : g.map.trail) t = {static_cast<Word>(x * 20), static_cast<Word>(y * 20), 0, static_cast<Word>(dir)};
    }
    void play(const std::string& script, int frames) {
        input(script);
        const auto end = frame() + frames;
        while (frame() < end && mapFrame(g)) {
        }
    }
    int held(const std::string& name) {
        for (int e = 0; e < 198; ++e)
            if (g.inv.label(e).rfind(name, 0) == 0) return static_cast<UWord>(g.inv.stack(e)) >> 8;
        return 0;
    }
};

// Talk (Space), close the box once its lines are shown, then the shop's own keys.
std::string talkThen(const std::string& keys) { return "1 tap SPACE\n14 tap SPACE\n" + keys; }

TEST_F(DemoShops, TheMerchantSellsAPotion) {
    standAt(31, 8, 0);
    // Buy, the first entry (the Potion), back out of the buy screen and the shop.
    play(talkThen("20 tap ENTER\n24 tap ENTER\n28 tap ESC\n32 tap ESC\n"), 40);
    EXPECT_EQ(held("Potion"), 1);
    EXPECT_EQ(g.inv.money, 30);
}

TEST_F(DemoShops, TheInnRestoresTheParty) {
    standAt(30, 22, 0);
    g.party.slots[0].stats[stat::hp][stat::cur] = 3;
    play(talkThen("20 tap ENTER\n"), 30);
    EXPECT_EQ(g.inv.money, 35);
    EXPECT_EQ(g.party.slots[0].stats[stat::hp][stat::cur], g.party.slots[0].stats[stat::hp][stat::max]);
}

TEST_F(DemoShops, TheRecruiterHiresOutDaraAndHandsOverALetter) {
    standAt(23, 15, 1);
    // Hire (the first service), Dara (the only entry, gone once hired), out of the shop.
    play(talkThen("20 tap ENTER\n24 tap ENTER\n30 tap ESC\n"), 40);
    EXPECT_EQ(g.party.slots[1].name, "Dara");
    EXPECT_EQ(g.inv.money, 10);
    EXPECT_EQ(held("Letter"), 1);
}

// Straight from the party menu, before any shop, battle or status screen: the equip screen still
// names its stats and the spells screen its MP.
TEST_F(DemoShops, TheHeroScreensNameTheStatsInAFreshGame) {
    input("3 tap ESC\n");
    runEquipScreen(g, 0);
    int lit = 0;  // the "HP" row of the stats box, in colour 7
    for (int y = 42; y < 50; ++y)
        for (int x = 20; x < 40; ++x) lit += pixel(g.shownPage, x, y) == 7;
    EXPECT_GT(lit, 10);
    EXPECT_EQ(statName(g, 25), "Head");
    EXPECT_EQ(statName(g, 8), "Speed");  // the name of battle stat 8, which fills the ready meter
    g.party.statNames = {};
    input("3 tap ESC\n");
    runSpellsScreen(g, 0);
    EXPECT_EQ(statName(g, 1), "MP");
}

}  // namespace
}  // namespace qx
