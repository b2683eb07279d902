// Small games played in this process: doors, one-time NPCs, vehicles and encounters, with the map
// frame driven by replayed keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogue/tags.h"
#include "menus/menu_fixture.h"
#include "world/encounters.h"
#include "world/map_load.h"
#include "world/npcs.h"
#include "world/passability.h"
#include "world/vehicles.h"

namespace qx {
namespace {

namespace au = authoring;

struct World : test::MenuGame {
    // Starts the game and lets the first frame's fade-in pass (no walking before it).
    void begin(const au::GameFile& f) {
        start(f);
        frames(1);
    }
    // Keys for the frames from the next frames() call on (frame 0 of the script is its first frame).
    void keys(const std::string& script) {
        input(script);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(mapFrame(g));
    }
    TrailEntry& lead() { return g.map.trail[0]; }
    int leaderTileX() { return tileOf(lead().x); }
};

// Map 0 (12 x 10): the party starts on (2, 2) facing right. Doors 0 at (4, 2) and 1 at (2, 4) of
// map 0 lead on by their links; maps 1 and 2 each have door 0 at (6, 6).
au::GameFile doorGame() {
    au::GameFile f = test::defaultGame();
    f.general.startX = 2;
    f.general.startY = 2;
    au::GameMap town = au::defaultMap(12, 10);
    town.doors.doors = {{4, 2, true}, {2, 4, true}, {9, 8, true}};
    town.doorLinks.links = {
        {0, 0, 1, 5, 0},   // door 0 to map 1 while tag 5 is on
        {0, 0, 2, 0, 0},   // otherwise to map 2
        {1, 2, 0, 0, 0},   // door 1 to door 2 of this same map
    };
    f.maps.push_back(town);
    for (int n = 0; n < 2; ++n) {
        au::GameMap other = au::defaultMap(10, 10);
        other.doors.doors = {{6, 6, true}};
        other.doorLinks.links = {{0, 0, 0, 0, 0}};
        f.maps.push_back(other);
    }
    return f;
}

TEST_F(World, TheFirstLinkWhoseConditionsHoldLeadsOn) {
    for (bool tag : {true, false}) {
        begin(doorGame());
        lead().dir = 1;
        setTag(g, 5, tag);
        keys("0 hold RIGHT 6\n");
        frames(16);
        EXPECT_EQ(g.currentMap, tag ? 1 : 2);
        EXPECT_EQ(lead().x, 120);
        EXPECT_EQ(lead().y, 120);
        EXPECT_EQ(g.map.trail[15].x, 120);  // the trail gathers on the leader at the new map
        finishCleanExit(g);
        hg.game->paths = Paths{};
    }
}

TEST_F(World, ADoorOnTheSameMapKeepsTheRideAndOneToAnotherMapEndsIt) {
    au::GameFile f = doorGame();
    au::VehicleDef boat;
    boat.speed = 4;
    boat.flags = 1 << veh::usesDoors;
    boat.leaveAction = 0;
    f.vehicles.push_back(boat);
    for (bool sameMap : {true, false}) {
        begin(f);
        g.map.vehicle[veh::riding] = -1;
        g.map.vehicle[veh::flags] = 1 << veh::usesDoors;
        g.map.vehicle[veh::speed] = 3;
        g.map.vehicle[veh::walkSpeed] = 4;
        g.map.motion[0].speed = 10;
        lead().dir = sameMap ? 2 : 1;
        keys(sameMap ? "0 hold DOWN 6\n" : "0 hold RIGHT 6\n");
        frames(10);
        EXPECT_EQ(g.currentMap, sameMap ? 0 : 2);
        EXPECT_EQ(ridingVehicle(g), sameMap);
        EXPECT_EQ(g.map.motion[0].speed, sameMap ? 10 : 4);
        finishCleanExit(g);
    }
}

// The party on (2, 2) facing right; NPC definition 0 on (3, 2) is a one-time NPC.
au::GameFile oneTimeGame(int textBox) {
    au::GameFile f = test::defaultGame();
    f.general.startX = 2;
    f.general.startY = 2;
    au::GameMap m = au::defaultMap(12, 10);
    au::NpcDef d;
    d.oneTimeId = 3;
    d.textBox = textBox;
    m.npcDefs.defs = {d};
    m.npcs.npcs = {{3, 2, 1, 2, 0}};
    f.maps.push_back(m);
    f.textBoxes.resize(2);
    f.textBoxes[1].lines[0] = "Thanks!";
    return f;
}

TEST_F(World, AOneTimeNpcWithoutATextBoxVanishesTheFrameItIsUsed) {
    begin(oneTimeGame(0));
    lead().dir = 1;
    keys("0 tap ENTER\n");
    frames(1);
    EXPECT_TRUE(readTag(g, 1003));
    EXPECT_EQ(npcField(g, 0, npc::def), 0);
}

TEST_F(World, AOneTimeNpcWithATextBoxStaysUntilTheBoxCloses) {
    begin(oneTimeGame(1));
    lead().dir = 1;
    keys("0 tap ENTER\n");
    frames(1);
    EXPECT_TRUE(readTag(g, 1003));
    EXPECT_EQ(npcField(g, 0, npc::def), 1);
}

// A flying vehicle (height 40, speed 3) on (3, 2), next to the party; vehicle bit A on the
// columns from 8 on; it lands only on A tiles.
au::GameFile flyingGame() {
    au::GameFile f = test::defaultGame();
    f.general.startX = 2;
    f.general.startY = 2;
    au::GameMap m = au::defaultMap(12, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 8; x < 12; ++x) m.pass.at(x, y) = au::pass::vehicleA;
    m.pass.at(5, 2) = au::pass::north | au::pass::east | au::pass::south | au::pass::west;
    au::NpcDef d;
    d.vehicle = 1;
    m.npcDefs.defs = {d};
    m.npcs.npcs = {{3, 2, 1, 2, 0}};
    m.doors.doors = {{10, 4, true}};
    m.doorLinks.links = {{0, 0, 1, 0, 0}};
    f.maps.push_back(m);
    f.maps.push_back(au::defaultMap(10, 10));
    au::VehicleDef v;
    v.speed = 3;
    v.height = 40;
    v.flags = (1 << veh::ignoresWalls) | (1 << veh::usesDoors);
    v.useAction = 0;
    v.cancelAction = -2;
    v.dismountToTerrain = 1;  // A set
    v.ridingTag = 9;
    f.vehicles.push_back(v);
    return f;
}

TEST_F(World, BoardingWalksRisesAndRidesAtTheVehiclesSpeed) {
    begin(flyingGame());
    lead().dir = 1;
    keys("0 tap ENTER\n");
    frames(1);
    EXPECT_TRUE(ridingVehicle(g));
    EXPECT_TRUE(readTag(g, 9));
    std::vector<int> heights;
    for (int n = 0; n < 14; ++n) {
        frames(1);  // the first: the walk ends on the vehicle's tile, and the rise begins
        heights.push_back(lead().z);
    }
    EXPECT_EQ(lead().x, 60);
    EXPECT_EQ(heights, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 38, 39, 40, 40, 40}));
    EXPECT_EQ(g.map.vehicle[veh::transition], 0);
    // Speed 3 is 10 pixels a frame, and the walls of (5, 2) do not stop a flight.
    keys("0 hold RIGHT 4\n");
    frames(4);
    EXPECT_EQ(lead().x, 100);
    EXPECT_EQ(npcField(g, 0, npc::x), 100);  // the vehicle goes with the leader
}

