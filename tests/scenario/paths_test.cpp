// Names that try to leave their directory: lump names in a game file (unpacked by the player and
// extracted by the lump tool), and game file names, from which the screenshot and save names are
// made. Absolute names, "..", "/", control characters and overlong names all stay where they
// belong: the unpacked lumps in the player's scratch directory, extracted lumps in the target,
// screenshots and saves beside the game file or in the folder given for them.
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumps/game_file.h"
#include "lumps/lump_tool.h"
#include "shell/save_file.h"
#include "support/case_names.h"
#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// A lump as the game file stores it: the name, a 0, the size (high word first), the data.
void appendLump(authoring::Bytes& out, const std::string& name, const authoring::Bytes& data) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    const auto n = static_cast<std::uint32_t>(data.size());
    for (int shift : {16, 24, 0, 8}) out.push_back(static_cast<std::uint8_t>(n >> shift));
    out.insert(out.end(), data.begin(), data.end());
}

// Every file and directory under root, relative to it.
std::set<std::string> tree(const std::string& root) {
    std::set<std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(root)) all.insert(fs::relative(e.path(), root).generic_string());
    return all;
}

struct HostileName {
    const char* what;
    std::string gameStem;  // the game file is gameStem + ".rpg"
    std::string lump;      // a lump of this name follows the game's own
};

void PrintTo(const HostileName& c, std::ostream* os) { *os << c.what; }

const std::string kOverlong(240, 'L');

const HostileName kNames[] = {
    {"parent", "..", "../UP.GEN"},
    {"parents", "...", "../../UP.GEN"},
    {"absolute", "abs", "/TMP/ABS.GEN"},
    {"slash", "sl", "SUB/X.GEN"},
    {"dot", ".", ".."},
    {"control", "\x01\x1b[2J", "A\x01.GEN"},
    {"tab", "a\tb", "\t.GEN"},
    {"newline", "a\nb", "A\n.GEN"},
    {"crlf", "a\r\n", "B\r\n.GEN"},
    {"backslash", "a\\..\\b", "..\\UP.GEN"},
    {"spaces", "my game", "MY GAME.GEN"},
    {"overlong", kOverlong, kOverlong + ".GEN"},
};

class Paths : public ::testing::TestWithParam<HostileName> {
protected:
    test::TempDir dir;
    // Two levels between the scratch root and the game, so that a name that climbs out lands where
    // the test sees it.
    std::string games = dir.file("a/b/games");
    std::string temp = dir.file("a/b/temp");
    void SetUp() override {
        fs::create_directories(games);
        fs::create_directories(temp);
    }
};

// The player unpacks the game (with the hostile lump at its end), starts a new game, takes a
// screenshot and saves: the screenshot and the save are beside the game, nothing else is left.
TEST_P(Paths, ThePlayerKeepsLumpsScreenshotsAndSavesInTheirDirectories) {
    const HostileName& c = GetParam();
    authoring::Errors errors;
    authoring::Bytes bytes = test::defaultGame().build(errors).serialize();
    ASSERT_TRUE(errors.ok()) << errors.text();
    appendLump(bytes, c.lump, {1, 2, 3});
    const std::string game = games + "/" + c.gameStem + ".rpg";
    ASSERT_TRUE(authoring::writeWholeFile(game, bytes, errors)) << errors.text();
    test::writeTextFile(dir.file("keys.txt"), "20 tap ENTER\n40 tap F12\n60 tap F2\n");

    test::RunResult r = test::runPlayer({"--headless", "--seed", "1", "--input", dir.file("keys.txt"), "--frames", "80", game}, temp);
    const std::string leaf = c.gameStem + ".rpg";
    EXPECT_EQ(r.status, 0) << r.err;

    const std::string shot = c.gameStem.substr(0, 6) + "0.bmp";
    const std::string save = c.gameStem + ".sav";
    EXPECT_EQ(tree(games), (std::set<std::string>{leaf, shot, save}));
    EXPECT_EQ(tree(dir.path), (std::set<std::string>{"a", "a/b", "a/b/games", "a/b/temp", "keys.txt", "a/b/games/" + leaf,
                                                     "a/b/games/" + shot, "a/b/games/" + save}));
}

// Saves kept in a folder of their own (--save-dir, or the data folder when the game's cannot be
// written) are named after the game file alone.
TEST_P(Paths, SaveNamesStayInTheSaveFolder) {
    const HostileName& c = GetParam();
    const std::string game = games + "/" + c.gameStem + ".rpg";
    for (const SavePlace& place : {chooseSavePlace(game, dir.file("saves"), "", ""),
                                   chooseSavePlace(game, dir.file("saves") + "/", "", "")}) {
        EXPECT_EQ(fs::path(place.file).parent_path().string(), dir.file("saves"));
        EXPECT_EQ(fs::path(place.file).filename().string(), c.gameStem + ".sav");
    }
}

// The lump tool refuses a name that would leave the target and writes the rest.
TEST_P(Paths, TheLumpToolExtractsOnlyIntoItsTarget) {
    const HostileName& c = GetParam();
    const std::string out = dir.file("a/b/out");
    fs::create_directories(out + "/SUB");
    authoring::ArchiveContents contents;
    contents.entries.push_back({"GOOD.GEN", 0, 0, {1}});
    contents.entries.push_back({c.lump, 0, 0, {2}});
    contents.entries.push_back({dir.file("ABS.GEN"), 0, 0, {3}});
    authoring::Errors errors;
    EXPECT_EQ(authoring::extractLumps(contents, {}, out, errors), 1);
    EXPECT_FALSE(errors.ok());
    EXPECT_EQ(tree(dir.path), (std::set<std::string>{"a", "a/b", "a/b/games", "a/b/temp", "a/b/out", "a/b/out/SUB",
                                                     "a/b/out/GOOD.GEN"}));
}

INSTANTIATE_TEST_SUITE_P(Names, Paths, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<HostileName>& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace qx
