// The builder turns a project into a game file, and refuses a project with mistakes without writing anything.
#include "support/case_names.h"
#include "build_fixture.h"

#include <algorithm>
#include <fstream>

#include "lumps/lump_tool.h"
#include "support/scenario.h"

namespace qx::build::test {
namespace {

using authoring::getWord;

// Runs the whole builder on a small project in a temporary directory and inspects what comes out:
// the lumps of the finished game, the messages for a faulty project, and the files left on disk.
// Tests edit the default manifest text and call build(), or write a manifest themselves and call
// buildProject or the command-line tool. A table of single mistakes runs through one parameterized
// test, which also checks that an older game file survives a failed build. The last tests cover
// standard output, leftovers of a killed build, an output that cannot be replaced, and warnings.
TEST_F(BuildProject, SmallProjectBuildsIntoACleanGame) {
    ASSERT_TRUE(build()) << allMessages();
    auto c = contents();
    ASSERT_TRUE(c.complete);
    EXPECT_TRUE(authoring::checkGame(c).empty());

    // The archinym comes from the output name; the map keeps its grid, legend tiles and walls.
    auto tiles = lump(c, "GAME.T00");
    // 7 bytes of header, two words for width and height, then one byte for each of the 4 x 2
    // cells.
    ASSERT_EQ(tiles.size(), 7u + 4 + 8);
    EXPECT_EQ(getWord(tiles, 7), 4);
    EXPECT_EQ(getWord(tiles, 9), 2);
    // Cells run row by row, so index 5 is x 1, y 1 on the map 4 wide.
    EXPECT_EQ(std::vector<int>(tiles.begin() + 11, tiles.end()), (std::vector<int>{0, 5, 0, 0, 0, 160, 0, 0}));
    auto pass = lump(c, "GAME.P00");
    // 15 is a wall on all four sides; 129 is 128 for overhead plus a single side bit.
    EXPECT_EQ(std::vector<int>(pass.begin() + 11, pass.end()), (std::vector<int>{0, 15, 0, 0, 0, 129, 0, 0}));

    // The hero and the NPC use the same picture: one walkabout record, one palette of entries 33 and 40.
    EXPECT_EQ(lump(c, "GAME.PT4").size(), 1600u);
    auto pal = lump(c, "GAME.PAL");
    // 16 bytes of header and one palette of 16. Two palettes would mean that the shared picture
    // had been stored twice.
    ASSERT_EQ(pal.size(), 32u);
    EXPECT_EQ(getWord(pal, 0), 4444);
    EXPECT_EQ(getWord(pal, 2), 0);
    // Slot 0 of the palette, at byte 16, is transparency, so the first real colour is at 17.
    EXPECT_EQ(pal[17], 33);
    EXPECT_EQ(pal[18], 40);
    EXPECT_EQ(pal[19], 0);

    // The NPC opens box 1 ("hello"); its placement sits at tile (2, 0), stored one row lower.
    auto defs = lump(c, "GAME.N00");
    EXPECT_EQ(getWord(defs, 7 + 2 * 4), 1);
    auto npcs = lump(c, "GAME.L00");
    // The lump keeps columns of words, 600 bytes apart: first x, then y, then the NPC. Row 0 is
    // stored as 1, and so is definition 0, which lets 0 mark an empty place.
    EXPECT_EQ(getWord(npcs, 7), 2);
    EXPECT_EQ(getWord(npcs, 7 + 600), 1);
    EXPECT_EQ(getWord(npcs, 7 + 1200), 1);
    auto say = lump(c, "GAME.SAY");
    // Two boxes of 400 bytes; box 1 starts at byte 400 and its text is 11 characters long.
    ASSERT_EQ(say.size(), 800u);
    EXPECT_EQ(std::string(say.begin() + 400, say.begin() + 411), "Hello there");

    auto gen = lump(c, "GAME.GEN");
    EXPECT_EQ(getWord(gen, 7 + 2 * 102), 1);
    EXPECT_EQ(getWord(gen, 7 + 2 * 95), 5);
}

TEST_F(BuildProject, JsonManifestGivesTheSameGame) {
    ASSERT_TRUE(build()) << allMessages();
    authoring::Bytes fromToml;
    authoring::Errors errors;
    ASSERT_TRUE(authoring::readWholeFile(out.string(), fromToml, errors));
    // With the TOML manifest gone, the same directory is built from game.json.
    std::filesystem::remove(dir / "game.toml");
    write("game.json", R"({"general": {"palette": "pictures/palette.png", "startMap": "Town", "startX": 1, "startY": 1},
      "tilesets": [{"name": "outside", "file": "pictures/tiles.png"}],
      "heroes": [{"name": "Ayla", "walkaboutPicture": "pictures/hero.png"}],
      "textBoxes": [{"name": "nothing"}, {"name": "hello", "lines": ["Hello there"]}],
      "maps": [{"name": "Town", "file": "maps/town.toml", "tileset": "outside",
                "npcs": [{"name": "man", "picture": "pictures/hero.png", "textBox": "hello"}],
                "placements": [{"npc": "man", "x": 2, "y": 0}]}]})");
    // Cleared so that a failure below shows the messages of this build alone.
    messages.clear();
    ASSERT_TRUE(buildProject(dir.string(), out.string(), messages)) << allMessages();
    authoring::Bytes fromJson;
    ASSERT_TRUE(authoring::readWholeFile(out.string(), fromJson, errors));
    // Equality to the byte also rules out anything that differs between two runs, such as a time
    // stamp in the game file.
    EXPECT_EQ(fromJson, fromToml);
}

TEST_F(BuildProject, JsonMistakesNameTheirLine) {
    write("game.json", "{\n  \"general\": {\n    \"startMap\": 0,\n    \"startMapp\": 0\n  },\n"
                       "  \"maps\": [{\"file\": \"maps/town.toml\",\n             \"edgeMode\": \"fold\"}]\n}\n");
    messages.clear();
    EXPECT_FALSE(buildProject(dir.string(), out.string(), messages));
    EXPECT_NE(allMessages().find("game.json:4:5: general.startMapp: unknown field"), std::string::npos) << allMessages();
    EXPECT_NE(allMessages().find("game.json:7:14: maps[0].edgeMode: unknown value \"fold\""), std::string::npos) << allMessages();
}

// A field of a table is placed at its key, an entry of a list at its value; a syntax error where the parser stopped.
TEST_F(BuildProject, TomlMistakesNameTheirLineAndColumn) {
    write("game.toml", "[general]\n  startMapp = 0\n\n[[maps]]\nfile = \"maps/town.toml\"\nnpcs = [{ name = \"man\", "
                       "textBox = \"goodbye\" }]\nedgeMode = \"fold\"\nplacements = [{ npc = \"man\", x = 0, y = 0 }, 7]\n");
    messages.clear();
    EXPECT_FALSE(buildProject(dir.string(), out.string(), messages));
    // All four come from one build. The textBox key is at column 25 of its line, while the stray 7
    // in the placements list has no key and is placed at its own column, 46.
    for (const char* m : {"game.toml:2:3: general.startMapp: unknown field\n", "game.toml:6:25: maps[0].npcs[0].textBox: no text box named \"goodbye\"\n",
                          "game.toml:7:1: maps[0].edgeMode: unknown value \"fold\" (crop, wrap, tile)\n", "game.toml:8:46: maps[0].placements[1]: "})
        EXPECT_NE(allMessages().find(m), std::string::npos) << m << " in\n" << allMessages();
    write("game.toml", "[general]\nstartX = 1\nstartY = [1,\n");
    messages.clear();
    EXPECT_FALSE(buildProject(dir.string(), out.string(), messages));
    // After a syntax error there is no manifest to check, so exactly one message is expected. Its
    // line is tested but not its column.
    ASSERT_EQ(messages.size(), 1u) << allMessages();
    EXPECT_EQ(messages[0].rfind("game.toml:3:", 0), 0u) << messages[0];
}

TEST_F(BuildProject, JsonNumberBeyondAnyRangeIsAMistake) {
    // A number of 401 digits with an exponent of 99999 is far beyond the largest double, about
    // 1.8e308. The build must answer with a message and not let an exception or an infinity
    // through.
    write("game.json", "{\"general\": {\"startX\": 7" + std::string(400, '7') + "E99999}}");
    messages.clear();
    EXPECT_FALSE(buildProject(dir.string(), out.string(), messages));
    EXPECT_NE(allMessages().find("game.json: not valid JSON"), std::string::npos) << allMessages();
}

TEST_F(BuildProject, FontFromAPictureOfGlyphs) {
    // Glyph 65 sits in cell (1, 4); a light opaque pixel is set, a dark or transparent one is not.
    Image font = solidImage(128, 128, {0, 0, 0, 255});
    // Cells are 8 x 8, sixteen to a row: 65 = 4 * 16 + 1, so the glyph's corner is at pixel (8,
    // 32). The three pixels are at (2, 3), (2, 5) and (7, 7) within it.
    setPixel(font, 8 + 2, 32 + 3, {255, 255, 255, 255});
    setPixel(font, 8 + 2, 32 + 5, {255, 255, 255, 0});
    setPixel(font, 8 + 7, 32 + 7, {200, 200, 200, 255});
    writeImage("pictures/font.png", font);
    manifest.replace(manifest.find("startX = 1"), 10, "startX = 1\nfont = \"pictures/font.png\"");
    ASSERT_TRUE(build()) << allMessages();
    auto fnt = findLump(contents(), "GAME.FNT");
    ASSERT_EQ(fnt.size(), 7u + 2048);
    // A glyph takes 8 bytes, one for each column, and the bit number is the row: pixel (2, 3) is
    // bit 3 of byte 2. Had the transparent pixel at (2, 5) counted, bit 5 would be set here too.
    EXPECT_EQ(fnt[7 + 65 * 8 + 2], 1 << 3);
    EXPECT_EQ(fnt[7 + 65 * 8 + 7], 1 << 7);
    // Two bytes of the 2048 are set, so no dark pixel of any other glyph has leaked in.
    EXPECT_EQ(std::count(fnt.begin() + 7, fnt.end(), 0), 2048 - 2);

    // The manifest still names the font, so the next build meets the wrong size.
    writeImage("pictures/font.png", solidImage(64, 64, {0, 0, 0, 255}));
    EXPECT_FALSE(build());
    EXPECT_NE(allMessages().find("a font picture is 128 x 128"), std::string::npos) << allMessages();
}

// One edit that spoils the default manifest, and the message it must bring. Since the text to
// replace must occur in that manifest, changing the manifest can break cases here.
struct Mistake {
    const char* what;
    std::string from, to;  // replaced in the default manifest (from empty: appended)
    std::string expected;  // part of a message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Mistake. Without it a failing case would be shown as raw bytes.
void PrintTo(const Mistake& m, std::ostream* os) { *os << m.what; }

class BuildMistake : public BuildProject, public ::testing::WithParamInterface<Mistake> {};

TEST_P(BuildMistake, IsReportedAndNothingIsWritten) {
    const Mistake& m = GetParam();
    if (m.from.empty()) {
        manifest += m.to;
    } else {
        auto at = manifest.find(m.from);
        // Stops a case whose text has gone from the default manifest with a clear failure; replace
        // would throw instead.
        ASSERT_NE(at, std::string::npos) << m.from;
        manifest.replace(at, m.from.size(), m.to);
    }
    // These faulty files are written for all cases, but a build meets one only when the case's
    // edit names it. The sprite has 16 colours, one more than fits.
    Image colourful = solidImage(160, 20, {0, 0, 0, 0});
    for (int k = 0; k < 16; ++k) setPixel(colourful, k, 0, entryColour(100 + k));
    writeImage("pictures/colourful.png", colourful);
    writeImage("pictures/small.png", solidImage(100, 100, entryColour(1)));
    write("maps/bad.toml", "tiles = \"\"\"\n..\n.Z\n\"\"\"\n[legend.tiles]\n\".\" = 0\n");
    write("music/bad.song", "tempo 120\nvoice 0 clarinet\n0: c4/4 h4\n");
    // An older game stays as it was.
    std::ofstream(out, std::ios::binary) << "old";

    EXPECT_FALSE(build());
    EXPECT_NE(allMessages().find(m.expected), std::string::npos) << "wanted: " << m.expected << "\ngot:\n" << allMessages();
    // The older file must hold its old bytes, so a failed build may neither truncate nor delete
    // it.
    std::ifstream in(out, std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "old");
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".part"));
}