TEST_F(World, DismountingOverBadTerrainTakesTheFlightBackUp) {
    begin(flyingGame());
    lead().dir = 1;
    keys("0 tap ENTER\n");
    frames(20);
    ASSERT_EQ(g.map.vehicle[veh::transition], 0);
    keys("0 tap ENTER\n");
    std::vector<int> heights;
    for (int n = 0; n < 8; ++n) {
        frames(1);
        heights.push_back(lead().z);
    }
    // The key asks for the landing, which starts the next frame: slow at first.
    EXPECT_EQ(heights, (std::vector<int>{40, 39, 38, 37, 35, 33, 29, 25}));
    frames(30);
    EXPECT_TRUE(ridingVehicle(g));
    EXPECT_EQ(lead().z, 40);  // back up: (3, 2) has no A bit
    EXPECT_EQ(g.map.vehicle[veh::transition], 0);
}

TEST_F(World, DismountingOverGoodTerrainLandsAndLeaves) {
    begin(flyingGame());
    lead().dir = 1;
    keys("0 tap ENTER\n");
    frames(20);
    keys("0 hold RIGHT 11\n");
    frames(14);
    ASSERT_EQ(leaderTileX(), 9);
    keys("0 tap ENTER\n");
    frames(30);
    EXPECT_FALSE(ridingVehicle(g));
    EXPECT_FALSE(readTag(g, 9));
    EXPECT_EQ(lead().z, 0);
    EXPECT_EQ(g.map.motion[0].speed, 4);
    EXPECT_EQ(npcField(g, 0, npc::x), 180);  // the vehicle stays where it landed
}

TEST_F(World, AMapChangeWhileRidingLeavesTheVehicle) {
    begin(flyingGame());
    lead().dir = 1;
    keys("0 tap ENTER\n");
    frames(20);
    keys("0 hold RIGHT 12\n");
    frames(14);
    keys("0 hold DOWN 4\n");
    frames(8);
    EXPECT_EQ(g.currentMap, 1);
    EXPECT_FALSE(ridingVehicle(g));
    EXPECT_FALSE(readTag(g, 9));
    EXPECT_EQ(lead().z, 0);
    EXPECT_EQ(g.map.motion[0].speed, 4);
}

