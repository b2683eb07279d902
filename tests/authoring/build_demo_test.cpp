// The bundled demo game builds from its project and has what it is there to show.
#include "build_fixture.h"

#include <algorithm>

#include "lumps/lump_tool.h"

namespace qx::build::test {
namespace {

using authoring::getWord;

TEST(BuildDemo, BuildsCleanWithItsTownAndHouse) {
    auto out = std::filesystem::temp_directory_path() / ("qx-build-demo-" + std::to_string(::getpid()) + ".rpg");
    std::vector<std::string> messages;
    ASSERT_TRUE(buildProject(QX_SOURCE_DIR "/games/demo", out.string(), messages)) << messages.front();
    authoring::Bytes bytes;
    authoring::Errors errors;
    ASSERT_TRUE(authoring::readWholeFile(out.string(), bytes, errors));
    std::filesystem::remove(out);
    auto c = authoring::readArchive(bytes);
    ASSERT_TRUE(c.complete);
    for (const auto& problem : authoring::checkGame(c)) ADD_FAILURE() << problem;
    auto lump = [&](const std::string& name) { return findLump(c, name); };

    EXPECT_EQ(lump("DEMO.DT0").size(), 4u * 636);  // Ayla, Bram, Cora and Dara of the hiring hall
    // The town: at least 40 x 30, animated water, overhead tiles, a door leading into the house and back.
    auto tiles = lump("DEMO.T00"), pass = lump("DEMO.P00");
    EXPECT_GE(getWord(tiles, 7), 40);
    EXPECT_GE(getWord(tiles, 9), 30);
    EXPECT_TRUE(std::any_of(tiles.begin() + 11, tiles.end(), [](int t) { return t >= 160 && t <= 207; }));
    EXPECT_TRUE(std::any_of(pass.begin() + 11, pass.end(), [](int p) { return (p & 128) != 0; }));
    auto tap = lump("DEMO.TAP");
    EXPECT_TRUE(std::any_of(tap.begin() + 4, tap.begin() + 22, [](int b) { return b != 0; })) << "water does not move";
    for (int map : {0, 1}) {
        auto links = lump(map == 0 ? "DEMO.D00" : "DEMO.D01");
        EXPECT_EQ(getWord(links, 7 + 2 * 400), 1 - map) << "map " << map << " leads to the other";
    }
    auto npcs = lump("DEMO.L00");
    EXPECT_GT(getWord(npcs, 7 + 2 * 600), 0) << "the town has NPCs";
    EXPECT_NE(c.entries.end(), std::find_if(c.entries.begin(), c.entries.end(), [](const auto& e) { return e.name == "DEMO.0"; }))
        << "the title song";
}

}  // namespace
}  // namespace qx::build::test