// The positions in the expected messages depend on the layout of the default manifest. An appended
// box is textBoxes[2] because two exist already, and the case of the damaged image names
// game.toml, a file that exists but is no PNG. The short description of each case also supplies
// its test name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BuildMistake,
    ::testing::Values(
        Mistake{"unknown field", "startX = 1", "startX = 1\nstartMapp = 2", "game.toml:5:1: general.startMapp: unknown field"},
        Mistake{"out of range", "startY = 1", "startY = 40000", "general.startY: value 40000 out of range 0..32767"},
        Mistake{"wrong kind", "startY = 1", "startY = \"top\"", "general.startY: must be an integer, not a text"},
        Mistake{"text too long", "name = \"Ayla\"", "name = \"Aylathemightywarrior\"", "heroes[0].name: text \"Aylathemightywarrior\" is longer than 16"},
        Mistake{"missing image", "pictures/tiles.png", "pictures/none.png", "tilesets[0].file: missing image pictures/none.png"},
        Mistake{"missing palette file", "pictures/palette.png", "pictures/colours.pal", "general.palette: missing palette file pictures/colours.pal"},
        Mistake{"damaged image", "pictures/tiles.png", "game.toml", "tilesets[0].file: not a PNG image: game.toml"},
        Mistake{"wrong image size", "pictures/tiles.png", "pictures/small.png", "wrong image size 100 x 100 (a tileset or backdrop is 320 x 200)"},
        Mistake{"too many colours", "walkaboutPicture = \"pictures/hero.png\"", "walkaboutPicture = \"pictures/colourful.png\"",
                "heroes[0].walkaboutPicture: pictures/colourful.png: too many colours: 16"},
        Mistake{"missing hero", "", "\n[[textBoxes]]\nheroes = { add = \"Nobody\" }\n", "textBoxes[2].heroes.add: no hero named \"Nobody\""},
        Mistake{"missing item by number", "textBox = \"hello\"", "textBox = \"hello\", itemGiven = 7",
                "maps[0].npcs[0].itemGiven: item 7 does not exist (there are 0)"},
        Mistake{"missing map", "startMap = \"Town\"", "startMap = \"Atlantis\"", "general.startMap: no map named \"Atlantis\""},
        Mistake{"missing box", "textBox = \"hello\"", "textBox = \"goodbye\"", "maps[0].npcs[0].textBox: no text box named \"goodbye\""},
        Mistake{"missing tag", "lines = [\"Hello there\"]", "lines = [\"Hello there\"]\ninstead = { if = \"tag:open\", box = 0 }",
                "textBoxes[1].instead.if: no tag named \"open\""},
        Mistake{"unknown legend character", "maps/town.toml", "maps/bad.toml", "maps/bad.toml:3: tiles: character 'Z' at column 1 is not in the legend"},
        Mistake{"missing map file", "maps/town.toml", "maps/gone.toml", "maps/gone.toml: cannot be opened"},
        Mistake{"link to a missing door", "placements", "links = [{ door = 0, toMap = \"Town\", toDoor = 0 }]\nplacements",
                "a link leaves from door 0, which this map does not have"},
        Mistake{"song that does not compile", "", "\n[[songs]]\nfile = \"music/bad.song\"\n", "music/bad.song:3:9: unknown note 'h4'"},
        Mistake{"missing song file", "", "\n[[songs]]\nfile = \"music/none.song\"\n", "songs[0].file: missing song file music/none.song"},
        Mistake{"syntax error", "[[heroes]]", "[[heroes]", "game.toml:11:10: "}),
    qx::test::NameFromWhat());

