#include <gtest/gtest.h>

#include "world/encounters.h"
#include "world/map_view.h"
#include "world/party.h"
#include "world/passability.h"
#include "world/vehicles.h"
#include "world/walk_fixture.h"

namespace qx {
namespace {

using PartyWalk = testing::WalkFixture;

// Frames of the hero step until the leader stands still (at most `limit`).
int walk(Game& g, int limit = 40) {
    int n = 0;
    // The body runs before the test, so a step that is refused at once still counts as one frame.
    do {
        heroStep(g);
        ++n;
    } while (heroIsMoving(g, 0) && n < limit);
    return n;
}

TEST_F(PartyWalk, ArrowsStartOneStepAndTheFirstOfTwoHeldWins) {
    struct Case {
        std::vector<int> held;
        int xStep, yStep, dir;
    } cases[] = {
        {{ctl::Up}, 0, 20, 0},        {{ctl::Down}, 0, -20, 2},          {{ctl::Left}, 20, 0, 3},
        {{ctl::Right}, -20, 0, 1},    {{ctl::Up, ctl::Left}, 0, 20, 0},  {{ctl::Right, ctl::Down}, 0, -20, 2},
        {{ctl::Left, ctl::Right}, 20, 0, 3},
    };
    // With two keys held the order of the checks decides, not the order of pressing: Right and
    // Down give Down, Left and Right give Left.
    for (const Case& c : cases) {
        map(10, 10, 5, 5);
        g.pf.input.controls.fill(0);
        for (int k : c.held) g.pf.input.controls[static_cast<std::size_t>(k)] = 1;
        walkingInput(g);
        // A step holds the pixels still to go with the sign reversed: moving right raises x, yet
        // xStep starts at -20.
        EXPECT_EQ(g.map.motion[0].xStep, c.xStep);
        EXPECT_EQ(g.map.motion[0].yStep, c.yStep);
        EXPECT_EQ(lead().dir, c.dir);
    }
}

TEST_F(PartyWalk, AStepTakesFiveFramesAndTheCaterpillarFollows) {
    map(10, 10, 5, 5);
    hero(1, 30);
    startHeroStep(g, 0, 1, 1);
    // 20 pixels at the fixture's speed of 4 take 5 frames.
    EXPECT_EQ(walk(g), 5);
    EXPECT_EQ(lead().x, 120);
    // The trail moves on one entry per walking frame, so five entries back is one tile back, and
    // entry 10 is two.
    EXPECT_EQ(g.map.trail[5].x, 100);  // hero 1 is one tile behind
    EXPECT_EQ(g.map.motion[0].frame, 1);  // five walk frames: 0 -> 1 -> 2 -> 3 -> 0 -> 1
    startHeroStep(g, 0, 2, 1);
    walk(g);
    EXPECT_EQ(g.map.trail[5].x, 120);
    EXPECT_EQ(g.map.trail[5].y, 100);
    EXPECT_EQ(g.map.trail[10].x, 100);
}

TEST_F(PartyWalk, AWallOnEitherSideOfTheEdgeBlocks) {
    struct Case {
        int dir, curBits, nextBits;
        bool blocked;
    } cases[] = {
        {0, passbit::north, 0, true},  {0, 0, passbit::south, true}, {0, passbit::south, passbit::north, false},
        {1, passbit::east, 0, true},   {1, 0, passbit::west, true},  {1, passbit::west, passbit::east, false},
        {2, passbit::south, 0, true},  {2, 0, passbit::north, true}, {3, passbit::west, 0, true},
        {3, 0, passbit::east, true},   {3, passbit::vehicleA | passbit::harm, 0, false},
    };
    static constexpr int kNext[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const Case& c : cases) {
        map(10, 10, 5, 5);
        // Walking up from (5, 5) is stopped by a north wall on that tile or a south wall on (5,
        // 4). Walls on the far sides of the two tiles do not matter.
        pass(5, 5, c.curBits);
        pass(5 + kNext[c.dir][0], 5 + kNext[c.dir][1], c.nextBits);
        startHeroStep(g, 0, c.dir, 1);
        walk(g);
        const bool stayed = lead().x == 100 && lead().y == 100;
        EXPECT_EQ(stayed, c.blocked) << "dir " << c.dir << " bits " << c.curBits << "/" << c.nextBits;
        EXPECT_EQ(lead().dir, c.dir);  // a refused step still turns the leader
    }
}

TEST_F(PartyWalk, WalkThroughWallsIgnoresWallsAndNpcs) {
    map(10, 10, 5, 5);
    pass(5, 5, passbit::north);
    def(0, {{npcdef::textBox, 1}});
    place(0, 0, 5, 3);
    g.walkThroughWalls = 1;
    // Two tiles up from y = 100 is 60, the very tile the NPC stands on.
    startHeroStep(g, 0, 0, 2);
    walk(g);
    EXPECT_EQ(lead().y, 60);
}

TEST_F(PartyWalk, CropModeStopsAtTheEdgeAndWrapModeCarriesOver) {
    map(10, 8, 0, 3, 0);
    startHeroStep(g, 0, 3, 1);
    walk(g);
    EXPECT_EQ(lead().x, 0);
    EXPECT_EQ(g.map.motion[0].xStep, 0);

    map(10, 8, 0, 3, 1);
    startHeroStep(g, 0, 3, 1);
    walk(g);
    // One tile left of x = 0 is -20, and adding the map width of 200 pixels gives 180.
    EXPECT_EQ(lead().x, 180);
    startHeroStep(g, 0, 0, 4);  // up over the top edge, back in at the bottom
    walk(g);
    // Four tiles up from y = 60 is -20, which becomes 140 on a map 160 pixels high.
    EXPECT_EQ(lead().y, 140);

    // The walls of the far column are consulted when a step over the edge starts.
    map(10, 8, 0, 3, 1);
    pass(9, 3, passbit::east);
    startHeroStep(g, 0, 3, 1);
    walk(g);
    EXPECT_EQ(lead().x, 0);
}

TEST_F(PartyWalk, PushTypesMoveAnNpcOnlyTheirWays) {
    // The leader stands below, left of, above and right of the crate and walks into it.
    struct From {
        int dir, x, y;
    } froms[] = {{0, 5, 6}, {1, 4, 5}, {2, 5, 4}, {3, 6, 5}};
    // Rows are push types and columns the leader's direction (up, right, down, left): type 2 lets
    // the crate go up and down, type 3 right and left.
    const bool allowed[8][4] = {
        {false, false, false, false}, {true, true, true, true},     {true, false, true, false},
        {false, true, false, true},   {true, false, false, false},  {false, true, false, false},
        {false, false, true, false},  {false, false, false, true},
    };
    for (int type = 0; type < 8; ++type) {
        for (const From& f : froms) {
            map(12, 12, f.x, f.y);
            // map() leaves NPC data alone, so the definition and the place are written again to
            // bring the crate back to (100, 100) for each case.
            def(0, {{npcdef::pushType, type}, {npcdef::speed, 4}, {npcdef::textBox, 1}});
            place(0, 0, 5, 5);
            startHeroStep(g, 0, f.dir, 1);
            heroStep(g);
            // At speed 4 a push of one tile takes 5 frames, so 6 are enough to show it.
            for (int n = 0; n < 6; ++n) moveNpcs(g);
            const bool moved = nx(0) != 100 || ny(0) != 100;
            EXPECT_EQ(moved, allowed[type][f.dir]) << "type " << type << " dir " << f.dir;
            EXPECT_EQ(lead().x, f.x * 20);  // the push itself never moves the leader
            EXPECT_EQ(lead().y, f.y * 20);
        }
    }
}

// A follower that walks on its own (the caterpillar suspended, a script stepping it) pushes the way it
// walks, the direction of its own trail entry, whatever the entries between the heroes face.
TEST_F(PartyWalk, AFollowerPushesTheWayItWalks) {
    map(12, 12, 2, 2);
    hero(1, 30);
    writeFlagBit(&g.gen[GeneralData::suspendBits], 0, suspend::caterpillar, 1);
    g.map.trail[1].dir = 0;  // up: a point of the trail left behind
    g.map.trail[5] = {100, 100, 0, 1};
    def(0, {{npcdef::pushType, 1}, {npcdef::speed, 4}, {npcdef::textBox, 1}});
    place(0, 0, 6, 5);
    startHeroStep(g, 1, 1, 1);
    heroStep(g);
    for (int n = 0; n < 6; ++n) moveNpcs(g);
    EXPECT_EQ(nx(0), 140);  // one tile to the right
    EXPECT_EQ(ny(0), 100);
    EXPECT_EQ(g.map.trail[5].x, 100);  // the push stopped the follower
}

TEST_F(PartyWalk, HarmTilesHurtEveryHeroThatEndsTheLeadersStepOnOne) {
    map(10, 10, 2, 5);
    hero(1, 30);
    g.map.info[MapInfo::harmDamage] = 7;
    g.map.info[MapInfo::harmFlash] = 4;
    // The whole row does harm because the follower is still on (2, 5) when the leader reaches (3,
    // 5). Both go from 30 to 30 - 7 = 23.
    for (int x = 0; x < 10; ++x) pass(x, 5, passbit::harm);
    startHeroStep(g, 0, 1, 1);
    walk(g);
    EXPECT_EQ(g.party.slots[0].stats[stat::hp][stat::cur], 23);
    EXPECT_EQ(g.party.slots[1].stats[stat::hp][stat::cur], 23);  // the follower stands on the row too
    drawMapView(g, 1);  // the flash covers the next frame drawn, once
    EXPECT_EQ(g.pf.video.pages[1][0], 4);
    EXPECT_EQ(g.pf.video.pages[1][319 + 199 * 320], 4);
    g.pf.video.pages[1].fill(0);
    drawMapView(g, 1);
    EXPECT_NE(g.pf.video.pages[1][0], 4);
    EXPECT_EQ(g.partyWiped, 0);

    // With the caterpillar suspended only a hero finishing its own step is hurt.
    writeFlagBit(&g.gen[GeneralData::suspendBits], 0, suspend::caterpillar, 1);
    startHeroStep(g, 0, 1, 1);
    walk(g);
    // The leader loses another 7, from 23 to 16, while the follower keeps 23.
    EXPECT_EQ(g.party.slots[0].stats[stat::hp][stat::cur], 16);
    EXPECT_EQ(g.party.slots[1].stats[stat::hp][stat::cur], 23);
}

// While a backdrop is shown instead of the map the flash still covers the frame drawn next, and
// is not kept for a later frame of the map.
TEST_F(PartyWalk, AHarmFlashShowsOverABackdropAtOnce) {
    map(10, 10, 2, 5);
    g.map.info[MapInfo::harmFlash] = 4;
    pass(3, 5, passbit::harm);
    g.gen[GeneralData::shownBackdrop] = 1;
    g.pf.video.pages[3].fill(9);
    startHeroStep(g, 0, 1, 1);
    walk(g);
    const Page& page = g.pf.video.pages[1];
    drawMapView(g, 1);
    EXPECT_EQ(std::count(page.begin(), page.end(), 4), kPagePixels);
    drawMapView(g, 1);
    EXPECT_EQ(std::count(page.begin(), page.end(), 9), kPagePixels);
    g.gen[GeneralData::shownBackdrop] = 0;
    drawMapView(g, 1);
    EXPECT_EQ(page[0], 9);  // the map's tiles (taken from page 3), no flash
}

TEST_F(PartyWalk, HarmToZeroWipesThePartyOutsideBattle) {
    map(10, 10, 2, 5);
    g.party.slots[0].stats[stat::hp][stat::cur] = 5;
    g.map.info[MapInfo::harmDamage] = 9;
    pass(3, 5, passbit::harm);
    startHeroStep(g, 0, 1, 1);
    walk(g);
    // 5 - 9 would be negative; hit points stop at 0.
    EXPECT_EQ(g.party.slots[0].stats[stat::hp][stat::cur], 0);
    EXPECT_EQ(g.partyWiped, 1);
}

TEST_F(PartyWalk, LongerStepsPassTheTestsAgainAtEveryTile) {
    map(10, 10, 1, 1);
    pass(3, 1, passbit::east);
    startHeroStep(g, 0, 1, 5);
    walk(g, 100);
    // Five tiles from x = 20 would end at 120, but the east wall of tile 3 ends the walk at 60.
    EXPECT_EQ(lead().x, 60);
}

TEST_F(PartyWalk, NegativeCoordinatesFallInTheTileLeftOfTheMap) {
    // Plain integer division would round -1 / 20 to 0 and put the pixel inside the map, so tileOf
    // has to round down.
    EXPECT_EQ(tileOf(-1), -1);
    EXPECT_EQ(tileOf(-20), -1);
    EXPECT_EQ(tileOf(-21), -2);
    EXPECT_EQ(tileOf(19), 0);
}

}  // namespace
}  // namespace qx
