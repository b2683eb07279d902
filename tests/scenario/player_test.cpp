// The built player run headless on small games: what it shows, writes and exits with.
#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "script/compiler.h"
#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::Bitmap;
using test::RunResult;
using test::TempDir;

// One scenario: a game file, a TEMP directory, an input script, a frame dump directory.
struct Scenario : ::testing::Test {
    TempDir dir;
    std::string game = dir.file("test.rpg");
    std::string temp = dir.file("temp");
    std::string frames = dir.file("frames");

    void SetUp() override {
        fs::create_directory(temp);
        fs::create_directory(frames);
    }
    RunResult play(const std::string& input, int frameCount, std::vector<std::string> extra = {}) {
        test::writeTextFile(dir.file("input.txt"), input);
        std::vector<std::string> args = {"--headless", "--seed", "1", "--input", dir.file("input.txt")};
        if (frameCount >= 0) args.insert(args.end(), {"--frames", std::to_string(frameCount)});
        args.insert(args.end(), {"--dump-frames", frames});
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(game);
        return test::runPlayer(args, temp);
    }
    Bitmap frame(int n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.bmp", n);
        Bitmap b;
        EXPECT_TRUE(test::readBitmap(frames + "/" + name, b)) << name;
        return b;
    }
    int frameCount() { return static_cast<int>(test::listDir(frames).size()); }
};

// The title pattern: 20-pixel columns of colours 1..15.
bool showsTitle(const Bitmap& b) {
    if (b.width != 320 || b.height != 200) return false;
    for (int y : {5, 100, 195}) {
        if (b.pixel(10, y) == 0 || b.pixel(10, y) != b.pixel(19, y)) return false;
        for (int col = 0; col < 14; ++col)
            if (b.pixel(col * 20 + 10, y) == b.pixel(col * 20 + 30, y)) return false;
    }
    return true;
}

TEST_F(Scenario, TitleThenEnterShowsTheFirstMap) {
    test::writeGame(test::defaultGame(), game);
    RunResult r = play("30 tap ENTER\n", 140);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(frameCount(), 141);
    EXPECT_TRUE(showsTitle(frame(25)));
    Bitmap map = frame(140);
    EXPECT_FALSE(showsTitle(map));
    EXPECT_FALSE(map.blank());
    // The clean exit removed the scratch directory.
    EXPECT_TRUE(test::listDir(temp).empty());
}

TEST_F(Scenario, SameSeedAndInputGiveTheSameFrames) {
    test::writeGame(test::defaultGame(), game);
    const std::string input = "10 tap ENTER\n30 hold RIGHT 10\n45 tap F5\n";
    ASSERT_EQ(play(input, 70).status, 0);
    std::vector<std::string> first;
    for (const std::string& f : test::listDir(frames)) first.push_back(test::readBytes(frames + "/" + f));
    fs::remove_all(frames);
    fs::create_directory(frames);
    ASSERT_EQ(play(input, 70).status, 0);
    std::vector<std::string> second;
    for (const std::string& f : test::listDir(frames)) second.push_back(test::readBytes(frames + "/" + f));
    ASSERT_EQ(first.size(), 71u);
    EXPECT_TRUE(first == second);
}

TEST_F(Scenario, F12WritesNumberedScreenshots) {
    test::writeGame(test::defaultGame(), game);
    const std::string shots = dir.file("shots");  // made by the player
    RunResult r = play("10 tap ENTER\n100 tap F12\n102 tap F12\n", 105, {"--screenshot-dir", shots});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(test::listDir(shots), (std::vector<std::string>{"test0.bmp", "test1.bmp"}));
    const std::string bytes = test::readBytes(shots + "/test0.bmp");
    ASSERT_EQ(bytes.size(), 192054u);
    Bitmap b;
    ASSERT_TRUE(test::readBitmap(shots + "/test0.bmp", b));
    auto le32 = [&](int at) {
        return static_cast<std::uint32_t>(b.header[at]) | b.header[at + 1] << 8 | b.header[at + 2] << 16 |
               static_cast<std::uint32_t>(b.header[at + 3]) << 24;
    };
    EXPECT_EQ(le32(2), 192054u);
    EXPECT_EQ(le32(10), 54u);
    EXPECT_EQ(le32(18), 320u);
    EXPECT_EQ(le32(22), 200u);
    EXPECT_EQ(b.header[28], 24);
    EXPECT_FALSE(b.blank());
    // Nothing next to the game file.
    EXPECT_FALSE(fs::exists(dir.file("test0.bmp")));
}

