// The control reader: keys, the joystick directions and the two button state machines.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace qx {
namespace {

using test::HeadlessPlatform;

// The default key table and joystick thresholds of start-up.
void defaultControls(Platform& pf) {
    const int keys[13] = {72, 80, 75, 77, 57, 28, 29, 1, 56, 1, 15, 36, 51};
    for (int i = 0; i < 13; ++i) pf.input.keyTable[static_cast<std::size_t>(i)] = static_cast<Word>(keys[i]);
    pf.input.joystick[9] = 150;
    pf.input.joystick[10] = 650;
    pf.input.joystick[11] = 150;
    pf.input.joystick[12] = 650;
    pf.input.joystick[13] = 2;
    pf.input.joystick[14] = 3;
}

struct Stick : HeadlessPlatform {
    Stick() {
        EXPECT_TRUE(start(RunOptions{}));
        defaultControls(pf);
    }
    void set(int j, int x, int y, bool b1 = false, bool b2 = false) {
        pf.harness->joyAnswers[static_cast<std::size_t>(j)] = true;
        pf.harness->joy[static_cast<std::size_t>(j)] = JoystickReading{x, y, b1 ? 0 : 1, b2 ? 0 : 1};
    }
    Word frame(int entry) {
        takeKeySnapshot(pf);
        readControls(pf);
        return pf.input.controls[static_cast<std::size_t>(entry)];
    }
};

TEST(RuntimeControls, KeysGiveTheLargestStateOfTheirKeys) {
    Stick s;
    keyboardHandler(s.pf, scan::Enter, true);  // held from before
    takeKeySnapshot(s.pf);
    keyboardHandler(s.pf, scan::Space, true);  // newly pressed
    keyboardHandler(s.pf, 51, true);           // the extra key
    s.pf.input.controls[7] = 9;
    takeKeySnapshot(s.pf);
    readControls(s.pf);
    EXPECT_EQ(s.pf.input.controls[ctl::Use], 3);
    EXPECT_EQ(s.pf.input.controls[ctl::Extra], 3);
    EXPECT_EQ(s.pf.input.controls[7], 0);
    EXPECT_EQ(s.pf.input.controls[ctl::Up], 0);
}

TEST(RuntimeControls, WithoutAStickEntries10To13KeepTheirValues) {
    Stick s;
    s.pf.input.controls[10] = 3;
    s.pf.input.controls[13] = 2;
    keyboardHandler(s.pf, scan::Up, true);
    EXPECT_EQ(s.frame(ctl::Up), 3);
    EXPECT_EQ(s.pf.input.controls[10], 3);
    EXPECT_EQ(s.pf.input.controls[13], 2);
}

TEST(RuntimeControls, HeldStickDirectionSequences) {
    struct Case {
        int x, y, entry;
        Word seq[5];
    };
    for (const Case& c : {Case{400, 100, ctl::Up, {3, 2, 1, 2, 1}}, Case{400, 700, ctl::Down, {3, 1, 2, 1, 2}},
                          Case{100, 400, ctl::Left, {3, 1, 2, 1, 2}}, Case{700, 400, ctl::Right, {3, 1, 2, 1, 2}}}) {
        Stick s;
        s.set(0, c.x, c.y);
        s.pf.input.joyPresent[0] = -1;
        for (int f = 0; f < 5; ++f) EXPECT_EQ(s.frame(c.entry), c.seq[f]) << "entry " << c.entry << " frame " << f;
        // Entries 10..13 follow 0..3 of the last read.
        EXPECT_EQ(s.pf.input.controls[static_cast<std::size_t>(10 + c.entry)], c.seq[4]);
    }
}

TEST(RuntimeControls, CentredStickLeavesTheKeys) {
    Stick s;
    s.set(0, 400, 400);
    s.pf.input.joyPresent[0] = -1;
    keyboardHandler(s.pf, scan::Left, true);
    EXPECT_EQ(s.frame(ctl::Left), 3);
    EXPECT_EQ(s.frame(ctl::Left), 1);
    EXPECT_EQ(s.pf.input.controls[12], 1);
}

TEST(RuntimeControls, SecondStickIsUsedWhenTheFirstIsAbsent) {
    Stick s;
    s.set(1, 400, 100);
    s.pf.input.joyPresent[1] = -1;
    EXPECT_EQ(s.frame(ctl::Up), 3);
}

TEST(RuntimeControls, UseButtonFiresOnTheNextCallAndEveryThirdWhileHeld) {
    Stick s;
    s.set(0, 400, 400, true);
    s.pf.input.joyPresent[0] = -1;
    const Word want[7] = {0, 2, 1, 0, 2, 1, 0};
    for (int f = 0; f < 7; ++f) EXPECT_EQ(s.frame(ctl::Use), want[f]) << f;
}

TEST(RuntimeControls, SecondButtonFiresMenuWhileHeldThenCancelAfterTheRelease) {
    Stick s;
    s.pf.input.joyPresent[0] = -1;
    struct Frame {
        bool pressed;
        Word menu, cancel;
    };
    const Frame frames[] = {{true, 0, 0}, {true, 2, 0}, {true, 2, 0}, {false, 2, 0}, {false, 0, 2}, {false, 0, 1}, {false, 0, 0}};
    int n = 1;
    for (const Frame& f : frames) {
        s.set(0, 400, 400, false, f.pressed);
        takeKeySnapshot(s.pf);
        readControls(s.pf);
        EXPECT_EQ(s.pf.input.controls[ctl::Menu], f.menu) << "frame " << n;
        EXPECT_EQ(s.pf.input.controls[ctl::Cancel], f.cancel) << "frame " << n;
        ++n;
    }
}

TEST(RuntimeControls, AStickThatStopsAnsweringIsDroppedUntilRecalibration) {
    Stick s;
    int calibrations = 0;
    s.pf.recalibrateJoystick = [&] { ++calibrations; };
    s.set(0, 400, 100);
    s.pf.input.joyPresent[0] = -1;
    EXPECT_EQ(s.frame(ctl::Up), 3);
    s.pf.harness->joyAnswers[0] = false;
    EXPECT_EQ(s.frame(ctl::Up), 0);
    EXPECT_EQ(s.pf.input.joyPresent[0], 0);
    s.set(0, 400, 100);  // answers again, but is not read
    EXPECT_EQ(s.frame(ctl::Up), 0);
    keyboardHandler(s.pf, 36, true);  // the recalibrate key J
    keyboardHandler(s.pf, 36, false);
    // Found again; the direction goes on from the last call that read the stick (it said 3).
    EXPECT_EQ(s.frame(ctl::Up), 2);
    EXPECT_EQ(calibrations, 1);
    EXPECT_EQ(s.pf.input.joyPresent[0], -1);
    EXPECT_EQ(s.pf.input.joyPresent[1], 0);
}

TEST(RuntimeControls, PollJoystickWithoutAStick) {
    HeadlessPlatform h;
    ASSERT_TRUE(h.start(RunOptions{}));
    Word joy[15] = {};
    EXPECT_EQ(pollJoystick(h.pf, joy, 0), 0);
    EXPECT_EQ(joy[0], -1);
    EXPECT_EQ(joy[1], -1);
    EXPECT_EQ(joy[2], 1);
    EXPECT_EQ(joy[3], 1);
    // One axis only: not a full answer.
    h.pf.harness->joyAnswers[1] = true;
    h.pf.harness->joy[1] = JoystickReading{300, -1, 0, 1};
    EXPECT_EQ(pollJoystick(h.pf, joy, 7), 0);
    EXPECT_EQ(joy[0], 300);
    EXPECT_EQ(joy[2], 0);
}

// An x reading of 0 is a measurement whose timer did not count: measured again, and a second 0
// means the stick did not answer. So a reading of 0 is never taken for a pressed button by
// element numbers the calibration has not set yet.
TEST(RuntimeControls, AnXReadingOfZeroIsAFailedMeasurement) {
    Stick s;
    s.pf.input.joystick[13] = 0;
    s.pf.input.joystick[14] = 0;
    s.set(0, 0, 400);
    Word joy[15] = {};
    EXPECT_EQ(pollJoystick(s.pf, joy, 0), 0);
    s.pf.input.joyPresent[0] = -1;
    for (int f = 0; f < 4; ++f) {
        EXPECT_LE(s.frame(ctl::Use), 0) << f;
        EXPECT_LE(s.pf.input.controls[ctl::Menu], 0) << f;
        EXPECT_LE(s.pf.input.controls[ctl::Cancel], 0) << f;
    }
    EXPECT_EQ(s.pf.input.joyPresent[0], 0);
}

}  // namespace
}  // namespace qx
