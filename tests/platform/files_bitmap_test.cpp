// Page bitmaps, screenshot names and file lists.
#include <filesystem>

#include "files_fixture.h"

namespace qx::filestest {
namespace {

using Bitmaps = FilesFixture;

// Reads a little-endian number of up to four bytes by taking the highest byte first and shifting:
// 36 EE 02 00 (hex) at offset 2 gives 0x2EE36 = 192054. Nothing checks the range, so callers
// assert the file size first.
std::uint32_t le(const Bytes& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
    return v;
}

// Master palette with entry n = (n mod 64, (n / 2) mod 64, 63 - n mod 64).
std::vector<Word> testPalette() {
    // One Word per component, in the order red, green, blue, each within 0..63. writeBitmapFile
    // takes the same layout as bytes instead.
    std::vector<Word> p(768);
    for (int n = 0; n < 256; ++n) {
        p[static_cast<std::size_t>(3 * n)] = static_cast<Word>(n % 64);
        p[static_cast<std::size_t>(3 * n + 1)] = static_cast<Word>((n / 2) % 64);
        p[static_cast<std::size_t>(3 * n + 2)] = static_cast<Word>(63 - n % 64);
    }
    return p;
}

TEST_F(Bitmaps, HeaderFieldsAreExact) {
    savePageAsBitmap(*pf, path("shot.bmp"), 0, testPalette().data());
    Bytes b = readFile(path("shot.bmp"));
    // 54 header bytes plus 320 * 200 * 3 pixel bytes. The assertion ends the test before a short
    // file could be indexed past its end.
    ASSERT_EQ(b.size(), 192054u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    struct Field {
        std::size_t at;
        int bytes;
        std::uint32_t value;
    };
    // The positive height of 200 means the rows run bottom first, which the next test checks in
    // the pixels. The last two fields, the colour counts, are 256 here but 0 in frame dumps and
    // F12 screenshots.
    for (Field f : {Field{2, 4, 192054}, Field{6, 2, 0}, Field{8, 2, 0}, Field{10, 4, 54}, Field{14, 4, 40},
                    Field{18, 4, 320}, Field{22, 4, 200}, Field{26, 2, 1}, Field{28, 2, 24}, Field{30, 4, 0},
                    Field{34, 4, 192000}, Field{38, 4, 1184}, Field{42, 4, 958}, Field{46, 4, 256}, Field{50, 4, 256}})
        EXPECT_EQ(le(b, f.at, f.bytes), f.value) << "offset " << f.at;
}

// Three marked pixels pin down the row order, the component order and the scaling from 0..63 to
// multiples of four.
TEST_F(Bitmaps, RowsAreStoredBottomFirstAsBlueGreenRedTimesFour) {
    auto& page = pf->video.pages[1];
    page[199 * 320 + 0] = 10;
    page[199 * 320 + 1] = 77;
    page[0] = 200;
    std::vector<Word> palette = testPalette();
    // Entry 77 is (13, 38, 50) before this; its red word becomes 0x1A05, of which 5 is used, so
    // the pixel's third byte is 20.
    palette[3 * 77] = static_cast<Word>(0x1A00 | 5);  // only the low byte counts
    savePageAsBitmap(*pf, path("rows.bmp"), 1, palette.data());
    Bytes b = readFile(path("rows.bmp"));
    ASSERT_EQ(b.size(), 192054u);
    // A row is 320 * 3 = 960 bytes, already a multiple of four, so there is no padding to skip.
    // File row 199 starts at 54 + 191040 = 191094.
    auto pixel = [&](int fileRow, int x) { return Bytes(b.begin() + 54 + (fileRow * 320 + x) * 3, b.begin() + 54 + (fileRow * 320 + x) * 3 + 3); };
    EXPECT_EQ(pixel(0, 0), (Bytes{(63 - 10) * 4, 5 * 4, 10 * 4}));  // page row 199 comes first
    EXPECT_EQ(pixel(0, 1), (Bytes{(63 - 13) * 4, 38 * 4, 5 * 4}));
    EXPECT_EQ(pixel(199, 0), (Bytes{(63 - 8) * 4, 36 * 4, 8 * 4}));  // colour 200: (8, 36, 55)
}

// The frame writer takes raw pixels and a byte palette rather than a page and Words. Every pixel
// is colour 3, whose entry starts at byte 9: (63, 1, 2) becomes blue 8, green 4, red 252.
TEST_F(Bitmaps, FrameDumpsHaveTheScreenshotForm) {
    std::vector<std::uint8_t> pixels(64000, 3);
    std::vector<std::uint8_t> palette(768, 0);
    palette[9] = 63;
    palette[10] = 1;
    palette[11] = 2;
    writeBitmapFile(path("frame-000000.bmp"), pixels.data(), palette.data());
    Bytes b = readFile(path("frame-000000.bmp"));
    ASSERT_EQ(b.size(), 192054u);
    EXPECT_EQ(le(b, 46, 4), 0u);
    EXPECT_EQ(le(b, 50, 4), 0u);
    EXPECT_EQ(le(b, 34, 4), 192000u);
    EXPECT_EQ(Bytes(b.begin() + 54, b.begin() + 57), (Bytes{8, 4, 252}));
}

// Needs a file system that tells upper from lower case; elsewhere both spellings name one file and
// the one-byte originals would be overwritten.
TEST_F(Bitmaps, FilesThePlayerMakesAreWrittenByTheirExactNames) {
    // A file that differs only in case is another file: neither replaced nor taken for the new one.
    writeFile(path("FRAME-000001.BMP"), {7});
    // The buffer starts empty and serves both frame writes. Comparing the two files shows that
    // what the first write left in it does not alter the second.
    std::vector<std::uint8_t> pixels(64000, 3), palette(768, 0), buffer;
    writeBitmapFile(path("frame-000001.bmp"), pixels.data(), palette.data(), buffer);
    writeBitmapFile(path("frame-000002.bmp"), pixels.data(), palette.data(), buffer);  // the buffer reused
    EXPECT_EQ(readFile(path("FRAME-000001.BMP")), Bytes{7});
    EXPECT_EQ(readFile(path("frame-000001.bmp")), readFile(path("frame-000002.bmp")));
    EXPECT_EQ(readFile(path("frame-000001.bmp")).size(), 192054u);
    writeFile(path("SHOT.BMP"), {7});
    savePageAsBitmap(*pf, path("shot.bmp"), 0, testPalette().data());
    EXPECT_EQ(readFile(path("SHOT.BMP")), Bytes{7});
    EXPECT_EQ(readFile(path("shot.bmp")).size(), 192054u);
}

// The name takes the first six letters of the game file's name, and an empty directory argument
// puts the picture beside that file.
TEST_F(Bitmaps, ScreenshotTakesTheNextFreeNumber) {
    std::filesystem::create_directory(path("games"));
    for (int n = 0; n < 5; ++n) writeFile(path("games/advent" + std::to_string(n) + ".bmp"), {1});
    // Page 1 is made the displayed one and its bottom-left pixel marked, since that pixel is the
    // first in the file. Colour 1 is (1, 0, 62), hence the bytes 248, 0, 4.
    pf->video.displayed = 1;
    pf->video.pages[1][199 * 320] = 1;
    std::vector<Word> palette = testPalette();
    takeScreenshot(*pf, path("games/adventure.rpg"), "", palette.data());
    Bytes b = readFile(path("games/advent5.bmp"));
    ASSERT_EQ(b.size(), 192054u);
    EXPECT_EQ(b[47], 0);  // colours used and important colours: 0
    EXPECT_EQ(b[51], 0);
    EXPECT_EQ(le(b, 46, 4), 0u);
    EXPECT_EQ(Bytes(b.begin() + 54, b.begin() + 57), (Bytes{62 * 4, 0, 4}));  // the displayed page
    EXPECT_EQ(readFile(path("games/advent4.bmp")), Bytes{1});
}

// Only the name of the game file matters here; the test never creates one. The extension goes in
// either case, and a name that is nothing but an extension leaves just the number.
TEST_F(Bitmaps, ScreenshotNamesFollowTheGameFile) {
    struct Case {
        std::string gameFile, screenshotDir, expected;
    };
    std::filesystem::create_directory(path("shots"));
    std::vector<Word> palette = testPalette();
    // The order of the cases counts: the last finds abcdef0.bmp already in shots and takes 1,
    // which also shows that a trailing slash names the same directory. The abcdef0.bmp written
    // outside shots does not use up a number there.
    for (const Case& c : {Case{"ab.rpg", "", "ab0.bmp"}, Case{"x.RPG", "", "x0.bmp"}, Case{".rpg", "", "0.bmp"},
                          Case{"abcdefghij.rpg", "", "abcdef0.bmp"}, Case{"abcdefgh.rpg", "shots", "shots/abcdef0.bmp"},
                          Case{"abcdefgh.rpg", "shots/", "shots/abcdef1.bmp"}}) {
        std::string dirArg = c.screenshotDir.empty() ? "" : path(c.screenshotDir);
        takeScreenshot(*pf, path(c.gameFile), dirArg, palette.data());
        EXPECT_TRUE(std::filesystem::exists(path(c.expected))) << c.gameFile << " -> " << c.expected;
    }
}

// Numbers end at 99, so with 0 to 99 taken the last one is overwritten, and neither 98 nor a new
// 100 is touched.
TEST_F(Bitmaps, ScreenshotReplacesNumberNinetyNineWhenAllAreTaken) {
    for (int n = 0; n < 100; ++n) writeFile(path("demo" + std::to_string(n) + ".bmp"), {7});
    takeScreenshot(*pf, path("demo.rpg"), "", testPalette().data());
    EXPECT_EQ(readFile(path("demo98.bmp")), Bytes{7});
    EXPECT_EQ(readFile(path("demo99.bmp")).size(), 192054u);
    EXPECT_FALSE(std::filesystem::exists(path("demo100.bmp")));
}

// The search for a free number ignores case although writing does not: DEMO0.BMP makes 0 count as
// taken, so the picture becomes demo1.bmp.
TEST_F(Bitmaps, ScreenshotNumbersCountUpperCaseNames) {
    writeFile(path("DEMO0.BMP"), {7});
    takeScreenshot(*pf, path("demo.rpg"), "", testPalette().data());
    EXPECT_EQ(readFile(path("DEMO0.BMP")), Bytes{7});
    EXPECT_TRUE(std::filesystem::exists(path("demo1.bmp")));
}

// A missing directory is not created, and a page number outside the pages writes no file. Each
// call returns quietly and leaves the test directory empty.
TEST_F(Bitmaps, UnwritablePlacesAreIgnored) {
    savePageAsBitmap(*pf, path("no/dir/x.bmp"), 0, testPalette().data());
    savePageAsBitmap(*pf, path("x.bmp"), 9, testPalette().data());
    takeScreenshot(*pf, path("g.rpg"), path("missing"), testPalette().data());
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

using FileLists = FilesFixture;

// Attribute 0 lists files only and 16 directories only, so the directory old.rpg is absent from
// the first case. Names come without their path, in byte order with capitals first, each ended by
// CR LF. Patterns ignore case, and *.* also matches README, which has no dot.
TEST_F(FileLists, ListsFilesOrDirectoriesByPattern) {
    for (const char* f : {"b.rpg", "A.RPG", "notes.txt", "README", "x.rpgx"}) writeFile(path(f), {1});
    for (const char* d : {"ZED", "alpha", "old.rpg"}) std::filesystem::create_directory(path(d));
    struct Case {
        std::string patterns;
        int attribute;
        std::string expected;
    };
    for (const Case& c : {Case{"*.rpg", 0, "A.RPG\r\nb.rpg\r\n"},
                          Case{"*.*", 16, "ZED\r\nalpha\r\nold.rpg\r\n"},
                          Case{"*.*", 0, "A.RPG\r\nREADME\r\nb.rpg\r\nnotes.txt\r\nx.rpgx\r\n"},
                          Case{"?.RPG", 0, "A.RPG\r\nb.rpg\r\n"},
                          Case{"*", 16, "ZED\r\nalpha\r\nold.rpg\r\n"},
                          Case{"*.zip", 0, ""}}) {
        listMatchingFiles(path(c.patterns), c.attribute, path("list.tmp"));
        Bytes got = readFile(path("list.tmp"));
        EXPECT_EQ(std::string(got.begin(), got.end()), c.expected) << c.patterns << " attribute " << c.attribute;
        // The list lies in the directory being listed, so one left behind would turn up in the
        // later *.* case.
        std::filesystem::remove(path("list.tmp"));
    }
}

TEST_F(FileLists, SeveralPatternsSeparatedByNul) {
    for (const char* f : {"a.rpg", "b.txt", "c.dat"}) writeFile(path(f), {1});
    // The separator is built by count because a plain "\0" literal would end at once and add
    // nothing. Each pattern carries its own directory.
    std::string patterns = path("*.rpg") + std::string(1, '\0') + path("*.dat");
    listMatchingFiles(patterns, 0, path("list.tmp"));
    Bytes got = readFile(path("list.tmp"));
    EXPECT_EQ(std::string(got.begin(), got.end()), "a.rpg\r\nc.dat\r\n");
    // The list from the call above is still there, so the empty result also shows that an old list
    // is replaced.
    listMatchingFiles(path("nowhere/*.*"), 0, path("list.tmp"));  // a missing directory: an empty list
    EXPECT_TRUE(readFile(path("list.tmp")).empty());
}

}  // namespace
}  // namespace qx::filestest

#include "build/images.h"
#include "platform/png_shot.h"

namespace qx::filestest {
namespace {

// With the PNG setting F12 also writes the picture at the window's scale, by the BMP's number, and
// says where each went; the 4:3 picture's rows are 1.2 times as tall.
TEST_F(Bitmaps, ThePngSettingAddsThePictureAtTheWindowsScale) {
    // The background is colour 0, (0, 0, 63), which the PNG shows as (0, 0, 255). The two marked
    // corners can then be measured against it.
    pf->video.pages[0].fill(0);
    pf->video.pages[0][0] = 3;            // top-left pixel
    pf->video.pages[0][199 * 320 + 319] = 7;  // bottom-right pixel
    const std::vector<Word> palette = testPalette();
    struct Case {
        int scale;
        bool aspect;
        int width, height;
    };
    // Width is 320 * scale and height 200 * scale, times 1.2 at 4:3: 200 * 3 * 1.2 = 720.
    for (const Case c : {Case{2, false, 640, 400}, Case{3, true, 960, 720}}) {
        pf->optionsScreen.display.scale = c.scale;
        pf->optionsScreen.display.aspect43 = c.aspect;
        pf->optionsScreen.display.pngScreenshots = true;
        testing::internal::CaptureStderr();
        takeScreenshot(*pf, path("demo.rpg"), "", palette.data());
        const std::string said = testing::internal::GetCapturedStderr();
        // Both passes write to the same directory, so the second finds demo0.bmp and moves on to
        // number 1.
        const std::string n = c.scale == 2 ? "0" : "1";
        // The whole error output is compared: one line for each file, the BMP before the PNG, and
        // nothing else.
        EXPECT_EQ(said, "quendrix: screenshot " + path("demo" + n + ".bmp") + "\nquendrix: screenshot " + path("demo" + n + ".png") + "\n");
        build::Image img;
        std::string error;
        ASSERT_TRUE(build::readPng(path("demo" + n + ".png"), img, error)) << error;
        ASSERT_EQ(img.width, c.width);
        ASSERT_EQ(img.height, c.height);
        auto rgb = [&](int x, int y) { return std::vector<int>{img.at(x, y)[0], img.at(x, y)[1], img.at(x, y)[2]}; };
        // 3.6 output rows a source row at 4:3 and scale 3: the first and the last source rows get 4.
        const int s = c.scale, last = c.height - 1, tall = c.aspect ? 4 : s;
        // Entry 3 is (3, 1, 60) and entry 7 is (7, 3, 56), widened to 8 bits.
        for (int y = 0; y < tall; ++y) EXPECT_EQ(rgb(s - 1, y), (std::vector<int>{12, 4, 243})) << y;
        // One pixel right of the block and one row below it must be background, which fixes the
        // block's size at s by tall.
        EXPECT_EQ(rgb(s, 0), (std::vector<int>{0, 0, 255}));
        EXPECT_EQ(rgb(0, tall), (std::vector<int>{0, 0, 255}));
        EXPECT_EQ(rgb(c.width - 1, last), (std::vector<int>{28, 12, 227}));
        // The bottom block's first row, with the row above it already background: at 4:3 it fills
        // rows 716 to 719, and at scale 2 rows 398 and 399.
        EXPECT_EQ(rgb(c.width - 1, last - tall + 1), (std::vector<int>{28, 12, 227}));
        EXPECT_EQ(rgb(c.width - 1, last - tall), (std::vector<int>{0, 0, 255}));
    }
}

}  // namespace
}  // namespace qx::filestest