TEST_F(Scenario, MissingGeneralDataShowsTheErrorScreen) {
    test::writeGame(test::defaultGame(), game, {".gen"});
    RunResult r = play("20 tap ESC\n", -1);
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(test::listDir(temp).size(), 1u);
    const std::string scratch = temp + "/" + test::listDir(temp)[0];
    EXPECT_NE(r.err.find("general data missing from " + scratch + "/playing.tmp/TEST"), std::string::npos) << r.err;
    // The working directory stays after an Escape.
    EXPECT_TRUE(fs::exists(scratch + "/playing.tmp/TEST.MAS"));
    ASSERT_GE(frameCount(), 15);
    Bitmap shown = frame(15);
    EXPECT_FALSE(shown.blank());
    EXPECT_FALSE(showsTitle(shown));
}

// The error screen names the scratch directory without its random part, so two runs with the
// same seed and input show the same frames; standard error has the full path and, after Escape,
// where the unpacked game stays.
TEST_F(Scenario, ErrorScreensAreTheSameInEveryRun) {
    test::writeGame(test::defaultGame(), game, {".fnt"});
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        fs::remove_all(frames);
        fs::create_directory(frames);
        RunResult r = play("20 tap ESC\n", -1);
        EXPECT_EQ(r.status, 1);
        std::vector<std::string> bytes;
        for (const std::string& f : test::listDir(frames)) bytes.push_back(test::readBytes(frames + "/" + f));
        runs.push_back(bytes);
        ASSERT_EQ(test::listDir(temp).size(), static_cast<std::size_t>(run + 1));
        const std::string scratch = temp + "/" + test::listDir(temp)[static_cast<std::size_t>(run)];
        EXPECT_NE(r.err.find("quendrix: font missing from "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("the unpacked game was left in "), std::string::npos) << r.err;
    }
    ASSERT_EQ(runs[0].size(), 20u);
    EXPECT_TRUE(runs[0] == runs[1]);
}

// A run ended by a signal leaves through the clean exit, which removes the scratch directory;
// the status says which signal it was. A second signal does not wait for the clean exit.
TEST_F(Scenario, SignalsEndTheRunByTheCleanExit) {
    test::writeGame(test::defaultGame(), game);
    const std::vector<std::string> args = {"--headless", "--seed", "1", "--frames", "100000000", game};
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        RunResult r = test::runPlayerAndSignalOnceStarted(args, temp, {s}, 100);
        EXPECT_EQ(r.status, 128 + s) << s << r.err;
        EXPECT_TRUE(test::listDir(temp).empty()) << s;
    }
    RunResult twice = test::runPlayerAndSignalOnceStarted(args, temp, {SIGTERM, SIGINT}, 100);
    EXPECT_NE(twice.signal, 0) << twice.status << twice.err;
    fs::remove_all(temp);
}

// A player killed outright leaves its scratch directory; the next player to start takes it away.
TEST_F(Scenario, TheScratchDirectoryOfAKilledPlayerGoesWithTheNextStart) {
    test::writeGame(test::defaultGame(), game);
    RunResult killed = test::runPlayerAndSignalOnceStarted({"--headless", "--seed", "1", "--frames", "100000000", game}, temp, {SIGKILL}, 100);
    EXPECT_EQ(killed.signal, SIGKILL);
    ASSERT_EQ(test::listDir(temp).size(), 1u);
    RunResult next = play("", 5);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(test::listDir(temp).empty());
}

// A script that runs without waiting holds the game in its frame; a signal still ends the run at
// once through the clean exit, not only when the runaway stop gives up on the script.
TEST_F(Scenario, ASignalEndsARunHeldByAScriptThatNeverWaits) {
    authoring::GameFile g = test::defaultGame();
    std::vector<std::string> errors;
    ASSERT_TRUE(authoring::compileScripts({{"loop.qs", "script 1 spin() { while 1 { } }"}}, {}, g.scripts, errors))
        << errors.front();
    g.general.newGameScript = 1;
    test::writeGame(g, game);
    test::writeTextFile(dir.file("keys.txt"), "10 tap ENTER\n");
    RunResult r = test::runPlayerAndSignalOnceStarted({"--headless", "--seed", "1", "--input", dir.file("keys.txt"),
                                                       "--frames", "100000000", game},
                                                      temp, {SIGTERM}, 1500);
    EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
    EXPECT_EQ(r.err.find("without a wait"), std::string::npos) << r.err;
    EXPECT_TRUE(test::listDir(temp).empty());
}

