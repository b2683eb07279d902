/*
 * Checks the camera modes and the tile animation programs, stepping them one updateCamera or
 * animateTiles call at a time. The camera's mode and arguments live in the general data: a test
 * writes them with mode(), steps the camera and reads back its position, and a finished pan or
 * focus shows as mode -1. Animation programs are written straight into the map and judged by a
 * pattern's offset after each call. Maps are built in memory with the layout of a loaded layer, so
 * no lumps are needed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogue/tags.h"
#include "core/game.h"
#include "world/map_view.h"

namespace qx {
namespace {

// A map of w x h tiles with the tile layer filled by `tile` and all passability 0.
void makeMap(Game& g, int w, int h, int (*tile)(int, int) = nullptr) {
    // The sizes fill the first two words of each layer, which is why tiles start at byte 4.
    // Without a tile function the tiles stay 0.
    g.map.tiles.assign(kMapLayerWords, 0);
    g.map.pass.assign(kMapLayerWords, 0);
    g.map.tiles[0] = g.map.pass[0] = static_cast<Word>(w);
    g.map.tiles[1] = g.map.pass[1] = static_cast<Word>(h);
    if (tile != nullptr)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) setWordByte(g.map.tiles.data(), 4 + y * w + x, static_cast<std::uint8_t>(tile(x, y)));
}

class CameraFixture : public ::testing::Test {
protected:
    std::unique_ptr<Game> game = std::make_unique<Game>();
    Game& g = *game;
    // Arguments left out become 0, so nothing remains from an earlier mode in the same test. Their
    // meaning depends on the mode.
    void mode(int m, int a1 = 0, int a2 = 0, int a3 = 0, int a4 = 0) {
        g.gen[GeneralData::cameraMode] = static_cast<Word>(m);
        g.gen[GeneralData::cameraArg1] = static_cast<Word>(a1);
        g.gen[GeneralData::cameraArg2] = static_cast<Word>(a2);
        g.gen[GeneralData::cameraArg3] = static_cast<Word>(a3);
        g.gen[GeneralData::cameraArg4] = static_cast<Word>(a4);
    }
};

TEST_F(CameraFixture, FollowModesCentreAndClampInEdgeModeZero) {
    // Centring takes 150 from x and 90 from y: 300 and 200 give 150 and 110. Edge mode 0 limits a
    // 30 x 20 map to 600 - 320 = 280 and 400 - 200 = 200. On the 10 x 5 map the upper bound for x
    // is 200 - 320 = -120: a camera at 100 - 150 = -50 is above it and becomes -120, but one at
    // -150 is not, and is raised to the lower bound 0.
    struct Case {
        int mapW, mapH, edgeMode, x, y, wantX, wantY;
    } cases[] = {
        {30, 20, 0, 300, 200, 150, 110},
        {30, 20, 0, 0, 0, 0, 0},
        {30, 20, 0, 590, 390, 280, 200},
        {10, 5, 0, 100, 50, -120, -100},  // narrower than the screen: the negative upper bound wins
        {10, 5, 0, 0, 0, 0, -100},
        {30, 20, 1, 0, 0, -150, -90},     // wrapping and edge-tile maps are never clamped
        {30, 20, 2, 590, 390, 440, 300},
    };
    for (const Case& c : cases) {
        makeMap(g, c.mapW, c.mapH);
        g.map.info[MapInfo::edgeMode] = static_cast<Word>(c.edgeMode);
        // Mode 0 follows a trail entry and mode 1 an NPC, with the first argument as the index.
        mode(0, 5);
        g.map.trail[5].x = static_cast<Word>(c.x);
        g.map.trail[5].y = static_cast<Word>(c.y);
        updateCamera(g);
        EXPECT_EQ(g.cameraX, c.wantX) << c.mapW << "x" << c.mapH << " at " << c.x << "," << c.y;
        EXPECT_EQ(g.cameraY, c.wantY);

        mode(1, 299);
        g.map.npcs[npc::at(npc::x, 299)] = static_cast<Word>(c.x);
        g.map.npcs[npc::at(npc::y, 299)] = static_cast<Word>(c.y);
        // A value far from any expected one, so the check cannot pass on what mode 0 left behind.
        g.cameraX = g.cameraY = 12345;
        updateCamera(g);
        EXPECT_EQ(g.cameraX, c.wantX);
        EXPECT_EQ(g.cameraY, c.wantY);
    }
}

TEST_F(CameraFixture, FollowingSomethingOutsideItsTableLeavesTheCamera) {
    makeMap(g, 30, 20);
    g.cameraX = 7;
    // 16 is past the trail, and 300 and -1 are outside the NPC table. The index is plain data, so
    // it has to be checked before it is used to read an array.
    mode(0, 16);
    updateCamera(g);
    mode(1, 300);
    updateCamera(g);
    mode(1, -1);
    updateCamera(g);
    EXPECT_EQ(g.cameraX, 7);
}

TEST_F(CameraFixture, PanMovesForItsStepsThenStops) {
    makeMap(g, 30, 20);
    // Direction 1 is right, with 2 steps of 7 pixels. The mode turns to -1 in the same call that
    // makes the last step, not in the one after it.
    mode(2, 1, 2, 7);
    updateCamera(g);
    EXPECT_EQ(g.cameraX, 7);
    EXPECT_EQ(g.gen[GeneralData::cameraMode], 2);
    updateCamera(g);
    EXPECT_EQ(g.cameraX, 14);
    EXPECT_EQ(g.gen[GeneralData::cameraMode], -1);
    updateCamera(g);  // -1: the camera no longer moves
    EXPECT_EQ(g.cameraX, 14);

    mode(2, 0, 3, 400);  // up, without a clamp
    for (int i = 0; i < 3; ++i) updateCamera(g);
    EXPECT_EQ(g.cameraY, -1200);

    mode(2, 2, 0, 9);  // a pan of 0 steps stays in mode 2 without moving
    g.cameraY = 0;
    updateCamera(g);
    EXPECT_EQ(g.cameraY, 0);
    EXPECT_EQ(g.gen[GeneralData::cameraMode], 2);
}

TEST_F(CameraFixture, FocusSlowsDownAndStopsOnTheTarget) {
    makeMap(g, 40, 30);
    mode(3, 252, 203, 5, 5);
    std::vector<int> xs;
    // The limit of 200 frames turns a camera that does not arrive into a failed check instead of a
    // hang.
    for (int i = 0; i < 200 && g.gen[GeneralData::cameraMode] == 3; ++i) {
        updateCamera(g);
        xs.push_back(g.cameraX);
    }
    EXPECT_EQ(g.gen[GeneralData::cameraMode], -1);
    EXPECT_EQ(g.cameraX, 252);
    EXPECT_EQ(g.cameraY, 203);
    ASSERT_GE(xs.size(), 2u);
    EXPECT_EQ(std::abs(xs[xs.size() - 1] - xs[xs.size() - 2]), 1);  // the last pixel at speed 1

    mode(3, 5000, 0, 30, 0);  // a target far outside the map: gives up once the camera leaves it
    // The map is 40 * 20 = 800 pixels wide. The first step reaches 790, still on it, and the
    // second 820, which ends the focus.
    g.cameraX = 760;
    g.cameraY = 0;
    updateCamera(g);
    EXPECT_EQ(g.gen[GeneralData::cameraMode], 3);
    updateCamera(g);
    EXPECT_EQ(g.gen[GeneralData::cameraMode], -1);
    EXPECT_EQ(g.cameraX, 820);
}

class TileAnimFixture : public ::testing::Test {
protected:
    std::unique_ptr<Game> game = std::make_unique<Game>();
    Game& g = *game;
    // Pattern k's steps as (op, arg) pairs.
    void program(int k, std::vector<std::pair<int, int>> steps, int condition = 0) {
        // A pattern has 20 words: word 1 is the condition tag, words 2 to 10 hold up to nine step
        // codes and words 11 to 19 their arguments. A tenth step would write its code over the
        // first argument.
        Word* p = g.map.anim.program.data() + k * 20;
        p[1] = static_cast<Word>(condition);
        for (std::size_t s = 0; s < steps.size(); ++s) {
            p[2 + s] = static_cast<Word>(steps[s].first);
            p[11 + s] = static_cast<Word>(steps[s].second);
        }
    }
    // Carries on from where the previous call stopped, so consecutive calls read as one run of
    // frames.
    std::vector<int> offsets(int k, int frames) {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            animateTiles(g);
            out.push_back(g.map.anim.offset[static_cast<std::size_t>(k)]);
        }
        return out;
    }
};

TEST_F(TileAnimFixture, StepsWaitsAndRestart) {
    // Code 3 adds its argument to the offset, 5 waits that many frames and 0 restarts from offset
    // 0, hence 1, 2 and again 1, 2.
    program(0, {{3, 1}, {5, 1}, {3, 1}, {5, 1}, {0, 0}});
    EXPECT_EQ(offsets(0, 4), (std::vector<int>{1, 2, 1, 2}));
    // Codes 2 and 1 move down and up by rows of 16, and 4 moves left: 16 is held for two frames,
    // then 16 - 32 - 3 = -19, then the restart gives 16.
    program(1, {{2, 1}, {5, 2}, {1, 2}, {4, 3}, {5, 1}, {0, 0}});
    EXPECT_EQ(offsets(1, 4), (std::vector<int>{16, 16, -19, 16}));
}

TEST_F(TileAnimFixture, ZeroWaitsStopAfterTenSteps) {
    // No step here takes up time or ends the program, so without a limit on steps one call would
    // loop for ever.
    program(0, {{5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}});
    animateTiles(g);
    EXPECT_EQ(g.map.anim.step[0], 1);  // ten steps through nine: 0..8, then 0, ending on 1
    program(1, {{7, 0}, {3, 1}, {5, 3}});  // unknown codes are skipped
    animateTiles(g);
    EXPECT_EQ(g.map.anim.offset[1], 1);
}

TEST_F(TileAnimFixture, TagConditionsPauseAndReset) {
    program(0, {{3, 2}, {5, 1}, {6, 30}, {3, 5}, {5, 9}}, 20);
    setTag(g, 20, true);
    EXPECT_EQ(offsets(0, 2), (std::vector<int>{0, 0}));  // paused while the condition holds
    setTag(g, 20, false);
    EXPECT_EQ(offsets(0, 1), (std::vector<int>{2}));
    EXPECT_EQ(offsets(0, 1), (std::vector<int>{2}));  // step 6 with tag 30 off: back to 0, then +2 again
    // With tag 30 on, code 6 lets the program continue, so the offset of 2 grows by 5 to 7.
    setTag(g, 30, true);
    EXPECT_EQ(offsets(0, 1), (std::vector<int>{7}));
}

}  // namespace
}  // namespace qx