TEST_F(BuildProject, TooManyMapsForALongArchinymAreNamed) {
    manifest.replace(manifest.find("[general]\n"), 10, "[general]\narchinym = \"MOSSBROO\"\n");
    // With the default map these are maps 0 to 100, and 100 is the first with three digits: 8
    // letters and ".T100" make 13 characters, where ".T99" makes 12.
    for (int n = 1; n <= 100; ++n) manifest += "\n[[maps]]\nname = \"Copy" + std::to_string(n) + "\"\nfile = \"maps/town.toml\"\ntileset = \"outside\"\n";
    EXPECT_FALSE(build());
    EXPECT_NE(allMessages().find("map 100: lump names such as \"MOSSBROO.T100\" would have 13 characters"), std::string::npos)
        << allMessages();
    EXPECT_EQ(messages.size(), 1u) << allMessages();
}

TEST_F(BuildProject, EveryMistakeIsListed) {
    manifest.replace(manifest.find("startX = 1"), 10, "startX = -1\nsurprise = 1");
    manifest += "\n[[heroes]]\nname = \"Bo\"\ndefaultWeapon = \"Spoon\"\n";
    EXPECT_FALSE(build());
    // Exactly three: the negative startX, the unknown field and the weapon that does not exist.
    // Neither a mistake left out nor one reported twice would pass.
    EXPECT_EQ(messages.size(), 3u) << allMessages();
}

