// The built player saving headless: the quick slot into --save-dir.
#include <filesystem>

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// The player runs as its own process on a game file written fresh for each test. The members are
// built in the order they stand, so dir must come first: game and saves are made from it. The
// saves folder is only named here and never created, so that a test can tell whether the player
// made it.
struct SavingRun : ::testing::Test {
    test::TempDir dir;
    std::string game = dir.file("quest.rpg");
    std::string saves = dir.file("saves");
    void SetUp() override {
        fs::create_directory(dir.file("temp"));
        test::writeGame(test::defaultGame(), game);
    }
    test::RunResult play(const std::string& input, int frames, const std::string& saveDir) {
        test::writeTextFile(dir.file("input.txt"), input);
        return test::runPlayer({"--headless", "--seed", "1", "--input", dir.file("input.txt"), "--frames",
                                std::to_string(frames), "--save-dir", saveDir, game},
                               dir.file("temp"));
    }
};

TEST_F(SavingRun, F2SavesTheQuickSlotIntoTheSaveDirectory) {
    test::RunResult r = play("20 tap ENTER\n60 tap F2\n", 80, saves);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("quest.sav")));
    ASSERT_TRUE(fs::exists(saves + "/quest.sav"));
    // 300000 bytes: the file has its full size though only the quick slot was ever saved.
    EXPECT_EQ(fs::file_size(saves + "/quest.sav"), 10u * 30000);
}

TEST_F(SavingRun, ASaveDirectoryThatCannotBeMadeIsABadCommandLine) {
    // A plain file stands where the parent folder would have to be, so creating the folder fails
    // whatever rights the test runs with.
    test::writeTextFile(dir.file("file"), "x");
    test::RunResult r = play("", 5, dir.file("file/saves"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("quendrix: option --save-dir"), std::string::npos) << r.err;
}

// The folder is made only for a game that plays: not when the game file is missing or no game.
TEST_F(SavingRun, NoSaveDirectoryIsMadeForAGameThatCannotBePlayed) {
    test::writeTextFile(dir.file("junk.rpg"), "not a game file");
    for (const std::string& file : {dir.file("missing.rpg"), dir.file("junk.rpg")}) {
        // Two levels are asked for, so that a parent folder left behind would show as well.
        test::RunResult r = test::runPlayer({"--headless", "--frames", "5", "--save-dir", saves + "/deeper", file}, dir.file("temp"));
        EXPECT_EQ(r.status, 1) << file << ": " << r.err;
        EXPECT_FALSE(fs::exists(saves)) << file;
    }
    // A folder where a file stands is refused at once.
    test::writeTextFile(dir.file("plain"), "x");
    // The game file is missing too: status 2 instead of 1 shows that the folder is checked first.
    test::RunResult r = test::runPlayer({"--headless", "--frames", "5", "--save-dir", dir.file("plain/saves"), dir.file("missing.rpg")},
                                        dir.file("temp"));
    EXPECT_EQ(r.status, 2) << r.err;
}

}  // namespace
}  // namespace qx
