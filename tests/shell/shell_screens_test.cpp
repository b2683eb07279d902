// The version notice and the map frame's debug keys, on a headless game in this process.
#include <gtest/gtest.h>

#include "core/game.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "support/scenario.h"

namespace qx {
namespace {

using test::HeadlessGame;
using test::TempDir;
using test::countColour;

// Checks the notice by counting pixels of given colours on page 0, and the debug keys by calling
// their handler directly and reading the state it changes. The notice needs a scripted key to end
// its wait, while the key tests run no frames and write the key snapshot themselves. A snapshot
// value of 3 stands for a key newly pressed, 1 for one that is merely held.
TEST(VersionNotice, ShowsForOtherVersionsOnly) {
    struct Case {
        int version;
        int titleColour;   // colour of the title line, 0: no notice
        bool homepage;     // the download address at y = 122
    };
    const Case cases[] = {{5, 0, false}, {4, 14, false}, {2, 14, false}, {6, 15, true}};
    for (const Case& c : cases) {
        TempDir dir;
        // A new game per case keeps the frame number at 0 and the tap still to come.
        HeadlessGame hg("1 tap A\n", dir);
        Game& g = *hg.game;
        // Without a font bound, the text counted below would have no pixels.
        buildFontFromRom(g.font.data());
        bindFont(g.pf, g.font.data());
        // Colour 99 marks untouched pixels, so a full count later proves that nothing was drawn.
        g.pf.video.pages[0].fill(99);
        EXPECT_EQ(checkFileVersion(g, c.version), c.version);
        if (c.titleColour == 0) {
            EXPECT_EQ(countColour(g, 0, 99, 0, 199), kPagePixels) << "version 5 draws nothing";
            EXPECT_EQ(g.pf.timer.frame, 0) << "and waits for nothing";
            continue;
        }
        SCOPED_TRACE(c.version);
        EXPECT_GT(countColour(g, 0, 3 * 16 + 2, 51, 149), 20000);      // the box, scheme 3
        EXPECT_GT(countColour(g, 0, c.titleColour, 71, 78), 40);         // the title
        EXPECT_EQ(countColour(g, 0, c.titleColour == 14 ? 15 : 14, 71, 78), 0);
        EXPECT_GT(countColour(g, 0, 7, 82, 113), 300);                   // the body lines
        EXPECT_EQ(countColour(g, 0, 7, 122, 129) > 0, c.homepage);
    }
}

// A game state with a small map, driven by setting the key snapshot directly.
struct KeysFixture : ::testing::Test {
    TempDir dir;
    HeadlessGame hg{"", dir};
    Game& g = *hg.game;
    // Clears the snapshot first so that one key acts per call; calling it twice counts as two
    // separate presses.
    void press(int code) {
        g.pf.input.snapshot.fill(0);
        g.pf.input.snapshot[static_cast<std::size_t>(code)] = 3;
        mapDebugKeys(g);
    }
};

TEST_F(KeysFixture, F5FollowsEachHeroOfTheTrailInTurn) {
    // Starts in another mode to show that F5 itself switches to mode 0.
    g.gen[GeneralData::cameraMode] = 3;
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        press(scan::F5);
        EXPECT_EQ(g.gen[GeneralData::cameraMode], 0);
        seen.push_back(g.gen[GeneralData::cameraArg1]);
    }
    // Heroes are 5 trail entries apart, so the argument runs 0, 5, 10, 15 and then wraps to the
    // leader.
    EXPECT_EQ(seen, (std::vector<int>{0, 5, 10, 15, 0, 5}));
}

TEST_F(KeysFixture, F6FocusesOnTheMapCentre) {
    g.map.tiles.assign(kMapLayerWords, 0);
    // The first two words are the map's width and height in tiles. At 20 pixels a tile, 40 by 30
    // has its middle at 400, 300, and the expected camera position lies 150 left of it and 100
    // above.
    g.map.tiles[0] = 40;
    g.map.tiles[1] = 30;
    press(scan::F6);
    EXPECT_EQ(g.gen[GeneralData::cameraMode], 3);
    EXPECT_EQ(g.gen[GeneralData::cameraArg1], 250);
    EXPECT_EQ(g.gen[GeneralData::cameraArg2], 200);
    EXPECT_EQ(g.gen[GeneralData::cameraArg3], 5);
    EXPECT_EQ(g.gen[GeneralData::cameraArg4], 5);
}

TEST_F(KeysFixture, F7TogglesTheLevelUpSwitchWithANotice) {
    // Another option bit is set beforehand to prove that toggling bit 9 leaves it alone: 1 becomes
    // 513, then 1 again.
    g.gen[GeneralData::optionBits] = 1;
    press(scan::F7);
    EXPECT_EQ(g.gen[GeneralData::optionBits], 1 | (1 << 9));
    EXPECT_EQ(g.noticeText, "levelup bug enabled");
    EXPECT_EQ(g.noticeFrames, 15);
    press(scan::F7);
    EXPECT_EQ(g.gen[GeneralData::optionBits], 1);
    EXPECT_EQ(g.noticeText, "levelup bug disabled");
}

TEST_F(KeysFixture, SwitchKeys) {
    press(scan::F4);
    press(scan::F11);
    EXPECT_EQ(g.tagDisplay, 1);
    EXPECT_EQ(g.walkThroughWalls, 1);
    press(scan::F4);
    EXPECT_EQ(g.tagDisplay, 0);
    std::vector<int> modes;
    // Records the mode after each press; three modes cycle, so the fourth press is back at 1.
    for (int i = 0; i < 4; ++i) press(scan::F10), modes.push_back(g.scriptDisplay);
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(KeysFixture, HeldKeysDoNotActAgain) {
    g.pf.input.snapshot.fill(0);
    g.pf.input.snapshot[scan::F4] = 1;  // held since an earlier frame
    mapDebugKeys(g);
    EXPECT_EQ(g.tagDisplay, 0);
}

}  // namespace
}  // namespace qx