// "-o -" puts the game on standard output and nothing else there; the archinym comes from the project's name.
TEST_F(BuildProject, DashOutputWritesTheGameToStandardOutput) {
    // The lump names contain the archinym, so the reference game must carry the directory's name
    // for the two files to be equal.
    const std::filesystem::path named = dir / "out" / (dir.filename().string() + ".rpg");
    write("game.toml", manifest);
    ASSERT_TRUE(buildProject(dir.string(), named.string(), messages)) << allMessages();
    authoring::Bytes expected, piped;
    authoring::Errors errors;
    ASSERT_TRUE(authoring::readWholeFile(named.string(), expected, errors));
    // The slash after the directory is deliberate: the last component of such a path is empty, and
    // the archinym must still come out as the directory's name. The two outputs go to separate
    // files so that each can be checked.
    const std::string run = "{ " + std::string(QX_BUILD_TOOL) + " " + dir.string() + "/ -o - >" + (dir / "piped").string() +
                            " 2>" + (dir / "err").string() + "; }";
    ASSERT_EQ(qx::test::runCommand(run).status, 0);
    ASSERT_TRUE(authoring::readWholeFile((dir / "piped").string(), piped, errors));
    // Compared inside EXPECT_TRUE so that a failure prints two sizes and not two whole binary
    // files.
    EXPECT_TRUE(piped == expected) << piped.size() << " bytes piped, " << expected.size() << " written";
    EXPECT_EQ(std::filesystem::file_size(dir / "err"), 0u);

    // A project with a mistake puts nothing on standard output.
    manifest += "surprise = 1\n";
    write("game.toml", manifest);
    EXPECT_EQ(qx::test::runCommand(run).status, 1);
    // The shell empties the file before the tool starts, so nothing of the first run is left and a
    // size of 0 means that this run wrote nothing.
    EXPECT_EQ(std::filesystem::file_size(dir / "piped"), 0u);
    std::ifstream err(dir / "err");
    std::string first;
    std::getline(err, first);
    EXPECT_EQ(first, "game.toml:28:1: maps[0].surprise: unknown field");
}