TEST_F(World, BoardingFromABadTileDoesNothingAtAll) {
    au::GameFile f = flyingGame();
    f.vehicles[0].boardFromTerrain = 1;  // only from A tiles
    begin(f);
    lead().dir = 1;
    keys("0 tap ENTER\n");
    frames(3);
    EXPECT_FALSE(ridingVehicle(g));
    EXPECT_EQ(lead().x, 40);
    EXPECT_FALSE(readTag(g, 9));
}

// Every tile of the map names formation set 0 (weight 30).
au::GameFile fieldGame(std::array<int, 20> formations) {
    au::GameFile f = test::defaultGame();
    f.general.startX = 1;
    f.general.startY = 1;
    au::GameMap m = au::defaultMap(40, 5);
    m.foes = au::TileLayer(40, 5, 1);
    f.maps.push_back(m);
    au::FormationSet set;
    set.weight = 30;
    set.formations = formations;
    f.formationSets = {set};
    return f;
}

TEST_F(World, TheCountdownRunsOutInTwoToSixWeightedSteps) {
    begin(fieldGame({}));
    writeFlagBit(&g.gen[GeneralData::suspendBits], 0, suspend::randomBattles, 1);
    const int start = g.battleCountdown;
    ASSERT_GE(start, 40);
    ASSERT_LE(start, 159);
    lead().dir = 1;
    int steps = 0;
    while (g.battleCountdown > 0 && steps < 10) {
        keys("0 hold RIGHT 1\n");
        frames(5);
        ++steps;
    }
    EXPECT_EQ(steps, (start + 29) / 30);
    // Suspended battles keep the countdown at 0; resumed, a set with only empty slots starts none.
    frames(3);
    EXPECT_EQ(g.battleCountdown, 0);
    writeFlagBit(&g.gen[GeneralData::suspendBits], 0, suspend::randomBattles, 0);
    frames(1);
    EXPECT_GE(g.battleCountdown, 40);
    EXPECT_EQ(g.afterBattle, 0);
}

TEST(Encounters, FormationsArePickedFromTheRememberedSlotOn) {
    auto game = std::make_unique<Game>();
    Game& g = *game;
    seedRandom(g.rng, 5);
    std::array<int, 20> one{};
    one[7] = 4;
    for (int n = 0; n < 20; ++n) EXPECT_EQ(pickFormation(g, one.data()), 3);
    EXPECT_EQ(g.map.encounter.formationSlot, 7);
    std::array<int, 20> none{};
    EXPECT_EQ(pickFormation(g, none.data()), -1);
    // With every slot used, the pick is the slot it lands on, and every slot comes up.
    std::array<int, 20> all{};
    for (int k = 0; k < 20; ++k) all[static_cast<std::size_t>(k)] = k + 1;
    std::array<int, 20> seen{};
    for (int n = 0; n < 400; ++n) {
        const int f = pickFormation(g, all.data());
        ASSERT_EQ(f, g.map.encounter.formationSlot);
        ++seen[static_cast<std::size_t>(f)];
    }
    for (int k = 0; k < 20; ++k) EXPECT_GT(seen[static_cast<std::size_t>(k)], 0) << k;
}

