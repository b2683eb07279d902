#include <gtest/gtest.h>

#include "world/party.h"
#include "world/passability.h"
#include "world/vehicles.h"
#include "world/walk_fixture.h"

namespace qx {
namespace {

struct Riding : testing::WalkFixture {
    // On the ground at (5, 5) facing right, riding instance 0 with these flags; board action script
    // 7 (result -7), leave action text box 4 (result 5).
    void ride(int flags) {
        map(12, 12, 5, 5);
        lead().dir = 1;
        def(0, {});
        place(0, 0, 5, 5);
        auto& v = g.map.vehicle;
        v.fill(0);
        v[veh::riding] = -1;
        v[veh::flags] = static_cast<Word>(flags);
        v[veh::speed] = 3;
        v[veh::walkSpeed] = 4;
        v[veh::boardAction] = -7;
        v[veh::leaveAction] = 4;
        g.map.motion[0].speed = 10;
    }
    int frame() { return rideVehicle(g); }
};

TEST(VehicleTerrain, TheNineTestsOnBitsAAndB) {
    const int none = 0, a = passbit::vehicleA, b = passbit::vehicleB, ab = a | b;
    struct Case {
        int type;
        bool onNone, onA, onB, onAB;
    } cases[] = {
        {1, false, true, false, true}, {2, false, false, true, true}, {3, false, false, false, true},
        {4, false, true, true, true},  {5, true, false, true, false}, {6, true, true, false, false},
        {7, true, false, false, false}, {8, true, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vehicleTerrainTest(c.type, none, false), c.onNone) << c.type;
        EXPECT_EQ(vehicleTerrainTest(c.type, a, false), c.onA) << c.type;
        EXPECT_EQ(vehicleTerrainTest(c.type, b, false), c.onB) << c.type;
        EXPECT_EQ(vehicleTerrainTest(c.type, ab, false), c.onAB) << c.type;
    }
    for (int type : {0, 9, -1}) {
        EXPECT_TRUE(vehicleTerrainTest(type, ab, true));
        EXPECT_FALSE(vehicleTerrainTest(type, none, false));
    }
}

TEST_F(Riding, DismountAheadAloneLandsHereThenStepsForward) {
    ride(1 << veh::dismountAhead);
    leaveVehicle(g);
    // The dismount point is the vehicle's own tile: the walk there ends at once, with the boarding
    // action (script 7); the frame after, the leave action (text box 4) and the step ahead.
    EXPECT_EQ(frame(), -7);
    EXPECT_TRUE(ridingVehicle(g));
    EXPECT_EQ(frame(), 5);
    EXPECT_FALSE(ridingVehicle(g));
    EXPECT_EQ(g.map.motion[0].xStep, -20);  // the extra step to the right
    EXPECT_EQ(g.map.motion[0].speed, 4);
}

TEST_F(Riding, DismountAheadWithTheCheckWalksToTheTileAheadFirst) {
    ride((1 << veh::dismountAhead) | (1 << veh::checkAhead));
    leaveVehicle(g);
    std::vector<int> results;
    for (int n = 0; n < 6 && ridingVehicle(g); ++n) {
        results.push_back(frame());
        heroStep(g);
    }
    // The walk, the boarding action at its end, then the leave action the frame after.
    EXPECT_EQ(results, (std::vector<int>{0, -7, 5}));
    EXPECT_FALSE(ridingVehicle(g));
    EXPECT_EQ(lead().x, 120);
    EXPECT_EQ(g.map.motion[0].xStep, 0);  // no extra step
}

TEST_F(Riding, TheKeysTakeTheirActionsOnlyBetweenSteps) {
    ride(0);
    g.map.vehicle[veh::useAction] = -1;
    g.map.vehicle[veh::cancelAction] = 12;
    control(ctl::Use);
    EXPECT_EQ(frame(), 1);  // the party menu
    control(ctl::Cancel);
    EXPECT_EQ(frame(), -12);  // script 12
    g.map.motion[0].xStep = 10;
    EXPECT_EQ(frame(), 0);
    g.map.motion[0].xStep = 0;
    writeFlagBit(&g.gen[GeneralData::suspendBits], 0, suspend::player, 1);
    EXPECT_EQ(frame(), 0);
}

// Use and cancel in one frame: both take their actions, even when the first starts a dismount.
TEST_F(Riding, UseAndCancelInOneFrameBothAct) {
    struct Case {
        int use, cancel;
        int result;
        bool dismounting;
    } cases[] = {
        {0, 12, -12, true},  // dismount, then script 12
        {0, -1, 1, true},    // dismount, then the party menu
        {-1, 12, -12, false},  // of two results the cancel key's stands
        {-2, 0, 0, true},
    };
    for (const Case& c : cases) {
        ride(0);
        g.map.vehicle[veh::useAction] = static_cast<Word>(c.use);
        g.map.vehicle[veh::cancelAction] = static_cast<Word>(c.cancel);
        g.pf.input.controls.fill(0);
        g.pf.input.controls[ctl::Use] = g.pf.input.controls[ctl::Cancel] = 2;
        EXPECT_EQ(frame(), c.result) << c.use << " " << c.cancel;
        EXPECT_EQ(g.map.vehicle[veh::transition] != 0, c.dismounting) << c.use << " " << c.cancel;
    }
}

TEST_F(Riding, AForcedDismountEndsTheRideAtOnce) {
    ride(1 << veh::dismountAhead);
    g.map.vehicle[veh::ridingTag] = 0;
    g.map.trail[3] = {1, 2, 3, 0};
    forcedDismount(g);
    EXPECT_FALSE(ridingVehicle(g));
    EXPECT_EQ(g.map.motion[0].xStep, -20);
    EXPECT_EQ(g.map.motion[0].speed, 4);
    EXPECT_EQ(g.map.trail[3].x, lead().x);
    EXPECT_GE(g.battleCountdown, 40);
}

TEST_F(Riding, AVehicleNumberPastTheLumpReadsAsZeros) {
    ride(0);
    g.map.vehicle.fill(0);
    g.paths.lumpBase = "/nonexistent/qx";
    boardVehicle(g, 30000, 0);
    EXPECT_TRUE(ridingVehicle(g));  // board-from 0: anywhere
    EXPECT_EQ(g.map.vehicle[veh::speed], 0);
    EXPECT_EQ(g.map.vehicle[veh::walkSpeed], 10);
}

}  // namespace
}  // namespace qx