TEST_F(BuildProject, ABuildKilledInTheMiddleLeavesNothingOnceTheNextOneEnds) {
    // The new game file of a killed build: no writer holds it any more.
    const std::filesystem::path stray = out.parent_path() / ("." + out.filename().string() + ".k1lled0build.tmp");
    std::ofstream(stray) << "half a game";
    // Shares the start of the stray file's name but not its ending. The clean-up must go by the
    // whole pattern, or it would delete a file that is not the builder's.
    const std::filesystem::path mine = out.parent_path() / ("." + out.filename().string() + ".backup");
    std::ofstream(mine) << "the author's own";
    ASSERT_TRUE(build()) << allMessages();
    EXPECT_FALSE(std::filesystem::exists(stray));
    EXPECT_TRUE(std::filesystem::exists(mine));
}

TEST_F(BuildProject, AnOutputThatCannotBeReplacedIsToldWhy) {
    std::filesystem::create_directory(out);  // a directory where the game file should go
    EXPECT_FALSE(build());
    ASSERT_EQ(messages.size(), 1u) << allMessages();
    // A search from position 0 that must return 0 tests for the start of the message; the system's
    // reason follows in the parenthesis.
    EXPECT_EQ(messages[0].rfind(out.string() + ": cannot be written (", 0), 0u) << messages[0];
    // "Success" is the usual text for error code 0, so finding it would mean that the reason was
    // read from a code that was never set or had already been cleared.
    EXPECT_EQ(messages[0].find("Success"), std::string::npos) << messages[0];
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".part"));
}

}  // namespace
}  // namespace qx::build::test

namespace qx::build::test {
namespace {

// What a MIDI song leaves out is a warning: the game is written all the same.
TEST_F(BuildProject, WhatASongLeavesOutIsAWarningNotAMistake) {
    // Built from a list because the data contains zero bytes, at which a plain string literal
    // would end. Bytes above 127 are written as character literals, since an int constant of that
    // size does not fit a signed char inside braces.
    const std::string drumAndNote = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 20,
                                     0, '\x99', 36, 100, 0x10, '\x89', 36, 0, 0, '\x90', 60, 100, 0x60, '\x80', 60, 0,
                                     0, '\xFF', 0x2F, 0};
    write("music/beat.mid", drumAndNote);
    manifest += "\n[[songs]]\nfile = \"music/beat.mid\"\n";
    write("game.toml", manifest);
    std::vector<std::string> warnings;
    // Called directly to pass the list for warnings. They must arrive there and not in messages,
    // which stays empty when a build succeeds.
    EXPECT_TRUE(buildProject(dir.string(), out.string(), messages, &warnings)) << allMessages();
    EXPECT_TRUE(messages.empty()) << allMessages();
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "music/beat.mid: warning: 1 drum note of the percussion channel (MIDI channel 10) left out"}));
    EXPECT_TRUE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace qx::build::test
