// The joystick calibration screen reached from a game: a joystick button on the title screen, and
// the recalibrate key J on the map.
#include <filesystem>

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::Bitmap;
using test::RunResult;
using test::TempDir;

// The calibration screen: its outer box in colour scheme 1 and the centre box in scheme 3.
bool showsCalibration(const Bitmap& b) {
    const authoring::MasterPalette pal = authoring::defaultMasterPalette();
    auto colour = [&](int n) {
        const auto& c = pal.colours[static_cast<std::size_t>(n)];
        return static_cast<std::uint32_t>(c[0] * 4) << 16 | static_cast<std::uint32_t>(c[1] * 4) << 8 | static_cast<std::uint32_t>(c[2] * 4);
    };
    return b.pixel(120, 80) == colour(1 * 16 + 2) && b.pixel(160, 100) == colour(3 * 16 + 2);
}

struct CalibrationScenario : ::testing::Test {
    TempDir dir;
    std::string frames = dir.file("frames");
    RunResult play(const std::string& input, int frameCount) {
        test::writeGame(test::defaultGame(), dir.file("test.rpg"));
        fs::create_directories(dir.file("temp"));
        test::writeTextFile(dir.file("input.txt"), input);
        std::vector<std::string> args = {"--headless", "--seed", "1", "--input", dir.file("input.txt"), "--frames",
                                         std::to_string(frameCount), "--dump-frames", frames, dir.file("test.rpg")};
        return test::runPlayer(args, dir.file("temp"));
    }
    Bitmap frame(int n) { return test::dumpedFrame(frames, n); }
};

TEST_F(CalibrationScenario, AJoystickButtonOnTheTitleScreenCalibratesThenGoesOn) {
    RunResult r = play("0 joy 0 axis 400 400\n25 joy 0 button 1 1\n26 joy 0 button 1 0\n50 tap ESC\n", 90);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(showsCalibration(frame(20)));
    EXPECT_TRUE(showsCalibration(frame(40)));
    // Escape ends the calibration; with no saved game a new game starts on the map.
    EXPECT_FALSE(showsCalibration(frame(89)));
}

TEST_F(CalibrationScenario, TheRecalibrateKeyOnTheMapOpensTheScreen) {
    RunResult r = play("30 tap ENTER\n70 tap J\n85 tap ESC\n", 100);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(showsCalibration(frame(65)));
    EXPECT_TRUE(showsCalibration(frame(80)));
    EXPECT_FALSE(showsCalibration(frame(99)));
}

}  // namespace
}  // namespace qx
