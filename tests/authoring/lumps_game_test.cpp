// Whole games from the builder, unpacked and read back with the player's own readers.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "archive/graphics.h"
#include "archive/scratch_dir.h"
#include "archive/unlump.h"
#include "lumps/game_file.h"
#include "lumps/lump_tool.h"
#include "platform/files.h"
#include "core/general.h"
#include "world/map_state.h"

using namespace qx::authoring;

namespace {

// A file that cannot be opened gives an empty result, not an error, so callers compare the
// contents or the size.
Bytes fileBytes(const std::string& path) {
    std::ifstream f(qx::resolveName(path), std::ios::binary);  // lumps are stored upper case
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Record r of size bytes of an unpacked lump.
Bytes record(const std::string& path, std::size_t r, std::size_t size) {
    Bytes all = fileBytes(path);
    // A record that is not wholly in the file comes back empty. Callers assert the size before
    // they index into it.
    if (all.size() < (r + 1) * size) return {};
    return Bytes(all.begin() + static_cast<std::ptrdiff_t>(r * size), all.begin() + static_cast<std::ptrdiff_t>((r + 1) * size));
}

// lumpBase is the path of the unpacked lumps without an extension; the tests append ".gen", ".t01"
// and so on to it.
struct Unpacked {
    qx::test::ScratchDir dir;
    std::string lumpBase;
};

// The result goes into a parameter because ASSERT macros need a function that returns void. A
// failed assertion here ends only this helper, and the calling test carries on.
void writeAndUnpack(const GameFile& g, Unpacked& u) {
    Errors errors;
    std::string rpg = u.dir / "game.rpg";
    ASSERT_TRUE(g.write(rpg, errors)) << errors.text();
    // The directory has to exist before the lumps are extracted into it. resolveArchinym comes
    // last because it looks at the unpacked files.
    std::filesystem::create_directory(u.dir / "work");
    std::vector<std::uint8_t> buffer(65536);
    qx::extractAllLumps(rpg, u.dir / "work/", buffer);
    u.lumpBase = qx::resolveArchinym(rpg, u.dir / "work");
}

}  // namespace

TEST(LumpsGame, DefaultGameIsCompleteAndChecksClean) {
    GameFile g("TEST");
    Errors errors;
    Archive a = g.build(errors);
    ASSERT_TRUE(errors.ok()) << errors.text();
    ASSERT_FALSE(a.entries.empty());
    EXPECT_EQ(a.entries[0].name, "ARCHINYM.LMP");
    for (const char* name : {"TEST.GEN", "TEST.MAS", "TEST.FNT", "TEST.PAL", "TEST.TIL", "TEST.MXS", "TEST.PT0",
                             "TEST.PT4", "TEST.PT6", "TEST.TAP", "TEST.MAP", "TEST.MN", "TEST.DOX", "TEST.T00",
                             "TEST.P00", "TEST.E00", "TEST.D00", "TEST.L00", "TEST.N00", "TEST.DT0", "TEST.ITM",
                             "TEST.DT6", "TEST.DT1", "TEST.FOR", "TEST.EFS", "TEST.SAY", "TEST.STT"})
        EXPECT_NE(a.find(name), nullptr) << name;
    EXPECT_EQ(a.find("TEST.VKP"), nullptr);  // no scripts given
    std::vector<std::string> problems = checkGame(readArchive(a.serialize()));
    // The message after the check is evaluated only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The default font has lower case of its own: every letter drawn, none like another or like its
// capital, and only g, j, p, q, y reaching below the line.
TEST(LumpsGame, TheDefaultFontHasLowerCaseLetters) {
    const Font f = defaultFont();
    using Glyph = std::array<std::uint8_t, 8>;
    // A character takes 8 bytes, one per pixel column, starting at 8 * code; 'a' (97) starts at
    // byte 776.
    auto glyph = [&](int code) {
        Glyph g{};
        for (int c = 0; c < 8; ++c) g[static_cast<std::size_t>(c)] = f.bytes[static_cast<std::size_t>(8 * code + c)];
        return g;
    };
    std::set<Glyph> seen;
    for (int code = 'a'; code <= 'z'; ++code) {
        const auto g = glyph(code);
        EXPECT_NE(g, Glyph{}) << static_cast<char>(code);
        EXPECT_NE(g, glyph(code - 'a' + 'A')) << static_cast<char>(code);
        // insert reports false when an equal glyph is already in the set, which is how two letters
        // drawn alike are caught.
        EXPECT_TRUE(seen.insert(g).second) << static_cast<char>(code);
        bool below = false;
        // The top bit of each column byte is the lowest pixel row, so a letter reaches below the
        // line if any of its columns has that bit set.
        for (std::uint8_t column : g) below = below || (column & 0x80) != 0;
        EXPECT_EQ(below, std::string("gjpqy").find(static_cast<char>(code)) != std::string::npos) << static_cast<char>(code);
    }
}

TEST(LumpsGame, BuildReportsABadArchinymAndBadRecordsWithTheirNames) {
    Errors e1;
    // The name has 11 characters, beyond the 8 that fit before the dot of a lump name.
    EXPECT_FALSE(GameFile("TOOLONGNAME").write("/nonexistent/x.rpg", e1));
    EXPECT_NE(e1.text().find("archinym"), std::string::npos);
    GameFile g("T");
    g.heroes.push_back(defaultHero());
    g.heroes.push_back(defaultHero());
    g.heroes[1].walkPicture = -1;
    g.songs[40000] = {1};
    Errors e2;
    g.build(e2);
    // A single build collects both faults and does not stop at the first. Each message gives the
    // record's number, counted from 0.
    ASSERT_EQ(e2.count(), 2u) << e2.text();
    EXPECT_NE(e2.text().find("hero 1: walkPicture: -1"), std::string::npos) << e2.text();
    EXPECT_NE(e2.text().find("song 40000"), std::string::npos) << e2.text();
}

// Map lumps are archinym + ".T" + the map number: an 8-character archinym leaves room for two
// digits, so maps 100 and up are refused with the maps named and the limit given.
TEST(LumpsGame, MapNumbersThatDoNotFitTheArchinymAreNamed) {
    struct Case {
        const char* archinym;
        std::size_t maps;
        std::string expected;  // empty: builds
    };
    const Case cases[] = {
        {"ABCDEFGH", 100, ""},
        {"ABCDEFGH", 101, "map 100: lump names such as \"ABCDEFGH.T100\" would have 13 characters"},
        {"ABCDEFGH", 103, "maps 100 to 102: lump names such as \"ABCDEFGH.T100\" would have 13 characters, more than the 12 a "
                          "lump name may have: with the 8-character archinym \"ABCDEFGH\" a game has at most 100 maps (0 to 99); "
                          "103 maps need an archinym of at most 7 characters"},
        {"ABCDEFG", 103, ""},
    };
    for (const Case& c : cases) {
        GameFile g(c.archinym);
        // Maps are numbered from 0, so 100 maps end at number 99 and still fit an 8-character
        // archinym, while the 101st is number 100 and makes a name of 8 + 1 + 1 + 3 = 13
        // characters.
        g.maps.assign(c.maps, defaultMap());
        Errors errors;
        g.build(errors);
        if (c.expected.empty()) {
            EXPECT_TRUE(errors.ok()) << c.archinym << " " << c.maps << "\n" << errors.text();
        } else {
            // There is one message however many maps are over the limit, with the range of their
            // numbers in it.
            ASSERT_EQ(errors.count(), 1u) << errors.text();
            EXPECT_NE(errors.text().find(c.expected), std::string::npos) << errors.text();
        }
    }
}

TEST(LumpsGame, PlayerReadsBackGeneralDataMapsAndNpcs) {
    GameFile g("QUEST");
    g.general.startX = 3;
    g.general.startY = 2;
    g.general.startMap = 1;
    g.general.titleMusic = 1;
    g.songs[0] = {0x10, 0x20};
    g.addMap(defaultMap(5, 4));
    GameMap m = defaultMap(12, 7);
    m.name = "Second";
    m.header.tileset = 0;
    m.header.music = 1;
    // This is the last cell of a 12 by 7 map, so a wrong row width or a short layer would show in
    // the value read back.
    m.tiles.at(11, 6) = 170;
    m.pass.at(3, 2) = pass::north | pass::overhead;
    m.npcDefs.defs.resize(2);
    m.npcDefs.defs[1].speed = 3;
    // The fields are x, y, definition, direction and one more. The definition is stored as number
    // + 1, so 2 means defs[1].
    m.npcs.npcs.push_back({4, 5, 2, 3, 0});
    m.doors.doors.push_back({2, 6, true});
    m.doorLinks.links.push_back({0, 0, 0, 0, 0});
    g.addMap(m);
    Unpacked u;
    writeAndUnpack(g, u);
    ASSERT_EQ(u.lumpBase, u.dir / "work/QUEST");

    std::array<qx::Word, 200> gen{};
    ASSERT_TRUE(qx::loadMemoryImage(u.lumpBase + ".gen", gen.data(), sizeof gen));
    // The test never sets maxMap; the builder works it out from the number of maps.
    EXPECT_EQ(gen[qx::GeneralData::maxMap], 1);  // raised to cover both maps
    EXPECT_EQ(gen[qx::GeneralData::startMap], 1);
    EXPECT_EQ(gen[qx::GeneralData::startX], 3);
    EXPECT_EQ(gen[qx::GeneralData::fileVersion], 5);
    EXPECT_EQ(fileBytes(u.lumpBase + ".0"), (Bytes{0x10, 0x20}));

    Bytes hdr = record(u.lumpBase + ".map", 1, 40);
    ASSERT_EQ(hdr.size(), 40u);
    EXPECT_EQ(getWord(hdr, 2 * qx::MapInfo::music), 1);
    Bytes name = record(u.lumpBase + ".mn", 1, 80);
    ASSERT_EQ(name.size(), 80u);
    // The name is stored with its length in the first byte and the text right after it.
    EXPECT_EQ(std::string(name.begin() + 1, name.begin() + 1 + name[0]), "Second");

    // Map layers are loaded as words but hold one byte per tile. Width and height take the first
    // two words, so tile (x, y) is byte 4 + x + y * width: for (11, 6) that is 4 + 11 + 72 = 87.
    std::vector<qx::Word> tiles(qx::kMapLayerWords), pass(qx::kMapLayerWords);
    ASSERT_TRUE(qx::loadMemoryImage(u.lumpBase + ".t01", tiles.data(), tiles.size() * 2));
    ASSERT_TRUE(qx::loadMemoryImage(u.lumpBase + ".p01", pass.data(), pass.size() * 2));
    EXPECT_EQ(tiles[0], 12);
    EXPECT_EQ(tiles[1], 7);
    EXPECT_EQ(qx::wordByte(tiles.data(), 4 + 11 + 6 * 12), 170);
    // The two flags are 1 and 128 between them and share one byte with the other pass bits of the
    // tile.
    EXPECT_EQ(qx::wordByte(pass.data(), 4 + 3 + 2 * 12), 129);

    std::array<qx::Word, 2101> npcs{};
    std::array<qx::Word, 1501> defs{};
    ASSERT_TRUE(qx::loadMemoryImage(u.lumpBase + ".l01", npcs.data(), sizeof npcs));
    ASSERT_TRUE(qx::loadMemoryImage(u.lumpBase + ".n01", defs.data(), sizeof defs));
    EXPECT_EQ(npcs[qx::npc::at(qx::npc::x, 0)], 4);
    EXPECT_EQ(npcs[qx::npc::at(qx::npc::y, 0)], 6);  // tile row + 1
    EXPECT_EQ(npcs[qx::npc::at(qx::npc::def, 0)], 2);
    EXPECT_EQ(npcs[qx::npc::at(qx::npc::dir, 0)], 3);
    // Definitions follow each other, kWords words apiece, so this reads the speed of the second
    // one.
    EXPECT_EQ(defs[qx::npcdef::kWords + qx::npcdef::speed], 3);

    Bytes dox = record(u.lumpBase + ".dox", 1, 600);
    ASSERT_EQ(dox.size(), 600u);
    // A door record is three runs of 100 words: x from byte 0, y from byte 200 and the in-use mark
    // from byte 400. As with npcs, y is stored as the tile row + 1, so row 6 becomes 7.
    EXPECT_EQ(getWord(dox, 0), 2);
    EXPECT_EQ(getWord(dox, 200), 7);
    EXPECT_EQ(getWord(dox, 400), 1);
}

TEST(LumpsGame, PlayerReadsBackPalettesPicturesAndSprites) {
    // Both palette file layouts must give the player the same colours.
    for (bool oldLayout : {false, true}) {
        GameFile g("PICS");
        for (int p = 0; p < 10; ++p) {
            std::array<int, 16> pal{};
            // Each colour is 16 * palette + slot, so a value tells where it came from: palette 9
            // holds 144 to 159.
            for (int k = 0; k < 16; ++k) pal[static_cast<std::size_t>(k)] = 16 * p + k;
            g.spritePalettes.palettes.push_back(pal);
        }
        g.spritePalettes.oldLayout = oldLayout;
        Picture tileset;
        tileset.at(0, 0) = 9;
        tileset.at(319, 199) = 200;
        tileset.at(5, 1) = 77;
        g.tilesets = {Picture{}, Picture{}, tileset};
        SpriteRecord walker;
        // A frame is 20 by 20 pixels, given here row by row with one byte per pixel. In the lump
        // two pixels share a byte, which makes 200 bytes a frame and 1600 for the eight frames.
        walker.frames.resize(8, std::vector<std::uint8_t>(400, 0));
        walker.frames[5][0] = 1;
        walker.frames[5][20] = 15;  // (0, 1)
        walker.frames[5][19 * 20 + 19] = 6;
        g.sprites[4] = {SpriteRecord{}, walker};
        Unpacked u;
        writeAndUnpack(g, u);

        std::array<std::uint8_t, qx::kPaletteTableBytes> table{};
        // Palette 9 from the file is loaded into row 3 of the table, so its colours start at entry
        // 48.
        EXPECT_TRUE(qx::loadSpritePalette(table, 3, 9, u.lumpBase));
        EXPECT_EQ(table[16 * 3 + 0], 144) << oldLayout;
        EXPECT_EQ(table[16 * 3 + 15], 159) << oldLayout;
        if (!oldLayout) {
            qx::loadSpritePalette(table, 4, 10, u.lumpBase);  // beyond the header: all zero
            EXPECT_EQ(table[16 * 4 + 1], 0);
        }

        Bytes til = fileBytes(u.lumpBase + ".til");
        ASSERT_EQ(til.size(), 3u * 64000);
        // A picture is stored as four planes of 16000 bytes. Pixel (x, y) is in plane x % 4 at
        // byte y * 80 + x / 4, so x = 319 goes to plane 3, byte 79 of its row. The third tileset
        // starts at 2 * 64000 = 128000.
        EXPECT_EQ(til[128000 + 0], 9);                      // plane 0, row 0, x 0
        EXPECT_EQ(til[128000 + 3 * 16000 + 199 * 80 + 79], 200);  // plane 3, row 199, x 319
        EXPECT_EQ(til[128000 + 1 * 16000 + 80 + 1], 77);           // plane 1, row 1, x 5
        EXPECT_EQ(decodePicture(Bytes(til.begin() + 128000, til.end())).pixels, tileset.pixels);

        Bytes pt4 = record(u.lumpBase + ".pt4", 1, 1600);
        ASSERT_EQ(pt4.size(), 1600u);
        // Frame 5 starts at 5 * 200 = 1000 within the second walkabout record.
        std::span<const std::uint8_t> frame5(pt4.data() + 1000, 200);
        // Pixels are packed down the columns with the first in the high half of the byte: (0, 0)
        // is 1 and (0, 1) just below it is 15, which gives 0x1F. Packed along the rows it would
        // have been 0x10.
        EXPECT_EQ(pt4[1000], 0x1F);
        EXPECT_EQ(qx::spriteFramePixel(frame5, 20, 20, 0, 0), 1);
        EXPECT_EQ(qx::spriteFramePixel(frame5, 20, 20, 0, 1), 15);
        EXPECT_EQ(qx::spriteFramePixel(frame5, 20, 20, 19, 19), 6);
        EXPECT_EQ(qx::spriteFramePixel(frame5, 20, 20, 0, 2), 0);
    }
}

TEST(LumpsGame, ScriptsGoIntoAnInnerArchiveThePlayerUnpacks) {
    GameFile g("SCR");
    g.scripts[1] = {4, 0, 0, 0, 1, 0, 7, 0};
    g.scripts[42] = {4, 0, 1, 0};
    g.general.newGameScript = 42;
    // A lump name that begins with a dot gets the archinym put in front, so this one is unpacked
    // as the game's own ".xyz".
    g.extraLumps.push_back({".xyz", {5}});
    Unpacked u;
    writeAndUnpack(g, u);
    EXPECT_EQ(fileBytes(u.lumpBase + ".xyz"), Bytes{5});
    std::vector<std::uint8_t> buffer(65536);
    // The scripts need a second extraction, because the first one leaves them packed inside the
    // ".vkp" lump.
    qx::extractAllLumps(qx::resolveName(u.lumpBase + ".vkp"), u.dir / "work/", buffer);
    EXPECT_EQ(fileBytes(u.dir / "work/42.vkx"), (Bytes{4, 0, 1, 0}));
    EXPECT_EQ(fileBytes(u.dir / "work/1.vkx").size(), 8u);
    Errors errors;
    Bytes rpg;
    // The check runs on the file as written to disk, so it also covers the write itself.
    ASSERT_TRUE(readWholeFile(u.dir / "game.rpg", rpg, errors));
    std::vector<std::string> problems = checkGame(readArchive(rpg));
    EXPECT_TRUE(problems.empty()) << problems.front();
}
