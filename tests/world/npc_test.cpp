/*
 * Checks how NPCs move, how the leader activates them and which rules hide them, on small maps
 * built by the walking fixture. A test makes the map, sets definitions with def(), puts NPCs on
 * tiles with place() and then runs movement, input or hero steps a frame at a time. Tiles are 20
 * pixels wide and directions run 0 up, 1 right, 2 down, 3 left, so a step at speed 4 takes five
 * frames. A definition's one-time tag, 1000 plus its id, serves as the record that an NPC was
 * used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "dialogue/tags.h"
#include "world/map_view.h"
#include "world/npcs.h"
#include "world/party.h"
#include "world/passability.h"
#include "world/walk_fixture.h"

namespace qx {
namespace {

using Npcs = testing::WalkFixture;

// Type 5 has no name here, but the crowd test covers it through 1 + d.
constexpr int kWander = 1, kPace = 2, kRightTurns = 3, kLeftTurns = 4, kChase = 6, kAvoid = 7;

// Frames of NPC movement.
void frames(Game& g, int n) {
    for (int i = 0; i < n; ++i) moveNpcs(g);
}

TEST_F(Npcs, TwoWalkingTowardsOneTileTheFirstKeepsItsStep) {
    map(12, 12, 0, 11);
    def(0, {{npcdef::moveType, kPace}, {npcdef::speed, 4}});
    place(0, 0, 4, 5, 1);  // facing right, towards (5, 5)
    place(1, 0, 6, 5, 3);  // facing left, towards (5, 5)
    frames(g, 1);
    // NPC 0 has moved its first 4 pixels from 80. Tile (5, 5) is then taken as its destination,
    // although it is not there yet, so NPC 1 stays at 6 * 20 = 120.
    EXPECT_EQ(nx(0), 84);
    EXPECT_EQ(nx(1), 120);
    EXPECT_EQ(npcField(g, 1, npc::dir), 1);  // pacing: turned around
}

TEST_F(Npcs, ARefusedStepTurnsByMovementType) {
    struct Case {
        int moveType, wantDir;
    } cases[] = {{kPace, 2}, {kRightTurns, 1}, {kLeftTurns, 3}, {kWander, 0}};
    for (const Case& c : cases) {
        map(12, 12, 0, 11);
        seedRandom(g.rng, 3);
        def(0, {{npcdef::moveType, c.moveType}, {npcdef::speed, 4}});
        place(0, 0, 5, 5, 0);
        // The wall is on the north side of the NPC's own tile, the side it tries to leave by.
        pass(5, 5, passbit::north);
        // Starts the step directly, since a wanderer left to itself would try one only on some
        // frames.
        startNpcStepIn(g, 0, 0);
        frames(g, 1);
        EXPECT_EQ(ny(0), 100) << c.moveType;
        // A wanderer's new direction is random, so only its position is checked.
        if (c.moveType != kWander) {
            EXPECT_EQ(npcField(g, 0, npc::dir), c.wantDir) << c.moveType;
        }
    }
}

TEST_F(Npcs, ALeftTurnerCirclesAPillarCounterClockwise) {
    map(12, 12, 0, 11);
    def(0, {{npcdef::moveType, kLeftTurns}, {npcdef::speed, 4}});
    place(0, 0, 5, 6, 0);  // below the pillar at (5, 5), facing it
    pass(5, 5, passbit::north | passbit::east | passbit::south | passbit::west);
    frames(g, 1);  // refused: turns left
    EXPECT_EQ(npcField(g, 0, npc::dir), 3);
    // Five frames of 4 pixels are one whole tile to the left, from x 100 to 80.
    frames(g, 5);
    EXPECT_EQ(nx(0), 80);
    EXPECT_EQ(ny(0), 120);
}

TEST_F(Npcs, ChaseClosesInAndAvoidBacksAway) {
    for (int type : {kChase, kAvoid}) {
        // Several seeds, because the NPC's choice of axis may vary while the distance must not. It
        // starts at 160 + 160 = 320 pixels from the leader, and one tile makes that 300 or 340.
        for (int seed = 1; seed <= 6; ++seed) {
            map(20, 20, 2, 2);
            seedRandom(g.rng, static_cast<std::uint64_t>(seed));
            def(0, {{npcdef::moveType, type}, {npcdef::speed, 4}});
            place(0, 0, 10, 10);
            frames(g, 5);
            const int dist = std::abs(nx(0) - 40) + std::abs(ny(0) - 40);
            EXPECT_EQ(dist, type == kChase ? 300 : 340) << "type " << type << " seed " << seed;
        }
    }
}

TEST_F(Npcs, WanderersStartLessOftenNextToTheLeader) {
    auto starts = [&](int npcX) {
        int n = 0;
        map(20, 20, 5, 5);
        seedRandom(g.rng, 9);
        def(0, {{npcdef::moveType, kWander}, {npcdef::speed, 4}});
        // Each trial puts the NPC back and clears its step, so the 2000 trials are separate
        // chances to start. The bounds below allow 3 to 7.5 percent next to the leader and 21 to
        // 29 percent far from him.
        for (int t = 0; t < 2000; ++t) {
            place(0, 0, npcX, 5);
            setNpcField(g, 0, npc::xStep, 0);
            setNpcField(g, 0, npc::yStep, 0);
            moveNpcs(g);
            // A start counts whether it shows as a step under way or as a changed position.
            n += npcMoving(g, 0) || nx(0) != npcX * 20 || ny(0) != 100;
        }
        return n;
    };
    const int near = starts(6), far = starts(12);
    EXPECT_GT(near, 60);
    EXPECT_LT(near, 150);
    EXPECT_GT(far, 420);
    EXPECT_LT(far, 580);
}

TEST_F(Npcs, NpcsStopForTheLeaderAndTheSpeakerAndFrozenOnesStandStill) {
    map(12, 12, 5, 5);
    def(0, {{npcdef::moveType, kPace}, {npcdef::speed, 4}});
    place(0, 0, 5, 3, 2);  // pacing down towards the leader
    int lowest = 0;
    for (int n = 0; n < 12; ++n) {
        moveNpcs(g);
        // y grows downwards, so the largest value is the nearest the NPC came to the leader at y
        // 100.
        lowest = std::max(lowest, ny(0));
    }
    EXPECT_EQ(lowest, 80);  // never into the leader's tile; it waits, then turns back
    EXPECT_EQ(npcField(g, 0, npc::dir), 0);

    place(1, 0, 8, 8, 1);
    g.box.speaker = 1;
    frames(g, 3);
    EXPECT_EQ(nx(1), 160);
    // The speaker is cleared first, so that in the next frames only the suspend bit can hold NPC
    // 1.
    g.box.speaker = -1;
    writeFlagBit(&g.gen[GeneralData::suspendBits], 0, suspend::npcs, 1);
    frames(g, 3);
    EXPECT_EQ(nx(1), 160);
}

TEST_F(Npcs, NpcsNeverLeaveTheMapEvenInWrapMode) {
    // The last argument is the edge mode, here 1 for wrapping: leaving on the left would otherwise
    // lead to the right edge.
    map(6, 6, 5, 5, 1);
    def(0, {{npcdef::moveType, kPace}, {npcdef::speed, 4}});
    place(0, 0, 0, 2, 3);
    frames(g, 1);
    EXPECT_EQ(nx(0), 0);
    EXPECT_EQ(npcField(g, 0, npc::xStep), 0);
    EXPECT_EQ(npcField(g, 0, npc::dir), 1);  // cropped, and turned as a pacer turns at a wall
}

TEST_F(Npcs, TheUseKeyReachesOneTileAheadWithinFifteenPixels) {
    // The distance is measured from the spot one tile ahead, (100, 120), on each axis. (-15, 35)
    // is 15 away on both and still counts; (16, 20) is 16 off sideways, and (0, 40) is 20 too far
    // down.
    struct Case {
        int dx, dy;
        bool used;
    } cases[] = {{0, 20, true}, {15, 20, true}, {-15, 35, true}, {16, 20, false}, {0, 40, false}, {20, 0, false}};
    for (const Case& c : cases) {
        map(12, 12, 5, 5);  // facing down
        def(0, {{npcdef::textBox, 3}, {npcdef::oneTimeId, 7}});
        place(0, 0, 0, 0);
        setNpcField(g, 0, npc::x, 100 + c.dx);
        setNpcField(g, 0, npc::y, 100 + c.dy);
        setTag(g, 1007, false);
        control(ctl::Use);
        walkingInput(g);
        EXPECT_EQ(readTag(g, 1007), c.used) << c.dx << "," << c.dy;
        EXPECT_EQ(g.box.speaker, c.used ? 0 : -1);
        if (c.used) {
            EXPECT_EQ(npcField(g, 0, npc::dir), 0);  // turned to face the leader
        }
    }
}

TEST_F(Npcs, FacingKeepLeavesTheDirectionAndRemembersNothing) {
    map(12, 12, 5, 5);
    def(0, {{npcdef::textBox, 3}, {npcdef::facing, 2}});
    place(0, 0, 5, 6, 3);
    // 9 is no direction, so any write to the field would show.
    g.box.speakerFormerDir = 9;
    useNpc(g, npcUseKey);
    EXPECT_EQ(npcField(g, 0, npc::dir), 3);
    EXPECT_EQ(g.box.speakerFormerDir, 9);
    def(0, {{npcdef::facing, 1}});
    useNpc(g, npcUseKey);
    EXPECT_EQ(g.box.speakerFormerDir, 3);
    EXPECT_EQ(npcField(g, 0, npc::dir), 0);
}

// The table's last column is read without clearing the tag after the walk, so a touch NPC still
// shows as used there. A step-on NPC is set off only once the leader has finished the step onto
// its tile.
TEST_F(Npcs, TouchStepOnAndUseActivateAtTheirOwnMoments) {
    constexpr int kUse = 0, kTouch = 1, kStepOn = 2;
    struct Case {
        int activation;
        bool usedByKey, usedByWalkingInto, leaderBlocked, usedAfterStep;
    } cases[] = {
        {kUse, true, false, true, false},
        {kTouch, true, true, true, true},
        {kStepOn, false, false, false, true},
    };
    for (const Case& c : cases) {
        map(12, 12, 5, 5);
        def(0, {{npcdef::textBox, 3}, {npcdef::oneTimeId, 1}, {npcdef::activation, c.activation}});
        place(0, 0, 5, 6);
        setTag(g, 1001, false);
        control(ctl::Use);
        walkingInput(g);
        EXPECT_EQ(readTag(g, 1001), c.usedByKey) << c.activation;
        // Cleared so that the walk below is judged apart from the key press.
        setTag(g, 1001, false);

        startHeroStep(g, 0, 2, 1);
        heroStep(g);
        EXPECT_EQ(readTag(g, 1001), c.usedByWalkingInto) << c.activation;
        // A refused step leaves no vertical movement. Only the step-on NPC lets the leader
        // through, as he could not reach its tile otherwise.
        EXPECT_EQ(g.map.motion[0].yStep == 0, c.leaderBlocked) << c.activation;
        for (int n = 0; n < 5; ++n) heroStep(g);
        EXPECT_EQ(readTag(g, 1001), c.usedAfterStep) << c.activation;
    }
}

TEST_F(Npcs, HiddenByTagsAndOneTimeMarks) {
    map(12, 12, 5, 5);
    // A positive tag must be on for the NPC to appear and a negative one off. Tag 20 is off and
    // tag 21 on, so both conditions fail; the third NPC is hidden by its one-time tag 1004.
    def(0, {{npcdef::appearTag1, 20}});
    def(1, {{npcdef::appearTag2, -21}});
    def(2, {{npcdef::oneTimeId, 4}});
    place(0, 0, 1, 1);
    place(1, 1, 2, 1);
    place(2, 2, 3, 1);
    setTag(g, 21, true);
    setTag(g, 1004, true);
    applyNpcVisibility(g);
    EXPECT_EQ(npcField(g, 0, npc::def), 0);
    EXPECT_EQ(npcField(g, 1, npc::def), 0);
    EXPECT_EQ(npcField(g, 2, npc::def), 0);
}

TEST_F(Npcs, DefinitionsBeyondTheTableReadAsZeros) {
    map(12, 12, 5, 5);
    place(0, 0, 5, 6);
    // Movement, visibility, blocking and drawing all look up a definition, so each is run below
    // with a number that must not be used as an index unchecked.
    setNpcField(g, 0, npc::def, 30000);  // a definition far past the 100 of the table
    setNpcField(g, 1, npc::def, 37);      // placeable and usable, but never drawn
    setNpcField(g, 1, npc::x, 60);
    frames(g, 3);
    applyNpcVisibility(g);
    startHeroStep(g, 0, 2, 1);
    heroStep(g);
    EXPECT_EQ(g.map.motion[0].yStep, 0);  // it still blocks
    drawMapView(g, 1);
    EXPECT_EQ(npcField(g, 0, npc::def), 30000);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

using Crowd = testing::WalkFixture;

// 150 walkers of every movement type on a 20 x 12 map, on distinct tiles: as no step may start
// towards a tile another NPC is heading for, no two of them ever head for the same tile.
TEST_F(Crowd, NoTwoNpcsEverHeadForTheSameTile) {
    map(20, 12, 19, 11);
    seedRandom(g.rng, 4);
    // Speeds 10 and 4 cross a tile in two and five frames, so steps begin and end at different
    // times.
    for (int d = 0; d < 7; ++d) def(d, {{npcdef::moveType, 1 + d}, {npcdef::speed, d % 2 ? 4 : 10}});
    // Columns 0 to 18 and rows 0 to 7 give distinct tiles and keep clear of the leader at (19,
    // 11).
    for (int i = 0; i < 150; ++i) place(i, i % 7, i % 19, i / 19);
    for (int frame = 0; frame < 200; ++frame) {
        moveNpcs(g);
        // Built anew each frame; insert() reports false when another NPC already has that
        // destination.
        std::set<std::pair<int, int>> heading;
        for (int i = 0; i < 150; ++i) {
            const TilePos t = npcDestinationTile(g, i);
            ASSERT_TRUE(heading.insert({t.x, t.y}).second) << "frame " << frame << " NPC " << i;
        }
    }
}

TEST_F(Crowd, AnNpcPutInTheWayBetweenFramesIsSeen) {
    map(12, 12, 11, 11);
    def(0, {{npcdef::moveType, kPace}, {npcdef::speed, 4}});
    def(1, {});
    place(0, 0, 2, 5, 1);
    place(1, 1, 9, 9);
    frames(g, 5);  // one tile to the right
    // The NPC must stand exactly on a tile here, so that the next frame begins a new step and
    // checks the way again.
    ASSERT_EQ(nx(0), 60);
    // Written straight into the field, past moveNpcs, so a record of occupied tiles kept from the
    // last frame would be out of date.
    setNpcField(g, 1, npc::x, 80);  // as a script would place it, on the next tile
    setNpcField(g, 1, npc::y, 100);
    frames(g, 1);
    EXPECT_EQ(nx(0), 60);
    EXPECT_EQ(npcField(g, 0, npc::dir), 3);  // refused, and turned around
}

}  // namespace
}  // namespace qx
