// The joystick calibration screen, fed by replayed joystick events.
#include <array>
#include <sstream>

#include <gtest/gtest.h>

#include "core/game.h"
#include "support/scenario.h"
#include "tools/joystick_calibration.h"

namespace qx {
namespace {

using test::HeadlessGame;
using test::TempDir;

// Input lines for a stick moved to (x, y) at `frame` and clicked with button 1 a frame later.
std::string clickAt(int frame, int x, int y, int button = 1) {
    std::ostringstream s;
    s << frame << " joy 0 axis " << x << ' ' << y << '\n'
      << frame + 1 << " joy 0 button " << button << " 1\n"
      << frame + 2 << " joy 0 button " << button << " 0\n";
    return s.str();
}

struct Calibrated {
    std::array<Word, 15> joy;
    std::int64_t frames;
};

Calibrated calibrate(const std::string& script) {
    TempDir dir;
    HeadlessGame hg(script, dir);
    Game& g = *hg.game;
    buildFontFromRom(g.font.data());
    bindFont(g.pf, g.font.data());
    Word* joy = g.pf.input.joystick.data();
    joy[9] = 150, joy[10] = 650, joy[11] = 150, joy[12] = 650;
    calibrateJoystick(g);
    return {g.pf.input.joystick, g.pf.timer.frame};
}

constexpr int kUp = 9, kDown = 10, kLeft = 11, kRight = 12, kUse = 13, kSecond = 14;

// Entries 9..14: the up, down, left and right thresholds, the use and the second button.
std::array<int, 6> results(const Calibrated& c) {
    return {c.joy[kUp], c.joy[kDown], c.joy[kLeft], c.joy[kRight], c.joy[kUse], c.joy[kSecond]};
}

TEST(JoystickCalibration, ThresholdsLieAThirdOfTheWayBackFromEachExtreme) {
    // Centre 400, extremes 100 and 700 on both axes, then the use button.
    const std::string script = clickAt(12, 400, 400) + clickAt(20, 400, 100) + clickAt(30, 400, 700) +
                               clickAt(40, 100, 400) + clickAt(50, 700, 400) + clickAt(60, 400, 400);
    Calibrated c = calibrate(script);
    EXPECT_EQ(results(c), (std::array<int, 6>{199, 601, 199, 601, 2, 3}));
    // The last click completes at frame 62; the screen ends four frames on.
    EXPECT_EQ(c.frames, 66);
}

TEST(JoystickCalibration, AClickInTheFirstTenFramesIsNotTheCentre) {
    // The early click is lost; the next one measures the centre (400, 100), so the one after it is
    // the up reading at y = 100: no change from the centre.
    const std::string script = "0 joy 0 axis 400 400\n" + clickAt(1, 400, 400) + clickAt(15, 400, 100) +
                               clickAt(20, 400, 100) + "30 tap ESC\n";
    Calibrated c = calibrate(script);
    EXPECT_EQ(c.joy[kUp], 100);
    EXPECT_EQ(c.joy[kDown], 650);
}

TEST(JoystickCalibration, TheButtonPressedFirstBecomesTheUseButton) {
    // Button 2 held through the first click (button 1 pressed and released inside it).
    const std::string script = "11 joy 0 axis 400 400\n12 joy 0 button 2 1\n13 joy 0 button 1 1\n14 joy 0 button 1 0\n"
                               "15 joy 0 button 2 0\n20 tap ESC\n";
    Calibrated c = calibrate(script);
    EXPECT_EQ(c.joy[kUse], 3);
    EXPECT_EQ(c.joy[kSecond], 2);
}

TEST(JoystickCalibration, EscapeKeepsWhatWasMeasured) {
    // Escape during the left step: up and down measured, left and right as they were.
    const std::string script = clickAt(12, 400, 400) + clickAt(20, 400, 100) + clickAt(30, 400, 700) +
                               "38 joy 0 axis 100 400\n40 tap ESC\n";
    Calibrated c = calibrate(script);
    EXPECT_EQ(results(c), (std::array<int, 6>{199, 601, 150, 650, 2, 3}));
    EXPECT_EQ(c.frames, 40);
}

TEST(JoystickCalibration, TheSecondStickIsReadWhenTheFirstDoesNotAnswer) {
    const std::string script = "0 joy 1 axis 400 400\n12 joy 1 button 1 1\n13 joy 1 button 1 0\n"
                               "15 joy 1 axis 400 40\n16 joy 1 button 1 1\n17 joy 1 button 1 0\n20 tap ESC\n";
    Calibrated c = calibrate(script);
    EXPECT_EQ(c.joy[kUp], 159);  // 40 + 360 * 0.33 = 158.8
}

}  // namespace
}  // namespace qx
