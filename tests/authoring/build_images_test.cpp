// Pictures from PNG files: the master palette, colour mapping, and the sprites' 15-colour limit.
#include "build_fixture.h"

#include "support/scenario.h"

namespace qx::build::test {
namespace {

// Checks how colours become palette entries and how pictures become game records. The tests share
// a made-up palette in which entry e has red e % 16, green e / 16 and a constant blue of 8, on the
// 0..63 scale, so no two entries are equal and an expected entry can be worked out by hand. Most
// tests draw a small image in memory and pass it to one conversion; the damaged PNG goes through
// the command-line tool instead.
MasterPalette fixturePalette() {
    MasterPalette p;
    for (int e = 0; e < 256; ++e) p.colours[static_cast<std::size_t>(e)] = {e % 16, e / 16, 8};
    return p;
}

TEST(BuildImages, PaletteSwatchOfAnyCellSize) {
    for (int cell : {1, 3}) {
        Image img = solidImage(16 * cell, 16 * cell, {0, 0, 0, 255});
        // Entry e fills the cell in column e % 16, row e / 16. With cells of 3 pixels entry 17
        // covers x 3..5 and y 3..5.
        for (int e = 0; e < 256; ++e)
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) setPixel(img, (e % 16) * cell + x, (e / 16) * cell + y, entryColour(e));
        MasterPalette pal;
        std::string err;
        ASSERT_TRUE(paletteFromImage(img, pal, err)) << err;
        EXPECT_EQ(pal.colours, fixturePalette().colours) << "cell " << cell;
    }
    MasterPalette pal;
    std::string err;
    // A width of 20 does not divide into 16 cells, so no cell size fits.
    EXPECT_FALSE(paletteFromImage(solidImage(20, 16, {0, 0, 0, 255}), pal, err));
    EXPECT_NE(err.find("16 x 16 equal cells"), std::string::npos) << err;
}

// A damaged picture is one line from the builder: the field, the file and the decoder's reason; the decoder
// itself says nothing on the terminal.
TEST_F(BuildProject, ADamagedPictureIsOneLineWithItsReason) {
    std::ifstream in(dir / "pictures/tiles.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    struct Case {
        const char* what;
        std::string bytes, reason;
    };
    // The chunk's length stands before its name, its check sum after its data.
    const std::size_t idat = png.find("IDAT");
    std::size_t length = 0;
    // The length is four bytes, highest first: 0, 0, 1, 44 would give 1 * 256 + 44 = 300. Without
    // the unsigned cast a byte above 127 could turn negative and set all the higher bits.
    for (std::size_t k = idat - 4; k < idat; ++k) length = length << 8 | static_cast<unsigned char>(png[k]);
    std::string badCrc = png;
    // Four bytes of chunk name and the data come before the check sum, so this changes its first
    // byte and leaves the data whole.
    badCrc[idat + 4 + length] ^= 0x55;
    const Case cases[] = {
        {"a chunk whose check sum is wrong", badCrc, "IDAT: CRC error"},
        {"cut short", png.substr(0, png.find("IDAT") + 20), "Read Error"},
    };
    for (const Case& c : cases) {
        write("pictures/tiles.png", c.bytes);
        // The tool runs as a process of its own and reads the manifest from disk, so it has to be
        // written here.
        write("game.toml", manifest);
        const qx::test::CommandResult r = qx::test::runCommand(std::string(QX_BUILD_TOOL) + " " + dir.string() + " -o " + out.string());
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, "game.toml:9:1: tilesets[0].file: damaged PNG image: pictures/tiles.png: " + c.reason +
                             "\nquendrix-build: 1 mistake, no game file written\n")
            << c.what;
    }
}