TEST(Encounters, SetsBeyondTheCacheWeighNothingAndFoeBytesOutsideReadZero) {
    auto game = std::make_unique<Game>();
    Game& g = *game;
    g.encounterWeights.fill(30);
    EXPECT_EQ(encounterWeight(g, 99), 30);
    EXPECT_EQ(encounterWeight(g, 100), 0);
    EXPECT_EQ(encounterWeight(g, -1), 0);
    EXPECT_EQ(foeMapByte(g, 0, 0), 0);  // no map
    g.map.tiles.assign(kMapLayerWords, 0);
    g.map.tiles[0] = 4;
    g.map.tiles[1] = 4;
    g.map.foeMap = {0xFD, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 7};  // a lump cut short after one byte
    EXPECT_EQ(foeMapByte(g, 0, 0), 7);
    EXPECT_EQ(foeMapByte(g, 1, 0), 0);
    EXPECT_EQ(foeMapByte(g, -1, 0), 0);
    EXPECT_EQ(foeMapByte(g, 0, 4), 0);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST_F(World, ADoorToAMapThatDoesNotExistShowsTheErrorScreensAndPlayGoesOn) {
    au::GameFile f = doorGame();
    f.maps[0].doorLinks.links = {{0, 0, 9, 0, 0}};
    begin(f);
    lead().dir = 1;
    std::string script = "0 hold RIGHT 6\n";
    for (int n = 10; n < 80; n += 3) script += std::to_string(n) + " tap SPACE\n";
    keys(script);
    frames(30);
    EXPECT_EQ(g.currentMap, 9);
    EXPECT_EQ(lead().x, 0);  // door 0 of a map without doors
    EXPECT_EQ(mapWidth(g), 0);  // freed for the change of maps: nothing to walk on, nothing read past
    keys("0 hold LEFT 10\n0 hold UP 10\n");
    frames(12);
    EXPECT_EQ(lead().x, 0);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST_F(World, AFlyingVehicleIsDrawnAtItsHeightOverItsShadow) {
    begin(flyingGame());
    const Page& shown = g.pf.video.pages[static_cast<std::size_t>(g.shownPage)];
    auto at = [&](const Page& p, int x, int y) { return p[static_cast<std::size_t>(y * kPageWidth + x)]; };
    const int sx = 60 - g.cameraX, sy = 40 - g.cameraY;  // the vehicle's tile on screen
    ASSERT_NE(at(shown, sx + 10, sy + 15), 0);  // the vehicle on the ground
    ASSERT_NE(at(shown, sx + 50, sy + 15), 0);  // the ground itself is not colour 0
    lead().dir = 1;
    keys("0 tap ENTER\n");
    frames(16);
    ASSERT_EQ(lead().z, 40);
    const Page& now = g.pf.video.pages[static_cast<std::size_t>(g.shownPage)];
    const int cx = 60 - g.cameraX, cy = 40 - g.cameraY;
    EXPECT_EQ(at(now, cx + 10, cy + 15), 0);  // the shadow on the ground
    EXPECT_EQ(at(now, cx + 6, cy + 13), 0);
    EXPECT_EQ(at(now, cx + 5, cy + 14), 0);
    EXPECT_NE(at(now, cx + 10, cy + 15 - 40), 0);  // the vehicle 40 pixels up
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// A harm tile on (3, 2), the party on (2, 2) facing right.
TEST_F(World, AHarmTileHurtsAndFlashesOneWholeFrame) {
    au::GameFile f = test::defaultGame();
    f.general.startX = 2;
    f.general.startY = 2;
    au::GameMap m = au::defaultMap(12, 10);
    m.pass.at(3, 2) = au::pass::harm;
    m.header.harmDamage = 5;
    m.header.harmFlash = 12;
    f.maps.push_back(m);
    begin(f);
    const int hp = g.party.slots[0].stats[stat::hp][stat::cur];
    lead().dir = 1;
    keys("0 hold RIGHT 2\n");
    std::vector<int> flashed;
    for (int n = 0; n < 8; ++n) {
        frames(1);
        const Page& shown = g.pf.video.pages[static_cast<std::size_t>(g.shownPage)];
        flashed.push_back(static_cast<int>(std::count(shown.begin(), shown.end(), 12)) == kPagePixels ? 1 : 0);
    }
    EXPECT_EQ(g.party.slots[0].stats[stat::hp][stat::cur], hp - 5);
    EXPECT_EQ(flashed, (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0}));  // the frame the step ends on the tile
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// Wanderers, chasers and pacers on a small map: the same seed and keys give the same frames.
TEST_F(World, TheSameSeedMovesTheNpcsTheSameWay) {
    au::GameFile f = test::defaultGame();
    f.general.startX = 6;
    f.general.startY = 5;
    au::GameMap m = au::defaultMap(16, 10);
    for (int d = 0; d < 3; ++d) {
        au::NpcDef n;
        n.moveType = d == 0 ? 1 : d == 1 ? 6 : 5;
        n.speed = 4;
        m.npcDefs.defs.push_back(n);
    }
    for (int i = 0; i < 12; ++i) m.npcs.npcs.push_back({1 + i, 1 + i % 3 * 3, 1 + i % 3, 2, 0});
    f.maps.push_back(m);
    std::vector<std::vector<std::uint8_t>> runs[2];
    for (auto& run : runs) {
        seedRandom(g.rng, 42);
        begin(f);
        keys("0 hold RIGHT 10\n20 hold UP 10\n");
        for (int n = 0; n < 40; ++n) {
            frames(1);
            const Page& shown = g.pf.video.pages[static_cast<std::size_t>(g.shownPage)];
            run.emplace_back(shown.begin(), shown.end());
        }
        finishCleanExit(g);
        hg.game->paths = Paths{};
    }
    for (std::size_t n = 0; n < runs[0].size(); ++n)
        if (runs[0][n] != runs[1][n]) {
            ADD_FAILURE() << "first differs at " << n;
            break;
        }
    EXPECT_FALSE(runs[0].front() == runs[0].back());  // and something moved
}

}  // namespace
}  // namespace qx
