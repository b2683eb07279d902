// The title menu, the save menu and the quick slot keys, played headless in a started game.
#include <gtest/gtest.h>

#include "build/project.h"
#include "core/calls.h"
#include "shell/save_file.h"
#include "shell/save_fixture.h"
#include "shell/save_slots.h"
#include "world/map_load.h"

namespace qx {
namespace {

// Drives the menus and the quick save keys through scripted key taps: a test first brings the live
// state into shape, then queues its keys with input(), then calls the menu or runs map frames that
// consume them. Two fixtures share the base: one writes a small generated game with two named
// maps, the other builds the demo project and enters its first map. Queueing has to come before
// the call, since a menu runs its own frames until a key ends it.
struct SlotGame : test::SaveFixture {
    void SetUp() override {
        auto game = SaveFixture::game();
        game.maps = {authoring::defaultMap(), authoring::defaultMap()};
        game.maps[0].name = "Mossbrook";
        game.maps[1].name = "Old Mill";
        start(game);
    }
    // Overwrites the live money as well, so a test that cares about it has to set it again. A
    // failing assertion leaves just this helper, and the calling test goes on.
    void saveWith(int slot, std::int32_t money) {
        g.inv.money = money;
        ASSERT_TRUE(saveGame(g, slot));
    }
    // Both rows count, so y0 equal to y1 looks at a single line of the page now on show.
    int shown(int colour, int y0, int y1) { return test::countColour(g, g.shownPage, colour, y0, y1); }
};

TEST(PlayTimeText, LeavesOutTheZeroParts) {
    EXPECT_EQ(playTimeText(2, 0, 1), "2 days 1 minute");
    // The space after the hours belongs to the hours part, so it stays when no minutes follow.
    EXPECT_EQ(playTimeText(1, 1, 0), "1 day 1 hour ");
    EXPECT_EQ(playTimeText(0, 3, 59), "3 hours 59 minutes");
    EXPECT_EQ(playTimeText(0, 0, 0), "");
}

TEST_F(SlotGame, ASlotShowsTheDefinitionNameLevelPlayTimeAndMap) {
    // Must not show up in the slot: the name expected below is the one from the hero's definition,
    // while the level comes from the party.
    g.party.slots[0].name = "Renamed";
    g.party.slots[0].stats[stat::level][stat::cur] = 7;
    g.currentMap = 1;
    g.gen[GeneralData::playDays] = 2;
    g.gen[GeneralData::playHours] = 0;
    g.gen[GeneralData::playMinutes] = 1;
    saveWith(2, 10);
    const SlotSummaries slots = readSlotSummaries(g);
    EXPECT_FALSE(slots[0].used);
    ASSERT_TRUE(slots[2].used);
    EXPECT_EQ(slots[2].name, "Ardith");
    EXPECT_EQ(slots[2].level, "Level 7");
    EXPECT_EQ(slots[2].playTime, "2 days 1 minute");
    EXPECT_EQ(slots[2].mapName, "Old Mill");
    EXPECT_FALSE(slots[2].frames[0][0].empty());
    EXPECT_TRUE(slots[2].frames[1][0].empty());  // no hero in active slot 1
}

TEST_F(SlotGame, WithoutAUsedSlotTheTitleMenuIsSkipped) {
    int cursor = 0;
    // An unchanged frame number at the end proves that neither call ran a frame, so the menu never
    // came up.
    const auto before = frame();
    EXPECT_EQ(titleMenu(g, cursor), -1);
    saveWith(kQuickSlot, 5);  // the quick slot is not one of the menu's
    EXPECT_EQ(titleMenu(g, cursor), -1);
    EXPECT_EQ(frame(), before);
}

TEST_F(SlotGame, TheTitleMenuLoadsOnlyUsedSlots) {
    saveWith(1, 100);
    saveWith(3, 300);
    // A result from 0 up is the slot to load, -1 is NEW GAME and -2 is EXIT. The fifth case goes
    // up to NEW GAME, right to EXIT and down to slot 0, where ENTER does nothing because it is
    // empty; one more DOWN reaches slot 1, and ENTER returns 1.
    struct Case {
        const char* keys;
        int result;
    } cases[] = {
        {"1 tap ENTER\n3 tap DOWN\n5 tap ENTER\n", 1},   // slot 0 is empty: use does nothing
        {"1 tap UP\n3 tap ENTER\n", -1},                   // up from slot 0: NEW GAME
        {"1 tap UP\n3 tap RIGHT\n5 tap ENTER\n", -2},      // EXIT
        {"1 tap UP\n3 tap RIGHT\n5 tap UP\n7 tap ENTER\n", 3},  // up from EXIT: slot 3
        {"1 tap UP\n3 tap RIGHT\n5 tap DOWN\n7 tap ENTER\n9 tap DOWN\n11 tap ENTER\n", 1},
        {"1 tap DOWN\n3 tap ESC\n", -2},
    };
    for (const Case& c : cases) {
        // Starts over at slot 0, because the menu moves the caller's cursor and the key paths are
        // counted from there.
        int cursor = 0;
        input(c.keys);
        EXPECT_EQ(titleMenu(g, cursor), c.result) << c.keys;
    }
}

TEST_F(SlotGame, TheTitleMenuDrawsUsedSlotsAndTheSelection) {
    saveWith(1, 100);
    saveWith(3, 300);
    int cursor = 0;
    // The gap between the taps gives the menu frames in which to draw slot 1 as selected; that
    // picture is still on show after the return.
    input("1 tap DOWN\n5 tap ENTER\n");
    ASSERT_EQ(titleMenu(g, cursor), 1);
    // Slot 1 selected (14 or 15), slot 3 in colour 7, slots 0 and 2 without text; the slot cursor box
    // in scheme 2 around slot 1.
    EXPECT_GT(shown(14, 64, 96) + shown(15, 64, 96), 20);
    EXPECT_EQ(shown(7, 64, 96), 0);
    EXPECT_GT(shown(7, 153, 186), 20);
    EXPECT_EQ(shown(7, 20, 58) + shown(14, 20, 58) + shown(15, 20, 58), 0);
    EXPECT_EQ(shown(7, 109, 140), 0);
    // A scheme is 16 colours wide, so 2 * 16 + 12 is a shade of scheme 2 and 15 * 16 + 12 one of
    // scheme 15. More than 300 of the 320 pixels in one row means a box edge, not text.
    EXPECT_GT(shown(2 * 16 + 12, 62, 62), 300);
    EXPECT_GT(shown(15 * 16 + 12, 151, 151), 300);
}

TEST_F(SlotGame, TheSaveMenuAsksBeforeReplacingASlot) {
    saveWith(2, 200);
    struct Case {
        const char* keys;
        int result;
    } cases[] = {
        {"1 tap DOWN\n3 tap ENTER\n", 0},                            // an empty slot at once
        {"1 tap DOWN\n3 tap DOWN\n5 tap DOWN\n7 tap ENTER\n9 tap ENTER\n", 2},  // Yes is first
        {"1 tap DOWN\n3 tap DOWN\n5 tap DOWN\n7 tap ENTER\n9 tap DOWN\n11 tap ENTER\n13 tap ESC\n", -1},
        {"1 tap UP\n3 tap UP\n5 tap ENTER\n7 tap ESC\n9 tap DOWN\n11 tap ENTER\n", 3},  // cancel: No, back
        {"1 tap ENTER\n", -1},                                       // CANCEL
        {"1 tap ESC\n", -1},
    };
    for (const Case& c : cases) {
        // Here -1 is CANCEL, above slot 0. In the fourth case two UPs go through slot 3 to slot 2,
        // which is used and asks; ESC answers No, DOWN returns to slot 3, and that empty slot is
        // taken at once.
        int cursor = -1;
        input(c.keys);
        EXPECT_EQ(saveMenu(g, cursor), c.result) << c.keys;
    }
}

TEST_F(SlotGame, TheSaveMenuLeavesThePictureBehindAsItWas) {
    // Fills page 3 with one colour, so any pixel the menu leaves changed there lowers the final
    // count of 64000.
    fillBox(g.pf, 0, 0, 320, 200, 9, 3);
    int cursor = 0;
    input("1 tap ESC\n");
    EXPECT_EQ(saveMenu(g, cursor), -1);
    EXPECT_EQ(test::countColour(g, 3, 9, 0, 199), 320 * 200);
}

TEST_F(SlotGame, F2ThenF3RestoresTheParty) {
    g.inv.money = 640;
    g.party.slots[0].name = "Quick";
    g.gen[GeneralData::playMinutes] = 12;
    input("1 tap F2\n");
    // The tap falls on the second of these frames, which leaves two more for the key to be
    // handled.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(mapFrame(g));
    ASSERT_TRUE(saveSlotLoadable(g, kQuickSlot));
    const auto saved = test::savedState(g);
    g.inv.money = 1;
    g.party.slots[0].name = "Changed";
    g.map.trail[0].x = 40;
    g.gen[GeneralData::playMinutes] = 30;
    input("1 tap F3\n");
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(mapFrame(g));
    EXPECT_EQ(g.inv.money, 640);
    EXPECT_EQ(g.party.slots[0].name, "Quick");
    EXPECT_EQ(g.gen[GeneralData::playMinutes], 12);
    // Index 0 of the list is the map number, so 1 is the leader's x.
    EXPECT_EQ(g.map.trail[0].x, saved[1]);
}

TEST_F(SlotGame, F3WithoutAQuickSaveChangesNothing) {
    g.gen[GeneralData::playMinutes] = 30;
    g.inv.money = 3;
    input("1 tap F3\n");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(mapFrame(g));
    EXPECT_EQ(g.gen[GeneralData::playMinutes], 30);
    EXPECT_EQ(g.inv.money, 3);
}

struct DemoGame : test::SaveFixture {
    void SetUp() override {
        // Builds straight into gameFile, which is why startFile() follows: start() would write the
        // generated game over it.
        std::vector<std::string> messages;
        ASSERT_TRUE(build::buildProject(QX_SOURCE_DIR "/games/demo", gameFile, messages));
        startFile();
        enterFirstMap(g);
    }
    // The frame count has to reach past the last key, as input() drops just the events already
    // passed and would keep the rest for a later call.
    void play(const std::string& keys, int frames) {
        input(keys);
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(mapFrame(g));
    }
};

TEST_F(DemoGame, F2ThenF3RestoresThePartyExactly) {
    play("1 hold RIGHT 12\n", 30);
    g.inv.money = 777;
    g.tags.words[20] = 0x5A5A;
    g.script.globals[3] = 42;
    play("1 tap F2\n", 3);
    // Leaves out the NPCs and followers, which the map load during F3 sets up anew.
    const std::vector<long long> saved = test::savedState(g, false);
    play("1 hold DOWN 10\n", 24);
    g.inv.money = 0;
    g.party.slots[0].name = "Other";
    g.party.slots[0].stats[stat::hp][stat::cur] = 1;
    g.tags.words[20] = 0;
    g.script.globals[3] = 0;
    // Guards the final comparison: if the changes had not reached the list, it would pass without
    // F3 doing anything.
    ASSERT_NE(test::savedState(g, false), saved);
    EXPECT_NE(g.map.trail[0].y, saved[2]) << "the leader walked on after the save";
    play("1 tap F3\n", 3);
    EXPECT_EQ(test::savedState(g, false), saved);
}

TEST_F(DemoGame, TheJournalInTheHouseSaves) {
    // The leader beside the table in the Fairweather house, facing the journal on it.
    g.currentMap = 1;
    g.map.trail[0] = {12 * 20, 6 * 20, 0, 1};
    // Changing currentMap does not swap the map in memory, so the layers of the first map are
    // freed before the house is loaded.
    freeMapLayers(g);
    loadMap(g);
    play("2 tap SPACE\n14 tap SPACE\n24 tap SPACE\n", 40);
    EXPECT_TRUE(usedSaveSlots(g)[0]);
}

}  // namespace
}  // namespace qx
