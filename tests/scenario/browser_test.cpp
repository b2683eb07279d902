// The player started without a game file in a directory of games: the file browser, a game played
// from it, and back to the browser when the title screen is left.
#include <filesystem>

#include <gtest/gtest.h>

#include "core/calls.h"
#include "core/game.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::Bitmap;
using test::RunResult;
using test::TempDir;

// The browser's path bar: colour 1 of the start-up palette, (0, 0, 32) on the 0..63 scale.
bool showsBrowser(const Bitmap& b) { return b.pixel(6, 5) == 0x000080 && b.pixel(4, 3) == 0x4040C0; }

TEST(BrowserScenario, BrowsesPlaysAndComesBackWhenTheTitleIsLeft) {
    TempDir dir;
    const std::string games = dir.file("games"), temp = dir.file("temp"), frames = dir.file("frames");
    fs::create_directories(games);
    fs::create_directories(temp);
    authoring::GameFile quest = test::defaultGame();
    quest.browse = authoring::BrowseInfo{"Quest", "A test of the browser"};
    test::writeGame(quest, games + "/quest.rpg");
    test::writeTextFile(games + "/zz.rpg", "not a game at all");
    // Enter plays the first game (Quest sorts before zz.rpg); Escape on its title screen goes
    // back to the browser; Escape there ends the run.
    test::writeTextFile(dir.file("input.txt"), "3 tap ENTER\n30 tap ESC\n45 tap ESC\n");
    RunResult r = test::runPlayer({"--headless", "--seed", "1", "--input", dir.file("input.txt"), "--frames", "200",
                                   "--dump-frames", frames},
                                  temp, 120, games);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::listDir(frames).size(), 45u) << "Escape in the browser ends the run at frame 45";
    EXPECT_TRUE(test::listDir(temp).empty()) << "the clean exit removes the scratch directory";
    auto frame = [&](int n) { return test::dumpedFrame(frames, n); };
    EXPECT_TRUE(showsBrowser(frame(2)));
    Bitmap title = frame(29);
    EXPECT_FALSE(showsBrowser(title));
    EXPECT_NE(title.pixel(10, 100), title.pixel(30, 100)) << "the title's stripes";
    EXPECT_TRUE(showsBrowser(frame(40)));
    // The info bar shows the chosen game's description in colour 15 (48, 48, 48).
    Bitmap b = frame(2);
    int white = 0;
    for (int y = 178; y < 186; ++y)
        for (int x = 8; x < 200; ++x) white += b.pixel(x, y) == 0xC0C0C0;
    EXPECT_GT(white, 100);
}

// The Enter that picks a game in the browser, held for a frame or long enough to repeat while the game
// unpacks, does not pass the title screen: a key pressed after it appears does, and then the title
// menu offers the saved game.
TEST(BrowserScenario, TheKeyThatPicksAGameDoesNotPassItsTitleScreen) {
    for (int hold : {1, 12}) {
        SCOPED_TRACE(hold);
        TempDir dir;
        const std::string games = dir.file("games"), temp = dir.file("temp"), frames = dir.file("frames");
        fs::create_directories(games);
        fs::create_directories(temp);
        test::writeGame(test::defaultGame(), games + "/quest.rpg");
        {
            test::HeadlessGame hg("", dir);
            StartOptions opts;
            opts.commandLine = games + "/quest.rpg";
            opts.seedGiven = true;
            startUp(*hg.game, opts, true);
            prepareNewGame(*hg.game);
            ASSERT_TRUE(saveGame(*hg.game, 1));
            finishCleanExit(*hg.game);
        }
        test::writeTextFile(dir.file("input.txt"), "3 hold ENTER " + std::to_string(hold) + "\n30 tap SPACE\n");
        RunResult r = test::runPlayer({"--headless", "--seed", "1", "--input", dir.file("input.txt"), "--frames", "40",
                                       "--dump-frames", frames},
                                      temp, 120, games);
        ASSERT_EQ(r.status, 0) << r.err;
        // The title's stripes over the whole screen until frame 30; then the title menu's slot boxes
        // over them, with the stripes between the boxes of slots 1 and 2.
        for (int f : {8, 18, 29}) {
            Bitmap title = test::dumpedFrame(frames, f);
            EXPECT_NE(title.pixel(30, 84), title.pixel(50, 84)) << "frame " << f;
        }
        Bitmap menu = test::dumpedFrame(frames, 38);
        EXPECT_EQ(menu.pixel(30, 84), menu.pixel(50, 84));
        EXPECT_NE(menu.pixel(30, 106), menu.pixel(50, 106));
    }
}

// A file that is no game is said to be so on the error screen (and on standard error), not taken
// for a game without its lumps; any key there brings the browser back.
TEST(BrowserScenario, AFileThatIsNoGameIsSaidToBeSoAndTheBrowserComesBack) {
    TempDir dir;
    const std::string temp = dir.file("temp"), frames = dir.file("frames");
    fs::create_directories(temp);
    test::writeTextFile(dir.file("zz.rpg"), "not a game at all");
    test::writeTextFile(dir.file("input.txt"), "3 tap ENTER\n20 tap A\n40 tap ESC\n");
    RunResult r = test::runPlayer({"--headless", "--seed", "1", "--input", dir.file("input.txt"), "--frames", "200",
                                   "--dump-frames", frames},
                                  temp, 120, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("quendrix: cannot unpack the game file " + dir.file("zz.rpg") + ": damaged or not a game"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("missing"), std::string::npos) << r.err;
    EXPECT_FALSE(showsBrowser(test::dumpedFrame(frames, 10)));
    EXPECT_TRUE(showsBrowser(test::dumpedFrame(frames, 30)));
    EXPECT_TRUE(test::listDir(temp).empty());
}

TEST(BrowserScenario, EscapeInTheBrowserIsACleanExit) {
    TempDir dir;
    const std::string temp = dir.file("temp");
    fs::create_directories(temp);
    test::writeTextFile(dir.file("input.txt"), "2 tap ESC\n");
    RunResult r = test::runPlayer({"--headless", "--input", dir.file("input.txt")}, temp, 120, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_TRUE(test::listDir(temp).empty());
}

}  // namespace
}  // namespace qx
