// The command line's starts for game authors: a new game at once, on another map and tile, a saved
// game at once, one battle and out. Played headless on the demo game, in this process (to see the
// state the run ends in) and as the built player (to see its output and exit status).
#include <filesystem>

#include <gtest/gtest.h>

#include "core/game.h"
#include "platform/harness.h"
#include "shell/startup.h"
#include "platform/native_files.h"
#include "support/scenario.h"
#include "world/map_load.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

const std::string kDemo = QX_BINARY_DIR "/demo.rpg";

std::string tapsEvery(int every, const std::string& key, int until) {
    std::string s;
    for (int f = 2; f < until; f += every) s += std::to_string(f) + " tap " + key + "\n";
    return s;
}

struct AuthorRun : ::testing::Test {
    test::TempDir dir;
    std::string saves = dir.file("saves");

    // Plays the demo in this process with the author start; the game state as the run left it.
    struct Ended {
        int status = -1;
        std::unique_ptr<test::HeadlessGame> hg;
        Game& g() const { return *hg->game; }
    };
    Ended play(const AuthorStart& author, const std::string& script, std::int64_t frames) {
        Ended e;
        e.hg = std::make_unique<test::HeadlessGame>(script, dir, frames);
        StartOptions opts;
        opts.commandLine = kDemo;
        opts.seedGiven = true;
        opts.saveDir = saves;
        opts.author = author;
        fs::create_directories(saves);
        seedRandom(e.g().rng, 1);
        e.status = runPlayer(e.g(), opts);
        return e;
    }
    test::RunResult player(std::vector<std::string> args, const std::string& input = "") {
        test::writeTextFile(dir.file("keys.txt"), input);
        std::vector<std::string> all = {"--headless", "--seed", "1", "--input", dir.file("keys.txt"), "--save-dir", saves};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back(kDemo);
        fs::create_directories(dir.file("temp"));
        return test::runPlayer(all, dir.file("temp"));
    }
};

TEST_F(AuthorRun, NewGameSkipsTheTitleAndStandsOnTheStartTile) {
    AuthorStart a;
    a.newGame = true;
    const Ended e = play(a, "", 30);
    EXPECT_EQ(e.status, 0);
    const Game& g = e.g();
    ASSERT_FALSE(g.map.tiles.empty()) << "still at the title after 30 frames";
    EXPECT_EQ(g.currentMap, g.gen[GeneralData::startMap]);
    EXPECT_EQ(g.map.trail[0].x, 13 * 20);  // the demo starts on tile 13, 15
    EXPECT_EQ(g.map.trail[0].y, 15 * 20);
}

TEST_F(AuthorRun, StartMapAndPositionPutTheNewGameElsewhere) {
    struct Case {
        int map, x, y;
        int wantMap, wantX, wantY;
    };
    const Case cases[] = {
        {1, 2, 3, 1, 2, 3},    // both
        {-1, 10, 9, 0, 10, 9},  // a tile of the start map
        {2, -1, -1, 2, 13, 15}  // another map at the game's start position
    };
    for (const Case& c : cases) {
        AuthorStart a;
        a.startMap = c.map;
        a.startX = c.x;
        a.startY = c.y;
        const Ended e = play(a, "", 20);
        EXPECT_EQ(e.status, 0);
        const Game& g = e.g();
        EXPECT_EQ(g.currentMap, c.wantMap) << c.map;
        EXPECT_EQ(g.map.trail[0].x, c.wantX * 20) << c.map;
        EXPECT_EQ(g.map.trail[0].y, c.wantY * 20) << c.map;
        EXPECT_EQ(g.map.trail[3].x, c.wantX * 20) << "the whole party stands there";
        EXPECT_FALSE(g.map.tiles.empty());
    }
}

