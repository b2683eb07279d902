// The party menu and the party screens, played headless in a started game.
#include <gtest/gtest.h>

#include "menus/menu_fixture.h"
#include "menus/party_menu.h"
#include "core/calls.h"
#include "platform/music.h"

namespace qx {
namespace {

using test::MenuGame;

TEST(PartyMenuCommands, DroppedCommandsMoveBehindTheShownOnes) {
    auto game = std::make_unique<Game>();
    Game& g = *game;
    struct Case {
        int mapAllowed, saveAllowed, teamBit;
        std::vector<std::string> shown;
    } cases[] = {
        {1, 1, 0, {"Items", "Spell", "Status", "Equip", "Order", "Map", "Save", "Quit", "Volume"}},
        {0, 1, 1, {"Items", "Spell", "Status", "Equip", "Team", "Save", "Quit", "Volume"}},
        {0, 0, 0, {"Items", "Spell", "Status", "Equip", "Order", "Quit", "Volume"}},
    };
    for (const Case& c : cases) {
        g.map.info[MapInfo::mapMenuAllowed] = static_cast<Word>(c.mapAllowed);
        g.map.info[MapInfo::saveAllowed] = static_cast<Word>(c.saveAllowed);
        g.gen[GeneralData::optionBits] = static_cast<Word>(c.teamBit << option::teamMenu);
        int last = -1;
        auto list = partyMenuCommands(g, last);
        ASSERT_EQ(last + 1, static_cast<int>(c.shown.size()));
        for (int i = 0; i <= last; ++i) EXPECT_EQ(partyMenuLabel(g, list[static_cast<std::size_t>(i)]), c.shown[static_cast<std::size_t>(i)]);
        if (!c.saveAllowed) {
            EXPECT_EQ(list[8], menucmd::save);
        }
    }
}

struct PartyMenuGame : MenuGame {
    void SetUp() override { start(test::defaultGame()); }
};

TEST_F(PartyMenuGame, VolumeStopsAtBothEnds) {
    // Up from the first command wraps to Volume, the last one.
    input("1 tap UP\n3 tap RIGHT\n5 hold LEFT 20\n30 tap RIGHT\n32 tap ESC\n");
    setMusicVolume(g.pf, 15);
    runPartyMenu(g);
    EXPECT_EQ(getMusicVolume(g.pf), 1);
    EXPECT_EQ(g.playerVolume, 1);
    input("1 tap UP\n3 tap LEFT\n5 tap ESC\n");
    runPartyMenu(g);
    EXPECT_EQ(getMusicVolume(g.pf), 0);
}

TEST_F(PartyMenuGame, QuitPromptIsChosenByWalkingTheLeader) {
    struct Case {
        std::string script;
        int quits;
        int frames;  // how long the prompt stays, at most
    } cases[] = {
        {"1 hold LEFT 5\n7 tap ENTER\n", 1, 10},   // -25 and use
        {"1 hold LEFT 4\n7 tap ENTER\n9 tap ESC\n", 0, 12},   // -20: use does nothing
        {"1 hold RIGHT 5\n7 tap ENTER\n", 0, 10},  // +25 and use: back without quitting
        {"1 hold LEFT 30\n", 1, 14},               // -55 after 11 frames, gone in the 12th
    };
    for (const Case& c : cases) {
        g.quitRequested = 0;
        input(c.script);
        const auto before = frame();
        runQuitPrompt(g);
        EXPECT_EQ(g.quitRequested, c.quits) << c.script;
        EXPECT_LE(frame() - before, c.frames) << c.script;
        input("1 up LEFT\n1 up RIGHT\n");
        takeKeySnapshot(g.pf);
    }
}

TEST_F(PartyMenuGame, QuitFromTheMenuLeavesIt) {
    // Quit is the command before Volume: up twice from Items.
    input("1 tap UP\n3 tap UP\n5 tap ENTER\n7 hold LEFT 15\n");
    runPartyMenu(g);
    EXPECT_EQ(g.quitRequested, 1);
}

// Heroes: definition 0 in slots 0 and 1, and in reserve slots 4 and 5.
struct TeamGame : MenuGame {
    void SetUp() override {
        auto game = test::defaultGame();
        for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) {
            authoring::HeroDef h = authoring::defaultHero();
            h.name = name;
            game.heroes.push_back(h);
        }
        start(game);
        addHero(g, 2, 1);
        addHero(g, 3, 4);
        addHero(g, 4, 5);
    }
    void lock(int slot) { writeFlagBit(g.party.lockBits.data(), 0, slot, 1); }
    std::string at(int slot) { return g.party.slots[static_cast<std::size_t>(slot)].name; }
};

TEST_F(TeamGame, ReserveHeroesSwapIntoTheActiveRow) {
    // Down to the first list entry (Cid), hold it, up to the active row, drop it on slot 0.
    input("1 tap DOWN\n3 tap ENTER\n5 tap UP\n7 tap ENTER\n9 tap ESC\n");
    runOrderScreen(g, true);
    EXPECT_EQ(at(0), "Cid");
    EXPECT_EQ(at(4), "Ann");
}

TEST_F(TeamGame, LockedHeroesStayInTheActiveParty) {
    lock(4);  // a locked reserve hero is not listed: the list is Dee, "-REMOVE-"
    lock(1);
    // Bob (locked) is held and dropped on Dee: refused. Moved within the row to slot 3: allowed.
    // Then Dee is held and dropped on Bob: refused.
    input("1 tap RIGHT\n3 tap ENTER\n5 tap DOWN\n7 tap ENTER\n9 tap UP\n11 tap RIGHT\n13 tap RIGHT\n15 tap ENTER\n"
          "17 tap DOWN\n19 tap ENTER\n21 tap UP\n23 tap ENTER\n25 tap ESC\n27 tap ESC\n");
    runOrderScreen(g, true);
    EXPECT_EQ(at(1), "");
    EXPECT_EQ(at(3), "Bob");
    EXPECT_EQ(at(4), "Cid");
    EXPECT_EQ(at(5), "Dee");
    EXPECT_EQ(readFlagBit(g.party.lockBits.data(), 0, 3), 1);  // the lock went with Bob
}

// The cursor over the active row is the font's up arrow, drawn in 14 or 15 above slot 0.
TEST_F(TeamGame, TheCursorArrowIsDrawn) {
    input("1 tap Z\n");
    EXPECT_THROW(runOrderScreen(g, false), ExitRequest);
    int lit = 0;
    for (int y = 52; y < 61; ++y)
        for (int x = 111; x < 119; ++x) lit += pixel(g.shownPage, x, y) == 14 || pixel(g.shownPage, x, y) == 15;
    EXPECT_GE(lit, 7);
}

TEST_F(TeamGame, TheLastActiveHeroCannotBeRemoved) {
    swapPartySlots(g, 1, 6);  // Bob to the reserve: Ann alone
    // Ann held, down to the list and on to "-REMOVE-" (after Cid, Dee, Bob): refused.
    input("1 tap ENTER\n3 tap UP\n5 tap ENTER\n7 tap ESC\n9 tap ESC\n");
    runOrderScreen(g, true);
    EXPECT_EQ(at(0), "Ann");
    // In the order screen Ann moves to an empty active slot.
    input("1 tap ENTER\n3 tap RIGHT\n5 tap RIGHT\n7 tap ENTER\n9 tap ESC\n");
    runOrderScreen(g, false);
    EXPECT_EQ(at(0), "");
    EXPECT_EQ(at(2), "Ann");
}

struct MiniMapGame : MenuGame {
    void SetUp() override {
        auto game = test::defaultGame();
        authoring::GameMap m = authoring::defaultMap(20, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) m.tiles.at(x, y) = static_cast<std::uint8_t>(x % 2);
        game.maps = {m};
        game.general.startX = 4;
        game.general.startY = 2;
        start(game);
    }
};

TEST_F(MiniMapGame, OnePixelPerTileCentredOnTheScreen) {
    input("3 tap ENTER\n");
    runMiniMap(g);
    const int shown = g.shownPage;
    // The map of 20 x 10 tiles fills (150, 95) .. (169, 104): tile 0 and tile 1 of the tileset.
    EXPECT_EQ(pixel(shown, 150, 95), 26);
    EXPECT_EQ(pixel(shown, 151, 95), 42);
    EXPECT_EQ(pixel(shown, 169, 104), 42);
    EXPECT_EQ(pixel(shown, 149, 95), 15 * 16 + 2);  // the frame's fill around it
    EXPECT_EQ(pixel(shown, 170, 104), 15 * 16 + 2);
    EXPECT_EQ(pixel(shown, 150, 105), 15 * 16 + 2);
    // The leader (tile 4, 2) blinks in colour 15 or 20.
    const int leader = pixel(shown, 154, 97);
    EXPECT_TRUE(leader == 15 || leader == 20) << leader;
    // Leaving blanks the drawing page.
    EXPECT_EQ(test::countColour(g, g.drawPage, 0, 0, 199), 320 * 200);
}

TEST_F(PartyMenuGame, TheMenuKeyOnTheMapOpensTheMenuUnlessThePlayerIsSuspended) {
    // Esc on the map, then Quit (up twice from Items) and the leader walked to "Yes".
    const std::string quit = "1 tap ESC\n3 tap UP\n5 tap UP\n7 tap ENTER\n9 hold LEFT 15\n";
    g.gen[GeneralData::suspendBits] = static_cast<Word>(1 << suspend::player);
    input(quit);
    for (int i = 0; i < 3; ++i) mapFrame(g);
    EXPECT_EQ(g.quitRequested, 0);
    g.gen[GeneralData::suspendBits] = 0;
    input(quit);
    const auto end = frame() + 60;
    while (g.quitRequested == 0 && frame() < end) mapFrame(g);
    EXPECT_EQ(g.quitRequested, 1);
}

}  // namespace
}  // namespace qx
