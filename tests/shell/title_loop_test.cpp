// Start-up of a real game file in this process, the state of a new game, and the reset after it.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/game.h"
#include "shell/save_slots.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::HeadlessGame;
using test::TempDir;

// The order of the members matters: hg and gameFile are made from dir, so dir comes first. Being
// destroyed last, it also keeps the directory in place until the headless game has finished.
struct StartedGame : ::testing::Test {
    TempDir dir;
    HeadlessGame hg{"", dir};
    Game& g = *hg.game;
    std::string gameFile = dir.file("quest.rpg");

    void start(authoring::GameFile game) {
        test::writeGame(game, gameFile);
        StartOptions opts;
        opts.commandLine = gameFile;
        opts.seedGiven = true;
        startUp(g, opts, true);
    }
    void TearDown() override {
        // The path is copied before the exit so that the check after it doesn't depend on what the
        // exit leaves in g.paths.
        const std::string scratch = g.paths.tempDir;
        finishCleanExit(g);
        EXPECT_FALSE(fs::exists(scratch));
    }
};

TEST_F(StartedGame, StartUpUnpacksAndLoadsTheCoreLumps) {
    auto game = test::defaultGame();
    game.general.startMoney = 250;
    game.masterPalette.colours[5] = {1, 2, 3};
    start(game);
    EXPECT_EQ(g.paths.gameGiven, 1);
    EXPECT_EQ(g.paths.gameFile, gameFile);
    EXPECT_EQ(g.paths.lumpBase, g.paths.workDir + "/TEST");
    EXPECT_TRUE(fs::exists(g.paths.workDir + "/TEST.GEN"));
    EXPECT_EQ(g.gen[GeneralData::startMoney], 250);
    EXPECT_EQ(g.gen[GeneralData::fileVersion], 5);
    // The loaded palette is flat, three numbers to a colour: colour 5 starts at 5 * 3 = 15, so its
    // values 1, 2, 3 land at 15, 16 and 17.
    EXPECT_EQ(g.masterPalette[15], 1);
    EXPECT_EQ(g.masterPalette[17], 3);
    EXPECT_EQ(g.fadeInPending, 1);
    EXPECT_EQ(readCommandLine(g.paths), gameFile);
    EXPECT_EQ(g.pf.input.keyTable[4], 57);
    EXPECT_EQ(g.pf.input.keyTable[12], 51);
    EXPECT_EQ(g.pf.input.joystick[10], 650);
}

TEST_F(StartedGame, ANewGameAndTheResetAfterIt) {
    auto game = test::defaultGame();
    game.general.startMoney = 250;
    game.general.startX = 3;
    game.general.startY = 4;
    start(game);
    prepareNewGame(g);
    EXPECT_EQ(g.inv.money, 250);
    // The whole trail starts on the hero's start position, in pixels: 3 * 20 = 60 and 4 * 20 = 80.
    for (const TrailEntry& t : g.map.trail) {
        EXPECT_EQ(t.x, 60);
        EXPECT_EQ(t.y, 80);
        EXPECT_EQ(t.dir, 2);
    }
    EXPECT_EQ(g.map.motion[3].speed, 4);
    // Labels are padded with spaces to 11 characters, and an empty slot is 11 spaces.
    EXPECT_EQ(g.inv.label(-3), "DONE       ");
    EXPECT_EQ(g.inv.label(-1), "TRASH      ");
    EXPECT_EQ(g.inv.stack(-2), 1);
    EXPECT_EQ(g.inv.label(0), std::string(11, ' '));
    EXPECT_EQ(g.party.slots[0].heroId, 1);
    EXPECT_GE(g.battleCountdown, 40);
    EXPECT_LE(g.battleCountdown, 159);
    EXPECT_TRUE(fs::exists(g.paths.tempDir + "stack.tmp"));

    // Play changes things; the reset puts them back and reloads the general data and palette.
    g.tags.words[3] = 7;
    g.tags.words[127] = 9;  // past the saved range: kept
    g.map.npcs[5] = 4;
    g.gen[GeneralData::startMoney] = 1;
    g.masterPalette[15] = 63;
    g.valueText = "x";
    resetGame(g);
    // The reset leaves no money at all; the 250 of the general data reaches the inventory through
    // prepareNewGame.
    EXPECT_EQ(g.inv.money, 0);
    EXPECT_EQ(g.tags.words[3], 0);
    EXPECT_EQ(g.tags.words[127], 9);
    EXPECT_EQ(g.map.npcs[5], 0);
    EXPECT_EQ(g.party.slots[0].heroId, 0);
    EXPECT_EQ(g.inv.stack(-2), 0);
    EXPECT_EQ(g.gen[GeneralData::startMoney], 250);
    // Only the planted 63 has to be gone, since this test sets no palette of its own.
    EXPECT_NE(g.masterPalette[15], 63);
    EXPECT_EQ(g.valueText, "");
}

TEST_F(StartedGame, UsedSaveSlotsFromPartAWordZero) {
    start(test::defaultGame());
    EXPECT_EQ(usedSaveSlots(g), (std::array<bool, 4>{}));
    int cursor = 0;
    EXPECT_EQ(titleMenu(g, cursor), -1);

    // Slot 1 used (version 3), slot 2 an old version 2, slot 4 the quick slot.
    std::string bytes(10 * 30000, '\0');
    // A slot takes two parts of 30000 bytes, so slot n starts at 2 * n * 30000, counted from 0.
    // Slot 4 holds a valid version too, but the result covers slots 0 to 3 only.
    bytes[2 * 30000] = 3;
    bytes[4 * 30000] = 2;
    bytes[8 * 30000] = 3;
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(dir.file("quest.sav"), std::ios::binary) << bytes;
    EXPECT_EQ(usedSaveSlots(g), (std::array<bool, 4>{false, true, false, false}));
    // A save file cut short: the slots past its end are empty.
    std::ofstream(dir.file("quest.sav"), std::ios::binary) << bytes.substr(0, 2 * 30000 + 10);
    // The 60010 bytes still reach slot 1's version at 60000, while slot 2 would start at 120000.
    EXPECT_EQ(usedSaveSlots(g), (std::array<bool, 4>{false, true, false, false}));
}

}  // namespace
}  // namespace qx
