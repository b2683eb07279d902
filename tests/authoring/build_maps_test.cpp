// Text-grid maps and Tiled maps describe the same map lumps.
#include "build_fixture.h"

namespace qx::build::test {
namespace {

// Builds the same small map from a text grid and from a Tiled file and compares the resulting
// lumps, then feeds in faulty maps and looks for the message each should bring. The fixture adds
// the tag and the formation set that the map texts refer to. A test writes a map file, points the
// manifest's first map at it through useMap, and builds; to switch to another file it first
// restores the saved manifest.
class BuildMaps : public BuildProject {
protected:
    void SetUp() override {
        BuildProject::SetUp();
        manifest += "\n[tags]\nopen = 2\n\n[[formationSets]]\nname = \"field\"\nweight = 10\n";
    }
    // The manifest's first map, with `extra` added to its table and its file replaced.
    void useMap(const std::string& file, const std::string& extra) {
        // The replaced text must still be in the manifest: a second call on the same manifest
        // finds nothing, and replace then throws std::out_of_range. The extra lines go straight
        // after the file key so that they stay in that map's table.
        auto at = manifest.find("file = \"maps/town.toml\"");
        manifest.replace(at, std::string("file = \"maps/town.toml\"").size(), "file = \"" + file + "\"\n" + extra);
        // the placements of the default map go: the test gives its own
        at = manifest.find("placements = [{ npc = \"man\", x = 2, y = 0 }]");
        manifest.erase(at, std::string("placements = [{ npc = \"man\", x = 2, y = 0 }]").size());
    }
};

// A map of 3 x 2 cells. Its tiles are 0, 5, 0 / 160, 0, 0, and the "x" wall is all four sides (15)
// plus overhead (128), which makes 143.
constexpr const char* kTextMap = R"(tiles = """
.#.
~..
"""
walls = """
.x.
x..
"""
foes = """
11.
...
"""
[legend.tiles]
"." = 0
"#" = 5
"~" = 160
[legend.walls]
"." = 0
"x" = ["all", "overhead"]
[legend.foes]
"1" = "field"
"." = "none"
)";

// The same map in Tiled's terms. A cell holds the tileset's firstgid plus the tile number, and 0
// means empty: 161 - 1 is tile 160, and 1144 - 1001 is wall 143. The first foe tile, 2001, means
// formation set 0. Objects are placed in pixels, so with tiles of 20 the door at (40, 20) stands
// on tile (2, 1).
constexpr const char* kTiledMap = R"({
  "width": 3, "height": 2, "tilewidth": 20, "tileheight": 20, "orientation": "orthogonal", "infinite": false,
  "tilesets": [{"firstgid": 1, "name": "tiles", "image": "../pictures/tiles.png", "tilewidth": 20, "tileheight": 20},
               {"firstgid": 1001, "name": "walls"}, {"firstgid": 2001, "name": "foes"}],
  "layers": [
    {"type": "tilelayer", "name": "tiles", "width": 3, "height": 2, "data": [1, 6, 1, 161, 1, 1]},
    {"type": "tilelayer", "name": "walls", "width": 3, "height": 2, "data": [0, 1144, 0, 1144, 0, 0]},
    {"type": "tilelayer", "name": "foes", "width": 3, "height": 2, "data": [2001, 2001, 0, 0, 0, 0]},
    {"type": "objectgroup", "name": "npcs", "objects": [
      {"name": "man", "x": 0, "y": 20, "properties": [{"name": "direction", "type": "string", "value": "left"}]}]},
    {"type": "objectgroup", "name": "doors", "objects": [
      {"x": 40, "y": 20, "properties": [{"name": "toMap", "type": "string", "value": "Town"},
                                         {"name": "toDoor", "type": "int", "value": 0},
                                         {"name": "if", "type": "string", "value": "tag:open"}]}]}
  ]
})";

TEST_F(BuildMaps, TextGridAndTiledMapGiveTheSameLumps) {
    const std::vector<std::string> names = {"GAME.T00", "GAME.P00", "GAME.E00", "GAME.L00", "GAME.D00", "GAME.DOX"};
    // Kept because useMap cuts out the text it searches for; the Tiled half needs it back.
    std::string base = manifest;

    write("maps/grid.toml", kTextMap);
    useMap("maps/grid.toml",
           "placements = [{ npc = \"man\", x = 0, y = 1, direction = \"left\" }]\n"
           "doors = [{ x = 2, y = 1 }]\nlinks = [{ door = 0, toMap = \"Town\", toDoor = 0, if = \"tag:open\" }]\n");
    ASSERT_TRUE(build()) << allMessages();
    auto fromGrid = contents();

    manifest = base;
    write("maps/tiled.json", kTiledMap);
    useMap("maps/tiled.json", "");
    ASSERT_TRUE(build()) << allMessages();
    auto fromTiled = contents();

    for (const auto& n : names) EXPECT_EQ(lump(fromGrid, n), lump(fromTiled, n)) << n;
    // And they hold what both describe: a wall-and-overhead tile, a foe byte of set 0 + 1, the door at (2, 1).
    auto pass = lump(fromGrid, "GAME.P00");
    // The cells start at byte 11, after 7 bytes of header and two size words. This is cell (1, 0).
    EXPECT_EQ(pass[11 + 1], 143);
    EXPECT_EQ(lump(fromGrid, "GAME.E00")[11 + 0], 1);
    auto doors = lump(fromGrid, "GAME.DOX");
    EXPECT_EQ(authoring::getWord(doors, 0), 2);
    // The door's y is stored one higher than given, so row 1 reads as 2.
    EXPECT_EQ(authoring::getWord(doors, 200), 2);
    EXPECT_EQ(authoring::getWord(doors, 400), 1);
}

TEST_F(BuildMaps, GridMistakesNameTheLayerAndRow) {
    write("maps/grid.toml", "tiles = \"\"\"\n...\n..\n\"\"\"\nwalls = \"\"\"\n...\n\"\"\"\n[legend.tiles]\n\".\" = 0\n");
    useMap("maps/grid.toml", "");
    EXPECT_FALSE(build());
    EXPECT_NE(allMessages().find("maps/grid.toml:3: tiles: row 1 is 2 characters wide, the map 3"), std::string::npos) << allMessages();
    EXPECT_NE(allMessages().find("maps/grid.toml:6: walls: has 1 rows, the tile grid 2"), std::string::npos) << allMessages();
}

TEST_F(BuildMaps, GridMayBeAListOfRows) {
    std::string base = manifest;
    write("maps/grid.toml", "tiles = \"\"\"\n.#.\n#..\n\"\"\"\n[legend.tiles]\n\".\" = 0\n\"#\" = 3\n");
    useMap("maps/grid.toml", "");
    ASSERT_TRUE(build()) << allMessages();
    auto asText = findLump(contents(), "GAME.T00");

    manifest = base;
    write("maps/rows.toml", "tiles = [\n  \".#.\",\n  \"#..\",\n]\n[legend.tiles]\n\".\" = 0\n\"#\" = 3\n");
    useMap("maps/rows.toml", "");
    ASSERT_TRUE(build()) << allMessages();
    EXPECT_EQ(findLump(contents(), "GAME.T00"), asText);

    write("maps/rows.toml", "tiles = [\n  \".#.\",\n  \"#.\",\n]\n[legend.tiles]\n\".\" = 0\n\"#\" = 3\n");
    EXPECT_FALSE(build());
    EXPECT_NE(allMessages().find("maps/rows.toml:3: tiles: row 1 is 2 characters wide"), std::string::npos) << allMessages();
}

TEST_F(BuildMaps, FoeLegendNamesAFormationSet) {
    std::string grid = kTextMap;
    grid.replace(grid.find("\"1\" = \"field\""), 13, "\"1\" = \"swamp\"");
    write("maps/grid.toml", grid);
    useMap("maps/grid.toml", "");
    EXPECT_FALSE(build());
    EXPECT_NE(allMessages().find("maps/grid.toml: legend.foes: no formation set named \"swamp\""), std::string::npos) << allMessages();
}

TEST_F(BuildMaps, TiledMistakesAreReported) {
    struct Case {
        std::string from, to, expected;
    };
    // Each case changes the first match of its text. That is why some carry a neighbouring key:
    // "walls" followed by "width" picks the layer and not the tileset of that name. Coordinates
    // such as 1e300 have to be refused before they are converted, since turning a double that does
    // not fit into an int is undefined behaviour.
    const std::vector<Case> cases = {
        {"\"name\": \"walls\", \"width\"", "\"name\": \"clouds\", \"width\"",
         "tile layer \"clouds\": is none of the game's layers tiles, walls and foes"},
        {"[1, 6, 1, 161, 1, 1]", "[1, 6, 1]", "maps/tiled.json:6:69: layers[0].data: has 3 cells, the layer 6"},
        {"\"x\": 40, \"y\": 20", "\"x\": 400, \"y\": 20", "lies outside the map"},
        {"\"x\": 40, \"y\": 20", "\"x\": 1e300, \"y\": 20", "lies outside the map"},
        {"\"x\": 40, \"y\": 20", "\"x\": 40, \"y\": -1e300", "lies outside the map"},
        {"\"name\": \"man\"", "\"name\": \"woman\"", "no NPC definition named \"woman\""},
        // numbers that must never become indices
        {"{\"x\": 40, \"y\": 20, \"properties\": [", "{\"x\": 40, \"y\": 20, \"properties\": [{\"name\": \"id\", \"value\": -5}, ",
         "door id must be 0..99"},
        {"\"type\": \"int\", \"value\": 0}", "\"type\": \"int\", \"value\": -3}", "property toDoor: must be a door number 0..99"},
        {"\"width\": 3, \"height\": 2, \"tilewidth\"", "\"width\": 30000000000, \"height\": 2, \"tilewidth\"",
         "maps/tiled.json:2:3: width: map size 30000000000 x 2 out of range"},
        {"\"x\": 40", "\"x\": \"forty\"", "maps/tiled.json:12:8: layers[4].objects[0].x: must be a number"},
        {"\"name\": \"tiles\", \"width\": 3", "\"name\": 7, \"width\": 3", "maps/tiled.json:6:27: layers[0].name: must be a text"},
    };
    std::string base = manifest;
    for (const auto& c : cases) {
        std::string tiled = kTiledMap;
        // If a case's text is no longer in the map, replace throws, so the case cannot quietly
        // test an unchanged map.
        tiled.replace(tiled.find(c.from), c.from.size(), c.to);
        write("maps/tiled.json", tiled);
        manifest = base;
        useMap("maps/tiled.json", "");
        EXPECT_FALSE(build()) << c.expected;
        EXPECT_NE(allMessages().find(c.expected), std::string::npos) << "wanted: " << c.expected << "\ngot:\n" << allMessages();
    }
}

}  // namespace
}  // namespace qx::build::test
