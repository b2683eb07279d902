// The live key table, snapshots and waiting for a key.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace qx {
namespace {

using test::HeadlessPlatform;

constexpr int kA = 30, kB = 48;

TEST(RuntimeKeys, SnapshotStatesOverSeveralFrames) {
    HeadlessPlatform h;
    Platform& pf = h.pf;
    // Pressed and released between snapshots: 2, then 0.
    keyboardHandler(pf, kA, true);
    keyboardHandler(pf, kA, false);
    // Held over three snapshots: 3, 1, 1.
    keyboardHandler(pf, kB, true);
    takeKeySnapshot(pf);
    EXPECT_EQ(keyState(pf, kA), 2);
    EXPECT_EQ(keyState(pf, kB), 3);
    takeKeySnapshot(pf);
    EXPECT_EQ(keyState(pf, kA), 0);
    EXPECT_EQ(keyState(pf, kB), 1);
    // An auto-repeated press shows as a new press again.
    keyboardHandler(pf, kB, true);
    takeKeySnapshot(pf);
    EXPECT_EQ(keyState(pf, kB), 3);
    takeKeySnapshot(pf);
    EXPECT_EQ(keyState(pf, kB), 1);
    // Released: the held bit goes.
    keyboardHandler(pf, kB, false);
    takeKeySnapshot(pf);
    EXPECT_EQ(keyState(pf, kB), 0);
}

TEST(RuntimeKeys, SecondSnapshotWithoutActivityHasNoPressBits) {
    HeadlessPlatform h;
    for (int code = 1; code < 128; code += 7) h.pf.input.live[static_cast<std::size_t>(code)] = 3;
    takeKeySnapshot(h.pf);
    takeKeySnapshot(h.pf);
    for (int code = 1; code < 128; ++code) EXPECT_LE(keyState(h.pf, code), 1) << code;
}

TEST(RuntimeKeys, HandlerRemembersTheLastPressAndIgnoresBadCodes) {
    HeadlessPlatform h;
    keyboardHandler(h.pf, kA, true);
    keyboardHandler(h.pf, kB, true);
    keyboardHandler(h.pf, kA, false);
    EXPECT_EQ(h.pf.input.live[0], kB);
    keyboardHandler(h.pf, 500, true);
    keyboardHandler(h.pf, -3, false);
    EXPECT_EQ(h.pf.input.live[0], kB);
    EXPECT_EQ(keyState(h.pf, 200), 0);
    EXPECT_EQ(keyState(h.pf, -1), 0);
}

TEST(RuntimeKeys, WaitForKeyPressReturnsAKeyPressedWhileWaitingAndForgetsHeldKeys) {
    HeadlessPlatform h;
    // Enter is held before the wait, and pressed again (a further press) during it. Frames last
    // 80 timer units, so frame 3 starts 3 x 78 ms into the wait.
    ASSERT_TRUE(h.start(RunOptions{}, "0 down ENTER\n0 down SPACE\n3 down ENTER\n"));
    takeKeySnapshot(h.pf);
    ASSERT_EQ(keyState(h.pf, scan::Enter), 3);
    const std::uint64_t t0 = h.pf.backend->nowMicros();
    EXPECT_EQ(waitForKeyPress(h.pf), scan::Enter);
    EXPECT_EQ(h.pf.timer.frame, 3);
    EXPECT_GE(h.pf.backend->nowMicros() - t0, 3 * kFrameUnits * kTimerUnitMicros);
    // The snapshot is untouched, the live keys are forgotten.
    EXPECT_EQ(keyState(h.pf, scan::Enter), 3);
    EXPECT_EQ(h.pf.input.live[scan::Space], 0);
    EXPECT_EQ(h.pf.input.live[scan::Enter], 0);
    takeKeySnapshot(h.pf);
    EXPECT_EQ(keyState(h.pf, scan::Space), 0);
}

TEST(RuntimeKeys, WaitForKeyPressEndsTheRunWhenTheInputIsUsedUp) {
    HeadlessPlatform h;
    RunOptions o;
    o.frames = 20;
    ASSERT_TRUE(h.start(o));
    EXPECT_THROW(waitForKeyPress(h.pf), ExitRequest);
    EXPECT_EQ(h.pf.timer.frame, 20);
    // While the run leaves, nothing waits for a key any more.
    EXPECT_EQ(waitForKeyPress(h.pf), 0);
}

TEST(RuntimeKeys, ReplayedHeldKeyRepeatsAfterHalfASecondThenEvery33Ms) {
    HeadlessPlatform h;
    ASSERT_TRUE(h.start(RunOptions{}, "0 down RIGHT\n"));
    int presses = 0;
    std::uint64_t firstRepeat = 0;
    takeKeySnapshot(h.pf);  // the press itself
    const std::uint64_t t0 = h.pf.backend->nowMicros();
    for (int i = 0; i < 70; ++i) {  // one second of refreshes
        waitRefresh(h.pf);
        takeKeySnapshot(h.pf);
        if (keyState(h.pf, scan::Right) == 3) {
            if (presses == 0) firstRepeat = h.pf.backend->nowMicros() - t0;
            ++presses;
        }
        EXPECT_GE(keyState(h.pf, scan::Right), 1);
    }
    EXPECT_GE(firstRepeat, 500000u);
    EXPECT_LT(firstRepeat, 500000u + kRefreshMicros);
    // Repeats from 0.5 s to 1 s at 33 ms: 16 of them, each seen by a different refresh.
    EXPECT_EQ(presses, 16);
}

}  // namespace
}  // namespace qx
