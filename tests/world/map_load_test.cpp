/*
 * Checks how loadMap fills a game's map state from the lumps of one map, and what it keeps when a
 * lump is missing, has a bad size or the load follows a battle. The fixture's SetUp writes a
 * complete set of lumps; a test then alters or removes some, builds a headless game with start()
 * and loads. Error screens run inside the load and take their key from the input script, so a
 * frame counter above 0 is the sign that one came up. Several tests load twice, so that the first
 * load supplies the values the second must keep or replace.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "support/scenario.h"
#include "tools/error_screen.h"
#include "world/fixture.h"
#include "world/map_load.h"
#include "world/walkabouts.h"

namespace qx {
namespace {

using testing::ScratchGame;

TEST(MapLumps, NamesCarryTheMapNumberWithAtLeastTwoDigits) {
    ScratchGame s;
    struct Case {
        const char* ext;
        int map;
        const char* want;
    } cases[] = {{".t", 5, ".t05"}, {".t", 123, ".t123"}, {".p", 7, ".p07"}, {".l", 100, ".l100"}, {".e", 0, ".e00"}};
    for (const Case& c : cases) EXPECT_EQ(mapLumpName(s.g(), c.ext, c.map), s.lump(c.want));
}

// Map 7 of 4 x 3 tiles, complete, played on a headless platform. A missing lump (or any other
// error screen) waits for a key that the input script gives, or ends the run after 40 frames.
class MapLoadFixture : public ::testing::Test {
protected:
    ScratchGame s;
    test::TempDir dir;
    // hg owns the game and g only points into it, so g dangles from hg.reset() until the next
    // start().
    std::unique_ptr<test::HeadlessGame> hg;
    Game* g = nullptr;

    void SetUp() override {
        s.writeRecordWords(".map", 40, 7, {{MapInfo::tileset, 2}, {MapInfo::nameFrames, 12}, {MapInfo::edgeMode, 2},
                                           {MapInfo::edgeTile, 9}, {MapInfo::harmDamage, 4}, {MapInfo::keyScript, 3}});
        // The low byte of word 0 is the length, the high byte the first character. A length of 45
        // is more than the 39 characters expected after loading, so the loader has to cut it. The
        // later words hold two characters each, low byte first: A, BC, BC and so on.
        std::vector<std::pair<int, int>> name = {{0, 45 + 256 * 'A'}};
        for (int i = 1; i < 40; ++i) name.push_back({i, 'B' + 256 * 'C'});
        s.writeRecordWords(".mn", 80, 7, name);
        // Tile animations are stored by tileset: this is record 2, the tileset the .map record
        // names, not record 7.
        s.writeRecordWords(".tap", 80, 2, {{0, 48}, {2, 3}, {11, 1}});
        // Layer bytes run row by row: at width 4, index 2 is tile (2, 0), index 5 is tile (1, 1)
        // and index 11 is tile (3, 2).
        s.writeLayer(".t07", 4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        s.writeLayer(".p07", 4, 3, {0, 0, 128, 0, 0, 0, 0, 0, 0, 0, 0, 15});
        s.writeLayer(".e07", 4, 3, {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0});
        // Both ends of the table are set, so a load that is shifted or stops short shows up in one
        // of them.
        std::vector<int> links(1001, 0);
        links[0] = 5;
        links[1000] = -2;
        s.writeImageWords(".d07", links);
        s.writeRecordWords(".dox", 600, 7, {{0, 11}, {299, 22}});
        std::vector<int> npcs(2101, 0);
        auto put = [&](int field, int i, int v) { npcs[static_cast<std::size_t>(npc::at(field, i))] = v; };
        // The definition number is stored one larger than its index, with 0 for no NPC, so 1 means
        // definition 0. The step of 20 must be gone after the load, or the NPC would start by
        // sliding off its tile.
        put(npc::x, 0, 2), put(npc::y, 0, 3), put(npc::def, 0, 1), put(npc::dir, 0, 2), put(npc::xStep, 0, 20);
        put(npc::x, 1, 1), put(npc::y, 1, 1), put(npc::def, 1, 2);    // hidden: its tag is off
        put(npc::x, 2, 3), put(npc::y, 2, 2), put(npc::def, 2, 37);   // definition 36 has no sprites
        s.writeImageWords(".l07", npcs);
        // Each definition takes 15 words, so 100 of them fill words 0 to 1499.
        std::vector<int> defs(1501, 0);
        defs[0 * 15 + npcdef::speed] = 3;
        defs[1 * 15 + npcdef::appearTag1] = 50;
        defs[36 * 15 + npcdef::speed] = 3;
        defs[5 * 15 + npcdef::picture] = -4;  // pictures and palettes out of range are skipped
        defs[6 * 15 + npcdef::palette] = 30000;
        s.writeImageWords(".n07", defs);
        s.writeBytes(".pal", {0x5C, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    // Builds a fresh game. Lumps may still change after this call, since it only sets the path and
    // loadMap does the reading.
    void start(const std::string& script = "") {
        hg = std::make_unique<test::HeadlessGame>(script, dir, 40);
        g = hg->game.get();
        g->paths.lumpBase = s.lump("");
        g->currentMap = 7;
        g->gen[GeneralData::fileVersion] = 5;
        g->party.heroTags.resize(60);
        // Entry 0 is the leader's place and entry 9 differs from it, which shows whether a load
        // copies entry 0 over the whole trail.
        g->map.trail[0] = {60, 40, 0, 3};
        g->map.trail[9] = {1, 2, 3, 1};
    }
    int npcField(int field, int i) { return g->map.npcs[static_cast<std::size_t>(npc::at(field, i))]; }
};

TEST_F(MapLoadFixture, LoadsEveryPartOfTheMap) {
    start();
    g->afterBattle = 0;
    g->loadedGame = 1;
    g->box.speaker = 4;
    loadMap(*g);
    const MapState& m = g->map;
    EXPECT_EQ(m.info[MapInfo::tileset], 2);
    EXPECT_EQ(m.info[MapInfo::keyScript], 3);
    std::string want = "A";
    for (int i = 0; i < 19; ++i) want += "BC";
    EXPECT_EQ(g->noticeText, want);
    EXPECT_EQ(g->noticeText.size(), 39u);
    EXPECT_EQ(g->noticeFrames, 12);
    EXPECT_EQ(m.anim.program[0], 48);
    EXPECT_EQ(mapWidth(*g), 4);
    EXPECT_EQ(mapHeight(*g), 3);
    // Width and height take the first two words, so tiles start at byte 4. Tile (3, 2) is byte 4 +
    // 2 * 4 + 3 = 15, the last one.
    EXPECT_EQ(wordByte(m.tiles.data(), 4 + 2 * 4 + 3), 12);
    EXPECT_EQ(wordByte(m.pass.data(), 4 + 2), 128);
    // The foe map has 7 more bytes ahead of its two size words, so its tiles start at byte 11 and
    // tile (1, 1) is byte 11 + 4 + 1 = 16.
    ASSERT_EQ(m.foeMap.size(), 7u + 4 + 12);
    EXPECT_EQ(m.foeMap[11 + 1 * 4 + 1], 3);
    EXPECT_EQ(m.doorLinks[0], 5);
    EXPECT_EQ(m.doorLinks[1000], -2);
    EXPECT_EQ(m.doors[0], 11);
    EXPECT_EQ(m.doors[299], 22);

    EXPECT_EQ(npcField(npc::x, 0), 40);  // tiles to pixels, the stored row one larger
    EXPECT_EQ(npcField(npc::y, 0), 40);
    EXPECT_EQ(npcField(npc::xStep, 0), 0);
    EXPECT_EQ(npcField(npc::dir, 0), 2);
    EXPECT_EQ(npcField(npc::def, 1), 0);
    EXPECT_EQ(npcField(npc::def, 2), 37);
    // A stored speed of 3 becomes 10 in a definition that has sprites. Those are 0 to 35, so
    // definition 36 keeps its stored 3.
    EXPECT_EQ(m.npcDefs[0 * 15 + npcdef::speed], 10);
    EXPECT_EQ(m.npcDefs[36 * 15 + npcdef::speed], 3);

    for (const TrailEntry& t : m.trail) {
        EXPECT_EQ(t.x, 60);
        EXPECT_EQ(t.y, 40);
        EXPECT_EQ(t.z, 0);
        EXPECT_EQ(t.dir, 3);
    }
    EXPECT_EQ(g->pf.tiles.edgeTile, 9);
    EXPECT_EQ(g->pf.tiles.tiles, m.tiles.data());
    EXPECT_EQ(g->box.speaker, -1);
    EXPECT_EQ(g->loadedGame, 0);
    EXPECT_EQ(g->pf.timer.frame, 0);  // no error screen came up
}

TEST_F(MapLoadFixture, AfterABattleTheNpcsAndTheTrailStay) {
    start();
    loadMap(*g);
    // Not a multiple of 20, so a position read from the lump could not be mistaken for it.
    g->map.npcs[npc::at(npc::x, 0)] = 333;
    g->map.trail[4] = {7, 8, 9, 0};
    g->noticeFrames = 0;
    // The flag holds for one load: loadMap clears it, and a later load reads the NPCs from the
    // lump again.
    g->afterBattle = 1;
    loadMap(*g);
    EXPECT_EQ(npcField(npc::x, 0), 333);
    EXPECT_EQ(g->map.trail[4].x, 7);
    EXPECT_EQ(g->noticeFrames, 0);
    EXPECT_EQ(g->afterBattle, 0);
}

TEST_F(MapLoadFixture, RidingIntoALoadedGameLiftsTheTrail) {
    start();
    g->map.vehicle[veh::riding] = -1;
    g->map.vehicle[veh::height] = 14;
    g->map.vehicle[veh::speed] = 3;
    g->loadedGame = 1;
    loadMap(*g);
    // The lift has to come after entry 0 is copied over the trail; the other way round, entry 4
    // would be at 14 too. The vehicle's speed of 3 turns into 10, as an NPC's does.
    EXPECT_EQ(g->map.trail[3].z, 14);
    EXPECT_EQ(g->map.trail[4].z, 0);
    EXPECT_EQ(g->map.motion[0].speed, 10);
}

TEST_F(MapLoadFixture, MapMusicStartsWhenItDiffers) {
    s.writeRecordWords(".map", 40, 7, {{MapInfo::music, 3}});
    s.writeBytes(".2", {0, 0, 0, 0});
    start();
    loadMap(*g);
    EXPECT_EQ(g->currentSong, 3);
    // Changed on disk between two loads of the same map, so the second load must read the record
    // again to see it.
    s.writeRecordWords(".map", 40, 7, {{MapInfo::music, 0}});
    loadMap(*g);
    EXPECT_EQ(g->currentSong, 0);
}

TEST_F(MapLoadFixture, OldGameFilesHaveNoDoorRecords) {
    start();
    // Must follow start(), which sets version 5. The .dox lump is still there with 11 in its first
    // word, so a surviving 99 shows that it was not read.
    g->gen[GeneralData::fileVersion] = 1;
    g->map.doors[0] = 99;
    loadMap(*g);
    EXPECT_EQ(g->map.doors[0], 99);
}

TEST_F(MapLoadFixture, ReloadingInstancesCanKeepPositionsDirectionsAndSteps) {
    start();
    loadMap(*g);
    g->map.npcs[npc::at(npc::x, 0)] = 140;
    g->map.npcs[npc::at(npc::xStep, 0)] = 8;  // mid-step: it must finish on the tile grid
    g->map.npcs[npc::at(npc::dir, 0)] = 1;
    g->map.npcs[npc::at(npc::frame, 0)] = 3;
    g->map.npcs[npc::at(npc::def, 1)] = 0;
    // Position, direction and step keep the values set above, while the frame and the definition
    // come from the lump. The caller has to apply the visibility rules afterwards, or NPC 1 stays
    // visible although its tag is off.
    reloadNpcInstances(*g, true, 7);
    EXPECT_EQ(npcField(npc::x, 0), 140);
    EXPECT_EQ(npcField(npc::dir, 0), 1);
    EXPECT_EQ(npcField(npc::frame, 0), 0);   // from the lump
    EXPECT_EQ(npcField(npc::def, 1), 2);     // back until the presence rules run again
    EXPECT_EQ(npcField(npc::xStep, 0), 8);
}

TEST_F(MapLoadFixture, MissingTileMapShowsTheErrorScreenAndEscapeEnds) {
    std::filesystem::remove(s.lump(".t07"));
    start("2 tap ESC\n");
    // Catching the exception by hand gives access to its message; a loadMap that returns normally
    // is recorded as a failure.
    try {
        loadMap(*g);
        ADD_FAILURE() << "no error screen";
    } catch (const ErrorExit& e) {
        EXPECT_EQ(e.message, "Oh no! Map07 tilemap is missing");
    }
}

TEST_F(MapLoadFixture, AfterAnErrorTheLayerKeepsWhatItHeld) {
    // SPACE dismisses the error screen and the load goes on, where ESC ends it with an ErrorExit.
    start("2 tap SPACE\n");
    loadMap(*g);
    std::filesystem::remove(s.lump(".p07"));
    s.writeLayer(".t07", 2, 2, {50, 51, 52, 53});
    loadMap(*g);
    EXPECT_GT(g->pf.timer.frame, 0);
    EXPECT_EQ(g->pf.video.pages[0][100 * 320 + 160], 3 * 16 + 2);  // the error screen's box
    // The tile layer is now 2 x 2 while the passability layer is still 4 x 3: after a failed lump
    // the two sizes can disagree.
    EXPECT_EQ(mapWidth(*g), 2);
    EXPECT_EQ(g->map.pass[0], 4);  // the old passability layer
    EXPECT_EQ(wordByte(g->map.pass.data(), 4 + 2), 128);
}

TEST_F(MapLoadFixture, LayersWhoseSizeDoesNotFitAreRefused) {
    const std::vector<std::uint8_t> good = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // 200 x 200 needs 40000 bytes of tiles and is refused, while 32002 x 1 needs 32006 with its
    // size words and fits. A side of 0 or less is refused whatever the other side is.
    struct Case {
        int w, h;
        bool refused;
    } cases[] = {{200, 200, true}, {0, 5, true}, {5, 0, true}, {-3, 2, true}, {32002, 1, false}, {1, 32002, false}};
    for (const Case& c : cases) {
        start("1 tap SPACE\n");
        // A good layer goes in first, so that a refused one has a 4 x 3 size to leave in place.
        s.writeLayer(".t07", 4, 3, good);
        loadMap(*g);
        s.writeLayer(".t07", c.w, c.h, {});
        loadMap(*g);
        EXPECT_EQ(g->pf.timer.frame > 0, c.refused) << c.w << "x" << c.h;
        EXPECT_EQ(mapWidth(*g), c.refused ? 4 : c.w);
        EXPECT_EQ(mapHeight(*g), c.refused ? 3 : c.h);
        // Destroys this game before the next is built; the assignment in start() alone would have
        // both alive for a moment.
        hg.reset();
    }
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A missing palette lump: the party's walkabouts report it for every hero they load, as the
// loader reports each call; the map's 36 NPC definitions report it once a load, or the player
// would dismiss 36 error screens on entering every map.
TEST_F(MapLoadFixture, MissingSpritePalettesAreReportedOnceAMapLoadAndOnceAHero) {
    std::filesystem::remove(s.lump(".pal"));
    start("1 tap A\n3 tap A\n5 tap A\n7 tap A\n");
    ::testing::internal::CaptureStderr();
    loadNpcSprites(*g);
    // Ends the first capture before the second begins, as gtest allows one capture of stderr at a
    // time.
    const std::string npcs = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(npcs, "quendrix: 16-color palletes missing from " + s.lump("")), 1) << npcs;
    // Slot 1 between them is left alone, so a gap in the party must not end the loading early.
    for (int slot : {0, 2}) {
        g->party.slots[static_cast<std::size_t>(slot)].heroId = 1;
        g->party.slots[static_cast<std::size_t>(slot)].stats[stat::picture][stat::max] = -1;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loadPartyWalkabouts(*g), 2);
    const std::string heroes = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(heroes, "16-color palletes missing"), 2) << heroes;
}

// The tile and passability layers keep their old contents after an error, but the foe map is
// emptied: foes of the previous map must not stay behind, and readers have to expect an empty
// vector.
TEST_F(MapLoadFixture, MissingFoeMapLeavesNoFoeMap) {
    start("1 tap SPACE\n");
    loadMap(*g);
    ASSERT_FALSE(g->map.foeMap.empty());
    std::filesystem::remove(s.lump(".e07"));
    loadMap(*g);
    EXPECT_TRUE(g->map.foeMap.empty());
}

}  // namespace
}  // namespace qx
