// The demo's scripted scenes on the demo game itself: the opening, and the pond's stones that raise
// a bridge which stays when the town is entered again.
#include "dialogue/tags.h"
#include "platform/draw.h"
#include "script/played_game.h"
#include "world/map_load.h"

namespace qx::test {
namespace {

struct DemoScenes : PlayedGame {
    void start(const std::string& input) { playFile(QX_BINARY_DIR "/demo.rpg", input); }
    int tile(int x, int y) {
        bindTileMap(g->pf, g->map.tiles.data(), g->map.pass.data(), 0, 0);
        return readMapCell(g->pf, x, y);
    }
};

TEST_F(DemoScenes, TheOpeningWelcomesAndWalksAylaIn) {
    start("50 tap SPACE\n");
    ASSERT_TRUE(frames(45));
    EXPECT_EQ(g->textBoxShowing > 0, true);
    EXPECT_EQ(g->box.lines[0], "Elder: Welcome to Mossbrook,");
    frames(40);
    EXPECT_EQ(g->script.nowScript, -1);
    EXPECT_EQ(g->map.trail[0].x, 15 * 20);
    EXPECT_EQ(g->gen.bit(GeneralData::suspendBits, suspend::player), 0);
}

TEST_F(DemoScenes, BothStonesRaiseTheBridgeAndItStays) {
    start("50 tap SPACE\n120 tap SPACE\n200 tap SPACE\n");
    frames(80);
    EXPECT_EQ(tile(7, 20), 160);  // water
    triggerScript(*g, 3, "NPC", {1});
    frames(60);
    EXPECT_TRUE(readTag(*g, 40));
    EXPECT_EQ(tile(2, 17), 4);
    EXPECT_EQ(tile(7, 20), 160);
    triggerScript(*g, 3, "NPC", {2});
    frames(80);
    EXPECT_TRUE(readTag(*g, 42));
    for (int y = 18; y <= 23; ++y) EXPECT_EQ(tile(7, y), 3) << y;
    EXPECT_EQ(g->script.nowScript, -1);
    // The town loaded again (a door, a teleport) runs its autorun script.
    loadMap(*g);
    EXPECT_EQ(tile(7, 20), 160);
    frames(1);
    EXPECT_EQ(tile(7, 20), 3);
    EXPECT_EQ(tile(12, 17), 4);
}

TEST_F(DemoScenes, TheInnsNightEndsWithBreakfastAndBattlesWonAreCounted) {
    start("50 tap SPACE\n200 tap SPACE\n");
    frames(80);
    triggerScript(*g, 4, "inn");
    frames(6);
    EXPECT_EQ(g->box.lines[0], "Innkeeper: Good morning! Breakfast");
    EXPECT_NE(g->inv.stack(0), 0);  // the loaf
    frames(80);
    g->afterBattle = 1;
    g->battleResult = 1;
    loadMap(*g);
    frames(1);
    EXPECT_EQ(g->valueText, "1");
    frames(20);
    EXPECT_EQ(g->valueText, "");
    EXPECT_EQ(g->script.nowScript, -1);
}

// The player reaches both stones as they stand on the north shore: nobody else stands on them.
TEST_F(DemoScenes, TheUseKeyPushesEachStone) {
    start("50 tap SPACE\n95 tap SPACE\n115 tap SPACE\n125 tap SPACE\n");
    frames(90);
    const int stones[2][2] = {{2, 17}, {12, 17}};
    for (int k = 0; k < 2; ++k) {
        for (TrailEntry& t : g->map.trail)
            t = {static_cast<Word>(stones[k][0] * 20), static_cast<Word>((stones[k][1] - 1) * 20), 0, 2};
        frames(30);
        EXPECT_TRUE(readTag(*g, 40 + k)) << "stone " << k + 1;
        EXPECT_EQ(tile(stones[k][0], stones[k][1]), 4) << "stone " << k + 1;
    }
}

}  // namespace
}  // namespace qx::test
