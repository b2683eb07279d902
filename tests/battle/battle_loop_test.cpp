#include "battle/fixture.h"

#include "core/calls.h"

namespace qx {
namespace {

using testing::BattleFixture;
using testing::enemyWords;

// One hero against one rat; the use key pressed every fourth frame.
std::string tapsEvery(int every, const std::string& key, int until) {
    std::string s;
    for (int f = 2; f < until; f += every) s += std::to_string(f) + " tap " + key + "\n";
    return s;
}

class BattleLoop : public BattleFixture {
protected:
    void SetUp() override {
        heroDef(0, {{herodef::nameLength, 3}, {1, 'A'}, {2, 'n'}, {3, 'n'}});
        attack(0, {{attackdef::nameLength, 5}, {attackdef::name, 'S'}, {attackdef::name + 1, 't'}, {attackdef::name + 2, 'r'},
                   {attackdef::name + 3, 'i'}, {attackdef::name + 4, 'k'}, {attackdef::aimStyle, 3}});
        enemy(0, enemyWords("Rat", 5, {{enemydef::gold, 7}, {enemydef::experience, 40}, {enemydef::normalAttacks, 1}}));
        formation(0, {{0, 1}, {1, 40}, {2, 60}});
    }
};

TEST_F(BattleLoop, AHeroWinsAgainstARat) {
    start(tapsEvery(4, "ENTER", 600));
    putHero(0, 1, 100, {{2, 50}, {8, 200}});
    EXPECT_EQ(runBattle(*g, 0), 1);
    EXPECT_EQ(g->partyWiped, 0);
    EXPECT_EQ(g->inv.money, 7);
    EXPECT_EQ(g->party.slots[0].stats[stat::level][stat::cur], 1);  // 40 experience: one level (30 needed)
    EXPECT_EQ(g->party.slots[0].exp[0], 10);
    EXPECT_LT(g->pf.timer.frame, 600);
}

// Without the palette lump the battle says so on the error screen, once however many sprites and
// attacks want a palette, and plays on once a key is pressed.
TEST_F(BattleLoop, AMissingPaletteLumpComesUpOnTheErrorScreenOnce) {
    start(tapsEvery(4, "ENTER", 600));
    std::filesystem::remove(s.lump(".pal"));
    putHero(0, 1, 100, {{2, 50}, {8, 200}});
    ::testing::internal::CaptureStderr();
    const int result = runBattle(*g, 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 1);
    const std::string message = "quendrix: 16-color palletes missing from " + s.lump("");
    ASSERT_NE(err.find(message), std::string::npos) << err;
    EXPECT_EQ(err.find(message, err.find(message) + 1), std::string::npos) << err;
}

}  // namespace
}  // namespace qx