TEST(BuildImages, PaletteFiles) {
    auto dir = std::filesystem::temp_directory_path() / ("qx-build-palfile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The unnamed stream is closed at the end of the statement, so the file is complete before it
    // is read below.
    std::ofstream(dir / "a.pal") << "JASC-PAL\n0100\n2\n255 128 0\n4 8 12\n";
    std::string raw(768, '\0');
    raw[3] = static_cast<char>(252);
    std::ofstream(dir / "b.act", std::ios::binary) << raw;
    std::ofstream(dir / "c.pal", std::ios::binary) << "short";

    MasterPalette pal;
    std::string err;
    ASSERT_TRUE(paletteFromFile((dir / "a.pal").string(), pal, err)) << err;
    // Components of 0..255 are divided by 4 to reach 0..63: 255 gives 63 and 128 gives 32. Entries
    // past the file's count of 2 come out black.
    EXPECT_EQ(pal.colours[0], (std::array<int, 3>{63, 32, 0}));
    EXPECT_EQ(pal.colours[1], (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(pal.colours[2], (std::array<int, 3>{0, 0, 0}));
    ASSERT_TRUE(paletteFromFile((dir / "b.act").string(), pal, err)) << err;
    EXPECT_EQ(pal.colours[1], (std::array<int, 3>{63, 0, 0}));
    EXPECT_FALSE(paletteFromFile((dir / "c.pal").string(), pal, err));
    EXPECT_NE(err.find("exactly 768 bytes"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

TEST(BuildImages, ColoursMapToTheExactOrNearestEntry) {
    MasterPalette pal = fixturePalette();
    pal.colours[200] = pal.colours[77];  // a duplicate: the lower entry wins
    struct Case {
        std::array<std::uint8_t, 3> rgb;
        int entry;
    };
    // The comparison is made in 6-bit colour. Entry 77 is (13, 4, 8), so (52, 16, 32) hits it, and
    // (55, 18, 33) divides down to the same three numbers. (160, 0, 32) becomes (40, 0, 8), and 15
    // is the highest red there is.
    for (const Case& c : std::vector<Case>{
             {{77 % 16 * 4, 77 / 16 * 4, 32}, 77},
             {{77 % 16 * 4 + 3, 77 / 16 * 4 + 2, 33}, 77},  // the same 6-bit colour
             {{160, 0, 32}, 15},                           // red beyond the palette: the reddest entry
             {{0, 0, 255}, 0},                             // every entry is as far in blue; then the nearest in red, green
             {{9 * 4, 3 * 4, 0}, 3 * 16 + 9},
         })
        EXPECT_EQ(nearestEntry(pal, c.rgb[0], c.rgb[1], c.rgb[2]), c.entry) << int(c.rgb[0]) << "," << int(c.rgb[1]);
}

TEST(BuildImages, PictureMapsEveryPixel) {
    Image img = solidImage(320, 200, entryColour(20));
    setPixel(img, 319, 199, entryColour(250));
    Picture p;
    std::string err;
    ASSERT_TRUE(pictureFromImage(img, fixturePalette(), p, err)) << err;
    EXPECT_EQ(p.at(0, 0), 20);
    EXPECT_EQ(p.at(319, 199), 250);
    // 240 rows are refused; the picture is neither cropped nor scaled.
    EXPECT_FALSE(pictureFromImage(solidImage(320, 240, entryColour(1)), fixturePalette(), p, err));
}

TEST(BuildImages, SpriteColoursMakeItsPalette) {
    // A weapon picture: two 24 x 24 frames side by side; colours by master entry, transparency as 0.
    Image img = solidImage(48, 24, {0, 0, 0, 0});
    setPixel(img, 0, 0, entryColour(90));
    setPixel(img, 1, 0, entryColour(12));
    setPixel(img, 24 + 5, 7, entryColour(90));
    setPixel(img, 2, 0, {255, 255, 255, 100});  // mostly transparent: transparent
    SpriteRecord s;
    SpritePalette pal;
    std::string err;
    ASSERT_TRUE(spriteFromImage(img, 5, fixturePalette(), s, pal, err)) << err;
    // Slot 0 stands for transparency and the used entries follow in ascending order, not in the
    // order met: 90 is drawn first but gets index 2. Had the faint white pixel counted, there
    // would be a fourth slot.
    EXPECT_EQ(pal, (SpritePalette{0, 12, 90}));
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[0][0], 2);
    EXPECT_EQ(s.frames[0][1], 1);
    EXPECT_EQ(s.frames[0][2], 0);
    EXPECT_EQ(s.frames[1][7 * 24 + 5], 2);

    // A grid of 4 x 2 walkabout frames is as good as a strip.
    EXPECT_TRUE(spriteFromImage(solidImage(80, 40, entryColour(3)), 4, fixturePalette(), s, pal, err)) << err;
    // 80 x 20 holds four frames of 20 x 20, half of the eight wanted.
    EXPECT_FALSE(spriteFromImage(solidImage(80, 20, entryColour(3)), 4, fixturePalette(), s, pal, err));
    EXPECT_NE(err.find("wanted 8 frames of 20 x 20"), std::string::npos) << err;
}

TEST(BuildImages, SpritesHoldAtMostFifteenColours) {
    for (int colours : {15, 16}) {
        Image img = solidImage(34, 34, {0, 0, 0, 0});
        // The rest of the image stays transparent, so index 0 is in use beside the colours.
        // Fifteen more indices fill the 16 slots, and the sixteenth colour has no place.
        for (int k = 0; k < colours; ++k) setPixel(img, k, 0, entryColour(100 + k));
        SpriteRecord s;
        SpritePalette pal;
        std::string err;
        bool ok = spriteFromImage(img, 1, fixturePalette(), s, pal, err);
        EXPECT_EQ(ok, colours == 15) << err;
        // Colour 100 + k lands in slot k + 1, so the last slot holds 114.
        if (ok) EXPECT_EQ(pal[15], 114);
        else EXPECT_NE(err.find("too many colours: 16"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace qx::build::test
