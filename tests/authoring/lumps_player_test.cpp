// Games from the builder, loaded by the player's own map, hero, item and stat-name loaders.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "archive/unlump.h"
#include "lumps/game_file.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "platform/files.h"
#include "core/game.h"
#include "support/scenario.h"
#include "world/map_load.h"

namespace qx {
namespace {

using namespace authoring;

// Writes the game, unpacks it as start-up does and points a headless game at its lumps.
class PlayerReadsBack : public ::testing::Test {
protected:
    // dir is declared before hg, so the headless game is destroyed before the directory it was
    // given.
    test::TempDir dir;
    std::unique_ptr<test::HeadlessGame> hg;
    // Points into the game that hg owns and is null until load has run.
    Game* g = nullptr;

    // The order matters: the work directory must exist before extraction, and the paths must be
    // set before any loader runs because the lumps are found through lumpBase. A failed assertion
    // returns from load only, so g can still be null in the test that called it.
    void load(const GameFile& game) {
        Errors errors;
        ASSERT_TRUE(game.write(dir.file("game.rpg"), errors)) << errors.text();
        std::filesystem::create_directory(dir.file("work"));
        std::vector<std::uint8_t> buffer(65536);
        extractAllLumps(dir.file("game.rpg"), dir.file("work") + "/", buffer);
        hg = std::make_unique<test::HeadlessGame>("", dir, 40);
        g = hg->game.get();
        g->paths.workDir = dir.file("work");
        g->paths.lumpBase = resolveArchinym(dir.file("game.rpg"), g->paths.workDir);
        ASSERT_TRUE(loadMemoryImage(g->paths.lumpBase + ".gen", g->gen.w.data(), sizeof g->gen.w));
        g->party.heroTags.resize(60);
    }
};

TEST_F(PlayerReadsBack, MapWithNpcsDoorsAndHeader) {
    GameFile game("RT");
    // A default map takes number 0, which makes the map under test number 1 and shows that the
    // loaders pick the right record.
    game.addMap(defaultMap());
    GameMap m = defaultMap(6, 5);
    m.name = "Cellar";
    m.header.nameFrames = 9;
    m.header.edgeMode = 2;
    m.header.edgeTile = 33;
    m.tiles.at(5, 4) = 77;
    m.pass.at(0, 1) = pass::west;
    m.foes.at(2, 3) = 1;
    m.npcDefs.defs.resize(1);
    m.npcDefs.defs[0].speed = 3;
    m.npcs.npcs.push_back({2, 3, 1, 1, 0});
    m.doors.doors.push_back({4, 0, true});
    m.doorLinks.links.push_back({0, 0, 0, -5, 0});
    game.addMap(m);
    game.general.startMap = 1;
    load(game);
    // loadMap takes no map number; it loads whichever map currentMap names.
    g->currentMap = 1;
    loadMap(*g);
    EXPECT_EQ(g->pf.timer.frame, 0);  // no error screen
    EXPECT_EQ(g->noticeText, "Cellar");
    EXPECT_EQ(g->noticeFrames, 9);
    EXPECT_EQ(g->map.info[MapInfo::edgeMode], 2);
    EXPECT_EQ(g->pf.tiles.edgeTile, 33);
    EXPECT_EQ(mapWidth(*g), 6);
    EXPECT_EQ(mapHeight(*g), 5);
    // The map is 6 tiles wide, so tile (5, 4) is byte 4 + 4 * 6 + 5 = 33.
    EXPECT_EQ(wordByte(g->map.tiles.data(), 4 + 4 * 6 + 5), 77);
    EXPECT_EQ(wordByte(g->map.pass.data(), 4 + 6), pass::west);
    // Unlike the tile and pass layers, the foe map keeps its 7-byte image header in memory. With 4
    // bytes of size after that, its tiles start at byte 11.
    ASSERT_EQ(g->map.foeMap.size(), 7u + 4 + 30);
    EXPECT_EQ(g->map.foeMap[11 + 3 * 6 + 2], 1);
    // Loading turns tile positions into pixels, 20 to a tile: x 2 becomes 40 and y 3 becomes 60.
    // The + 1 that the file adds to y has been taken off again.
    EXPECT_EQ(g->map.npcs[static_cast<std::size_t>(npc::at(npc::x, 0))], 40);
    EXPECT_EQ(g->map.npcs[static_cast<std::size_t>(npc::at(npc::y, 0))], 60);
    EXPECT_EQ(g->map.npcs[static_cast<std::size_t>(npc::at(npc::dir, 0))], 1);
    // The loader also replaces the stored speed, so a 3 in the file is 10 in the running game.
    EXPECT_EQ(g->map.npcDefs[npcdef::speed], 10);
    EXPECT_EQ(g->map.doors[0], 4);
    // The door is on row 0 and y is kept as row + 1, even after loading.
    EXPECT_EQ(g->map.doors[100], 1);
    EXPECT_EQ(g->map.doors[200], 1);
    EXPECT_EQ(g->map.doorLinks[500], -5);
    EXPECT_EQ(g->map.doorLinks[1], -1);  // an unused link names no door
}

TEST_F(PlayerReadsBack, HeroJoinsWithItsNameStatsAndWeapon) {
    GameFile game("RT");
    authoring::HeroDef h = defaultHero();
    h.name = "Mira";
    h.walkPicture = 0;
    h.startLevel = 0;
    // The hero starts at level 0, which takes the first number of the pair, 55, as its maximum HP.
    h.statGrowth[0] = {55, 999};
    h.defaultWeapon = 1;
    game.heroes = {defaultHero(), h};
    authoring::ItemDef club = defaultItem();
    club.name = "Club";
    club.weaponPicture = 0;
    game.items = {defaultItem(), club};
    authoring::StatNames names = defaultStatNames();
    names.names[32] = "Coins";
    game.statNames = names;
    load(game);
    // Heroes are added by id, which is the definition's number + 1, so id 2 is the second
    // definition; the last argument is the party slot.
    addHero(*g, 2, 0);
    const HeroSlot& s = g->party.slots[0];
    EXPECT_EQ(s.heroId, 2);
    EXPECT_EQ(s.name, "Mira");
    EXPECT_EQ(s.stats[stat::hp][stat::max], 55);
    EXPECT_EQ(s.stats[stat::level][stat::cur], 0);
    EXPECT_EQ(s.stats[stat::defaultWeapon][stat::cur], 2);  // item id = definition + 1

    qx::ItemDef def{};
    // This call takes the definition's own number, not the item id: 1 is the Club, whose id is 2.
    readItemDef(*g, 1, def);
    // The name is held one character to a word, with its length in front.
    EXPECT_EQ(def[0], 4);
    EXPECT_EQ(def[1], 'C');
    loadStatNames(*g);
    EXPECT_EQ(g->party.statNames[32], "Coins");
    // Only name 32 was changed, so the first one still has its default text.
    EXPECT_EQ(g->party.statNames[0], "HP");
}

}  // namespace
}  // namespace qx