// An automated run that never answers the error screen still learns of it: the message is on
// standard error, and the frame limit ends the run as usual.
TEST_F(Scenario, AnErrorScreenReachesStandardErrorAsItAppears) {
    test::writeGame(test::defaultGame(), game, {".gen"});
    RunResult r = play("", 30);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.rfind("quendrix: general data missing from ", 0), 0u) << r.err;
}

TEST_F(Scenario, AnyOtherKeyOnTheErrorScreenGoesOn) {
    test::writeGame(test::defaultGame(), game, {".gen"});
    RunResult r = play("5 tap SPACE\n", 60);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(test::listDir(temp).empty());
}

TEST_F(Scenario, EmergencyExitFromTheMap) {
    test::writeGame(test::defaultGame(), game);
    RunResult r = play("10 tap ENTER\n80 down PGUP\n80 down PGDN\n82 tap ESC\n", -1);
    EXPECT_EQ(r.status, 0) << r.err;
    // Frame 82 sees the Escape and ends the program before it ends itself.
    EXPECT_EQ(frameCount(), 82);
    EXPECT_TRUE(test::listDir(temp).empty());
}

TEST_F(Scenario, CancelOnTheTitleEndsAGameNamedOnTheCommandLine) {
    test::writeGame(test::defaultGame(), game);
    RunResult r = play("20 tap ESC\n", -1);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(frameCount(), 20);
    EXPECT_TRUE(test::listDir(temp).empty());
}

TEST_F(Scenario, VersionNoticesWaitForAKey) {
    for (int version : {4, 6}) {
        auto g = test::defaultGame();
        g.general.fileVersion = version;
        test::writeGame(g, game);
        fs::remove_all(frames);
        fs::create_directory(frames);
        RunResult r = play("8 tap A\n", 12);
        ASSERT_EQ(r.status, 0) << r.err;
        // Frames 0..7 wait on the notice; the title follows.
        Bitmap notice = frame(7);
        EXPECT_FALSE(notice.blank()) << version;
        EXPECT_FALSE(showsTitle(notice)) << version;
    }
}

TEST(PlayerCommandLine, ExitStatuses) {
    TempDir dir;
    test::writeTextFile(dir.file("empty.rpg"), "");
    test::writeTextFile(dir.file("input.txt"), "0 frobnicate A\n");
    test::writeTextFile(dir.file("text.rpg"), "no lumps in here");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // part of stderr ("" = stderr may be empty)
    };
    const Case cases[] = {
        {{"--help"}, 0, ""},
        {{"--version"}, 0, ""},
        {{"--headless", "--bogus", "x.rpg"}, 2, "bogus"},
        {{"--headless", "--frames"}, 2, "frames"},
        {{"--headless", "--opl", "nosuchchip", dir.file("empty.rpg")}, 2, "nosuchchip"},
        {{"--headless", "--screenshot-dir", dir.file("empty.rpg") + "/shots", dir.file("empty.rpg")}, 2, "screenshot"},
        {{"--headless", "--input", dir.file("input.txt"), dir.file("empty.rpg")}, 2, "input.txt"},
        {{"--headless", dir.file("missing.rpg")}, 1, "missing.rpg"},
        {{"--headless", dir.file("empty.rpg")}, 1, "empty"},
        {{"--headless", dir.file("input.txt")}, 1, "input.txt"},
        {{"--headless", dir.file("text.rpg")}, 1, "text.rpg: damaged or not a game"},
        // Control characters in a name reach the terminal written out, never raw.
        {{"--headless", dir.file("\x1b[2J\nclear.txt")}, 1, "\\x1B[2J\\x0Aclear.txt"},
        {{"--headless", "--frames", "3"}, 0, ""},  // the file browser, left by the frame limit
        {{"--headless", "--frames", "3", "-KEYONLY"}, 0, ""},
    };
    for (const Case& c : cases) {
        RunResult r = test::runPlayer(c.args, dir.path);
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(r.status, c.status) << line << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << line << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << line;
        if (c.status == 1) {
            EXPECT_EQ(test::listDir(dir.path).size(), 3u) << "scratch directory left by " << line;
        }
    }
    EXPECT_NE(test::runPlayer({"--help"}).out.find("--headless"), std::string::npos);
    EXPECT_NE(test::runPlayer({"--version"}).out.find("quendrix"), std::string::npos);
}

}  // namespace
}  // namespace qx
