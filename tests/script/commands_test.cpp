// Commands for the party, items, money, palette, tags, tiles and the camera, each in a played game.
#include "script/fixture.h"
#include "script/played_game.h"

namespace qx::test {
namespace {

// The constructor changes the game description before play() starts a game from it. The heroes get
// the ids 0 to 3 in the order of their names, and the scripts in the tests use these numbers, so a
// change of order here changes the expected results.
struct Commands : PlayedGame {
    Commands() {
        game.heroes.clear();
        for (const char* name : {"Ayla", "Bram", "Cora", "Dane"}) {
            authoring::HeroDef h = authoring::defaultHero();
            h.name = name;
            game.heroes.push_back(h);
        }
        // The money rows count from here: 40 + 20 - 50 leaves 10, and addMoney(-100) goes down to
        // -60, while subtractMoney(100) stops at 0.
        game.general.startMoney = 40;
        authoring::ItemDef cap;
        cap.name = "Cap";
        cap.equipSlot = 2;
        game.items.push_back(cap);  // definition 1
    }
};

TEST_F(Commands, EachGivesWhatItShould) {
    // Several rows pass values out of range on purpose and expect them to be limited: a palette
    // value of 99 reads back as 63, a pass value of 300 as 255. The grey row averages (10 + 20 +
    // 31) / 3 to 20 in each component, hence 20 * 100 + 20 = 2020.
    struct Case {
        const char* body;  // sets result
        // Two readings are often packed into one number. For the cap, -9 is -1 (nothing worn) * 10
        // + 1 in the inventory; 10 is item 1 still worn and none in the inventory.
        int result;
        // -1 means unchecked, so a row cannot expect a balance of exactly -1.
        int money = -1;  // the money afterwards, when it matters
    } cases[] = {
        // Party.
        {"joinHero(1); swapSlots(1, 2); joinHero(2); result = heroSlotOf(2)", 1},
        {"removeHero(0); result = heroSlotOf(0)", 0},
        {"joinHero(1); swapSlots(1, 7); removeHero(0); result = heroSlotOf(1) * 10 + heroSlotOf(0)", -1},
        {"joinHero(1); swapSlots(1, 7); benchHero(1); result = heroSlotOf(1)", 40},
        {"joinHero(1); swapSlots(1, 2); result = activeRank(1) * 10 + activeRank(3)", 9},
        {"joinHero(3); result = leaderHero() * 10 + activeVacancies()", 2},
        {"joinHero(1); swapSlots(0, 5); result = leaderHero()", 1},
        {"joinHero(1); benchHero(1); activateHero(1); result = heroSlotOf(1)", 1},
        {"writeHeroStat(0, 2, 77, 1); result = readHeroStat(0, 2, 1) + readHeroStat(0, 40, 9) * 0", 77},
        {"result = equippedItem(0, 3)", -1},
        // What comes off stays on when the inventory (here 198 full stacks of sticks) has no room.
        {"equipForced(0, 2, 1); removeEquipment(0, 2); result = equippedItem(0, 2) * 10 + itemCount(1)", -9},
        {"equipForced(0, 2, 1); giveItem(0, 19602); removeEquipment(0, 2); result = equippedItem(0, 2) * 10 + itemCount(1)", 10},
        {"equipForced(0, 2, 1); giveItem(0, 19602); equipForced(0, 2, 0); result = equippedItem(0, 2) * 10 + itemCount(1)", 10},
        {"changeHeroPicture(0, 500, 1); result = heroPictureOf(0, 1)", 0},  // the game has one walkabout picture
        // Items and money.
        {"giveItem(0, 102); result = itemCount(0)", 102},
        {"giveItem(0, 5); takeItem(0, 2); result = itemCount(0)", 3},
        {"result = chargeMoney(50)", 0, 40},
        {"addMoney(20); result = chargeMoney(50)", -1, 10},
        {"subtractMoney(100)", 0, 0},
        {"addMoney(-100)", 0, -60},
        // Palette.
        {"setPaletteValue(255, 2, 33); result = paletteValue(255, 5)", 33},
        {"setPaletteValue(1, 0, 10); setPaletteValue(1, 1, 20); setPaletteValue(1, 2, 31); greyPalette(1, 1)\n"
         "result = paletteValue(1, 0) * 100 + paletteValue(1, 2)", 2020},
        {"setPaletteValue(3, 0, 60); shiftPalette(10, -5, 0, 3, 3); result = paletteValue(3, 0)", 63},
        {"setPaletteValue(3, 1, 99); result = paletteValue(3, 1)", 63},
        // Tags, globals, tiles, the party on the map.
        {"assignTag(1, 1); result = testTag(1)", 0},
        {"assignTag(5, 7); result = testTag(5) * 10 + testTag(-5)", 10},
        {"setGlobalValue(-1, 3); setGlobalValue(7, 9); result = globalValue(1025) + globalValue(7)", 9},
        {"setTileAt(15, 2, 9); result = tileAt(16, 2) * 10 + tileAt(0, -3)", 90},
        {"setPassAt(1, 1, 300); result = passAt(1, 1)", 255},
        {"result = heroTileX(0) * 10 + heroTileY(0) + heroTileX(7)", 32},  // 7 is the value its argument left
        {"result = npcTileX(0) * 10 + npcTileY(0)", 33},
        {"placeNpc(0, 9, 8); result = npcTileX(0) * 10 + npcTileY(0)", 98},
        {"turnHero(0, 7); result = heroFacing(0)", 3},
        {"turnNpc(1, 9); result = npcFacing(1)", 3},
        {"result = mapNumber() + 5 + keyStatus(500)", 5},
        {"result = 7 / 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // result is the first global declared, so the test reads it as global 0.
        play(std::string("global result = 0\nscript 1 s() {\n") + c.body + "\n}\n", manyTaps());
        // One frame is enough because no body waits; a row with a pause would need more.
        frames(1);
        EXPECT_EQ(global(0), c.result);
        if (c.money != -1) {
            EXPECT_EQ(g->inv.money, c.money);
        }
        // The clean exit needs the live game, so it comes before the pointer is cleared and the
        // run dropped. The next row then starts a new game and sees no party, money or tags from
        // this one.
        finishCleanExit(*g);
        g = nullptr;
        hg.reset();
    }
}

TEST_F(Commands, TheCameraPansAndFocusesInTiles) {
    // Each pause ends the script's work for the frame, so the three camera commands can be checked
    // one frame at a time.
    play("script 1 s() { cameraPan(1, 3, 4); pauseFrames(1); cameraFocus(10, 5, -3); pauseFrames(1); cameraOnNpc(1) }");
    frames(1);
    const GeneralData& gen = g->gen;
    EXPECT_EQ(gen[GeneralData::cameraArg1], 1);
    // 3 tiles of 20 pixels at 4 pixels a step make 60 / 4 = 15 steps.
    EXPECT_EQ(gen[GeneralData::cameraArg2], 14);  // 15 steps, the first taken in this frame
    EXPECT_EQ(gen[GeneralData::cameraArg3], 4);
    frames(1);
    EXPECT_EQ(gen[GeneralData::cameraMode], 3);
    // The position fits tile (10, 5) centred in a view of 320 by 200: 10 * 20 + 10 - 160 = 50 and
    // 5 * 20 + 10 - 100 = 10. The step of -3 is kept as 3.
    EXPECT_EQ(gen[GeneralData::cameraArg1], 50);
    EXPECT_EQ(gen[GeneralData::cameraArg2], 10);
    EXPECT_EQ(gen[GeneralData::cameraArg4], 3);
    frames(1);
    EXPECT_EQ(gen[GeneralData::cameraMode], 1);
    EXPECT_EQ(gen[GeneralData::cameraArg1], 2);  // the third instance is NPC 1's first
}

TEST_F(Commands, SuspendSwitchesAndTheNumberInTheCorner) {
    play("script 1 s() { freezeNpcs(); command(84); disableEncounters(); freezePlayer(); unfreezePlayer()\n"
         "displayNumber(-5); pauseFrames(1); clearNumber(); command(0); command(200) }", manyTaps());
    frames(1);
    const int bits = g->gen[GeneralData::suspendBits];
    // The mask picks bits 0, 1 and 6; 0 and 6 must be set and 1 clear. Other bits are not checked.
    EXPECT_EQ(bits & 0x43, 0x41);
    EXPECT_EQ(g->valueText, "-5");
    frames(1);
    EXPECT_EQ(g->valueText, "");
    // The commands 0 and 200 come after the pause. The error text stays, yet the script runs to
    // its end: nowScript is -1 when none is left.
    EXPECT_EQ(g->script.lastError, "encountered clean noop");
    EXPECT_EQ(g->script.nowScript, -1);
}

}  // namespace
}  // namespace qx::test