// The built player takes a map by its name as the game shows it, in any case; a number stays a number.
TEST_F(AuthorRun, StartMapTakesTheMapsName) {
    struct Case {
        std::vector<std::string> args;
        std::string map;
    };
    const Case cases[] = {
        {{"--start-map", "The Meadow", "--start-pos", "1", "2"}, "quendrix: map 2\n"},
        {{"--start-map=fairweather house", "--start-pos", "1", "2"}, "quendrix: map 1\n"},
        {{"--start-map", "+1", "--start-pos", "1", "2"}, "quendrix: map 1\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--verbose", "--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        test::RunResult r = player(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.map), std::string::npos) << c.args[1] << ": " << r.err;
    }
}

TEST_F(AuthorRun, LoadSlotStartsTheSavedGameAtOnce) {
    // Saved by F2 (the quick slot) on map 1 at tile 2, 3; the second run loads it from the command line.
    test::RunResult saved = player({"--frames", "40", "--start-map", "1", "--start-pos", "2", "3"}, "20 tap F2\n");
    ASSERT_EQ(saved.status, 0) << saved.err;
    AuthorStart a;
    a.loadSlot = 4;
    const Ended e = play(a, "", 20);
    EXPECT_EQ(e.status, 0);
    const Game& g = e.g();
    EXPECT_EQ(g.currentMap, 1);
    EXPECT_EQ(g.map.trail[0].x, 40);
    EXPECT_EQ(g.map.trail[0].y, 60);
}

TEST_F(AuthorRun, BattleFightsOneFormationAndLeaves) {
    AuthorStart a;
    a.battle = 0;
    const Ended e = play(a, tapsEvery(3, "ENTER", 1500), 1500);
    EXPECT_EQ(e.status, 0);
    const Game& g = e.g();
    EXPECT_EQ(g.battleResult, 1);
    EXPECT_LT(g.pf.timer.frame, 1500) << "the run did not leave after the battle";
    EXPECT_EQ(mapWidth(g), 0) << "no map is entered";
    EXPECT_GT(g.inv.money, g.gen[GeneralData::startMoney]);  // the spoils went to the starting party
}

TEST_F(AuthorRun, TheBuiltPlayerSaysHowTheBattleEnded) {
    test::RunResult won = player({"--battle", "0"}, tapsEvery(3, "ENTER", 1500));
    EXPECT_EQ(won.status, 0) << won.err;
    EXPECT_EQ(won.out, "won\n");
    // Nobody presses a key: the party falls.
    test::RunResult lost = player({"--battle", "3", "--frames", "3000"});
    EXPECT_EQ(lost.status, 0) << lost.err;
    EXPECT_EQ(lost.out, "lost\n");
}

TEST_F(AuthorRun, VerboseSaysWhatIsLoaded) {
    test::RunResult r = player({"--verbose", "--frames", "20", "--start-map", "1", "--start-pos", "2", "3"}, "10 tap F2\n");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string& line : {"quendrix: unpacked " + kDemo + ": ", std::string("/DEMO.gen\n"), std::string("quendrix: map 1\n")})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << " in\n" << r.err;
    test::RunResult quiet = player({"--frames", "20", "--new-game"});
    EXPECT_EQ(quiet.err, "");
}

// A save and a screenshot are said on the terminal, verbose or not.
TEST_F(AuthorRun, SavesAndScreenshotsSayWhereTheyWent) {
    const std::string shots = dir.file("shots");
    test::RunResult r = player({"--frames", "20", "--start-map", "1", "--start-pos", "2", "3", "--screenshot-dir", shots}, "10 tap F2\n12 tap F12\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string sep(1, pathSeparator());  // the player joins names as the system does
    EXPECT_EQ(r.err, "quendrix: saved the game in slot 4 of " + saves + sep + "demo.sav\nquendrix: screenshot " + shots + sep +
                         "demo0.bmp\n");
}

TEST_F(AuthorRun, StartsThatDoNotFitTheGameAreABadCommandLine) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--battle", "99"}, "quendrix: option --battle: the game's formations are 0 to "},
        {{"--start-map", "99"}, "quendrix: option --start-map: the game's maps are 0 to 2, not 99"},
        {{"--start-map", "1", "--start-pos", "16", "0"}, "quendrix: option --start-pos: map 1 is 16 x 12 tiles"},
        {{"--load-slot", "2"}, "quendrix: option --load-slot: slot 2 of " + saves + "/demo.sav holds no saved game"},
        {{"--load-slot", "5"}, "quendrix: option --load-slot: needs a save slot 0 to 4"},
        {{"--load-slot", "1", "--new-game"}, "quendrix: option --load-slot starts a saved game"},
        {{"--battle", "1", "--start-pos", "1", "1"}, "quendrix: option --battle leaves after the battle"},
        {{"--start-map", "1"}, "quendrix: option --start-pos: map 1 is 16 x 12 tiles; 13, 15 is not on it"},
        {{"--start-pos", "1"}, "quendrix: option --start-pos: needs two tile numbers"},
        {{"--start-pos=1;2"}, "quendrix: option --start-pos: needs two tile numbers"},
        {{"--start-map", "Castle"},
         "quendrix: option --start-map: the game has no map named \"Castle\"; its maps are 0 \"Mossbrook\", "
         "1 \"Fairweather House\", 2 \"The Meadow\"\n"},
        {{"--start-map", "-1"}, "quendrix: option --start-map: needs a map number 0 to 32767 or a map's name, not \"-1\""},
        {{"--battle", "slimes"}, "quendrix: option --battle: needs a formation number 0 to 32767 (formations have no names"},
        {{"--battle", "1", "--start-map", "Mossbrook"}, "quendrix: option --battle leaves after the battle"},
    };
    for (const Case& c : cases) {
        test::RunResult r = player(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(test::listDir(dir.file("temp")).empty()) << "the scratch directory stays behind";
    }
}

}  // namespace
}  // namespace qx
