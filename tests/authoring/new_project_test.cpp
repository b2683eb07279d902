// A new project in one command builds at once; the builder's watch builds again on every change.
#include <filesystem>
#include <fstream>

#include "build/new_project.h"
#include "build_fixture.h"
#include "support/scenario.h"

namespace qx::build::test {
namespace {

namespace fs = std::filesystem;

class NewProject : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process number keep tests that run at the same time out of each
        // other's directories.
        dir = fs::temp_directory_path() / ("qx-new-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // This clears what an interrupted run may have left. The directory is not created again,
        // so a test that needs it to exist must make it.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(NewProject, BuildsAtOnceWithItsMapSavedAsTiledSavesIt) {
    // Not even the parent of game exists at this point, so the command has to create the whole
    // path.
    qx::test::CommandResult r = qx::test::runCommand(std::string(QX_BUILD_TOOL) + " --new " + (dir / "game").string());
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* f : {"game.toml", "game.tiled-project", "dialogue.txt", "maps/home.tmx", "maps/land.tsx", "maps/walls.tsx",
                          "maps/walls.png", "pictures/tiles.png", "pictures/palette.png", "sprites/hero.png", "music/theme.song"})
        EXPECT_TRUE(fs::is_regular_file(dir / "game" / f)) << f;
    std::vector<std::string> messages;
    ASSERT_TRUE(buildProject((dir / "game").string(), (dir / "NEW.RPG").string(), messages)) << messages[0];
    // The NPC of the map stands where the map file puts it, and opens the box of its line of dialogue.
    authoring::GameFile game;
    ASSERT_TRUE(loadProject((dir / "game").string(), game, messages));
    ASSERT_EQ(game.maps.size(), 1u);
    ASSERT_EQ(game.maps[0].npcs.npcs.size(), 1u);
    EXPECT_EQ(game.maps[0].npcs.npcs[0].x, 9);
    EXPECT_EQ(game.maps[0].npcs.npcs[0].y, 7);
    ASSERT_EQ(game.maps[0].npcDefs.defs.size(), 1u);
    const int box = game.maps[0].npcDefs.defs[0].textBox;
    // The number is used as an index next. A negative one would turn into a huge value in the
    // cast, so the test stops here unless it is above 0.
    ASSERT_GT(box, 0);
    EXPECT_EQ(game.textBoxes[static_cast<std::size_t>(box)].lines[0], "Friend: Welcome to your new game!");
}

TEST_F(NewProject, ADirectoryThatHoldsAnythingIsRefused) {
    fs::create_directories(dir);
    std::ofstream(dir / "notes.txt") << "mine";
    qx::test::CommandResult r = qx::test::runCommand(std::string(QX_BUILD_TOOL) + " --new " + dir.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("quendrix-build: " + dir.string() + " is not empty"), std::string::npos) << r.out;
    // The refusal must come before any project file is written, and the file already there must
    // keep its text.
    EXPECT_FALSE(fs::exists(dir / "game.toml"));
    std::string kept;
    std::getline(std::ifstream(dir / "notes.txt"), kept);
    EXPECT_EQ(kept, "mine");
}

TEST_F(NewProject, TheWatchBuildsAgainOnEveryChangeWithItsMessages) {
    std::string error;
    ASSERT_TRUE(writeNewProject((dir / "game").string(), error)) << error;
    const std::string log = (dir / "watch.log").string(), game = (dir / "game").string(), out = (dir / "game" / "GAME.RPG").string();
    // Waits (at most ten seconds) for the log to show `count` lines holding `what`.
    auto waitFor = [&](const std::string& what, int count) {
        return "n=0; while [ \"$(grep -c '" + what + "' " + log + ")\" -lt " + std::to_string(count) +
               " ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done; ";
    };
    // The log is created first so that grep has a file to read. After the first build a bad line
    // is added to game.toml, and once the mistake is logged, sed deletes that last line again,
    // which must bring a second build. The tool is killed and waited for before the log is
    // printed.
    const std::string script =
        ": >" + log + "; " + std::string(QX_BUILD_TOOL) + " " + game + " -o " + out + " --watch >" + log + " 2>&1 & pid=$!; " + waitFor("wrote", 1) +
        "printf 'line = 3\\n' >> " + game + "/game.toml; " + waitFor("mistake", 1) +
        "sed -i '$d' " + game + "/game.toml; " + waitFor("wrote", 2) +
        "kill $pid; wait $pid 2>/dev/null; cat " + log;
    qx::test::CommandResult r = qx::test::runCommand(script);
    EXPECT_NE(r.out.find("quendrix-build: watching " + game), std::string::npos) << r.out;
    // The game is written inside the project: writing it does not count as a change.
    auto first = r.out.find("wrote " + out), mistake = r.out.find("game.toml:"), again = r.out.find("wrote " + out, first + 1);
    // These asserts come before the order is compared, because npos is the largest value and would
    // make a missing line look like a late one.
    ASSERT_NE(first, std::string::npos) << r.out;
    ASSERT_NE(mistake, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("line: unknown field"), std::string::npos) << r.out;
    ASSERT_NE(again, std::string::npos) << r.out;
    EXPECT_LT(first, mistake);
    // If the tool's own output counted as a change, another "wrote" line could appear before the
    // mistake, and this order would fail.
    EXPECT_LT(mistake, again);
    EXPECT_EQ(r.out.find("wrote " + out, again + 1), std::string::npos) << r.out;
}

}  // namespace
}  // namespace qx::build::test
