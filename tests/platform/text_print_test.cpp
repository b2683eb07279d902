// The text printer, rectangles, pixels and the built-in font.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <memory>
#include <string>

#include "support/case_names.h"
#include "platform/platform.h"

namespace qx {
namespace {

// None of the colours drawn in these tests has this value, so a pixel that still holds it was not
// painted.
constexpr std::uint8_t kUntouched = 0xEE;

struct TextFixture : ::testing::Test {
    std::unique_ptr<Platform> pf = std::make_unique<Platform>();
    // 1024 words are 2048 bytes: 256 glyphs of 8 column bytes. Glyphs that are not set stay zero.
    std::array<Word, 1024> font{};
    void SetUp() override {
        for (auto& page : pf->video.pages) page.fill(kUntouched);
        glyph('|', {0xFF, 0, 0, 0, 0, 0, 0, 0});  // one full column: a character paints column x only
        glyph('#', {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        glyph('o', {0x81, 0, 0, 0, 0, 0, 0, 0x18});
        // The printer works from this array and not from a snapshot: BytesSelectGlyphsDirectly
        // changes glyphs after this call and expects to see them drawn.
        bindFont(*pf, font.data());
        setTextColours(*pf, 15, 0);
    }
    // Stores one byte per column, left to right, with bit 0 as the top row: 0x18 has bits 3 and 4
    // set and so paints rows 3 and 4 of its column.
    void glyph(int g, std::array<int, 8> columns) {
        for (int c = 0; c < 8; ++c) setWordByte(font.data(), 8 * g + c, static_cast<std::uint8_t>(columns[static_cast<std::size_t>(c)]));
    }
    int at(int x, int y, int page = 0) const { return pf->video.pages[static_cast<std::size_t>(page)][y * 320 + x]; }
    // Counts over the whole page, so a stray pixel anywhere shows up even where no test looks at
    // it by position.
    int changed(int page = 0) const {
        int n = 0;
        for (std::uint8_t p : pf->video.pages[static_cast<std::size_t>(page)]) n += p != kUntouched;
        return n;
    }
    // With the '|' glyph each character paints a single column, so this is the number of
    // characters drawn.
    int paintedColumnsOfRow(int y) const {
        int n = 0;
        for (int x = 0; x < 320; ++x) n += at(x, y) != kUntouched;
        return n;
    }
};

struct LengthCase {
    int length, x, charactersDrawn;
};
std::string nameOf(const LengthCase& c) { return test::caseName({"length", "x"}, {c.length, c.x}); }
// GoogleTest finds this by argument lookup and prints the case by its name instead of as raw
// bytes.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << nameOf(c); }

class TextLength : public TextFixture, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(TextLength, NeverRunsPastCharacterColumnForty) {
    const LengthCase& c = GetParam();
    drawText(*pf, std::string(static_cast<std::size_t>(c.length), '|'), c.x, 10, 0);
    EXPECT_EQ(paintedColumnsOfRow(10), c.charactersDrawn);
    // Each '|' is 8 pixels high; rows 10 to 17 are all on the page, so none may be missing.
    EXPECT_EQ(changed(), 8 * c.charactersDrawn);
}

// The limit is 40 minus the character column x / 8: x = 16 leaves 38, x = 300 is in column 37 and
// leaves 3. At x = 7 the column is 0, so 40 fit, the last one at 7 + 39 * 8 = 319. A negative x
// draws nothing at all, not even the characters that would reach the page.
INSTANTIATE_TEST_SUITE_P(Text, TextLength,
                         ::testing::Values(LengthCase{41, 0, 40}, LengthCase{41, 16, 38}, LengthCase{40, 0, 40},
                                           LengthCase{10, 300, 3}, LengthCase{3, 300, 3}, LengthCase{1, 319, 1},
                                           LengthCase{5, 320, 0}, LengthCase{5, -1, 0}, LengthCase{5, -32768, 0},
                                           LengthCase{0, 0, 0}, LengthCase{1000, 7, 40}),
                         [](const auto& info) { return nameOf(info.param); });

TEST_F(TextFixture, PixelsPastTheRightEdgeAreDropped) {
    // Covers columns 316 to 323, of which 4 are on the page: 4 * 8 = 32 pixels.
    drawText(*pf, "#", 316, 0, 0);
    for (int x = 316; x < 320; ++x)
        for (int y = 0; y < 8; ++y) EXPECT_EQ(at(x, y), 15);
    EXPECT_EQ(changed(), 32);  // the 4 columns past x = 319 did not wrap into the next rows
}

TEST_F(TextFixture, RowsOffThePageAreDropped) {
    drawText(*pf, "#", 0, 196, 0);
    drawText(*pf, "#", 8, -5, 0);
    drawText(*pf, "#", 16, 200, 0);
    drawText(*pf, "#", 16, -8, 0);
    // At y = 196 rows 196 to 199 remain, at y = -5 rows 0 to 2; the characters at 200 and -8 lie
    // wholly outside. That makes 32 + 24 = 56 pixels.
    EXPECT_EQ(changed(), 8 * 4 + 8 * 3);
    EXPECT_EQ(changed(1), 0);
    drawText(*pf, "#", 0, 196, 3);  // the last page as well
    EXPECT_EQ(changed(3), 32);
}

TEST_F(TextFixture, ColourZeroIsNotDrawn) {
    drawText(*pf, "o", 0, 0, 0);
    EXPECT_EQ(at(0, 0), 15);  // 0x81 in column 0: top and bottom pixel
    EXPECT_EQ(at(0, 7), 15);
    EXPECT_EQ(at(0, 1), kUntouched);
    EXPECT_EQ(at(7, 3), 15);  // 0x18 in column 7: rows 3 and 4
    EXPECT_EQ(changed(), 4);

    // With a background other than 0 the whole 8 by 8 cell is painted, the glyph's clear bits
    // included.
    setTextColours(*pf, 15, 1);
    drawText(*pf, "o", 0, 20, 0);
    for (int y = 20; y < 28; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_NE(at(x, y), kUntouched);
    EXPECT_EQ(at(0, 21), 1);
    EXPECT_EQ(at(0, 20), 15);

    // Colour 0 is skipped for the foreground as well: the glyph's set pixels keep what was below
    // them.
    setTextColours(*pf, 0, 4);  // only the background
    drawText(*pf, "o", 0, 40, 0);
    EXPECT_EQ(at(0, 40), kUntouched);
    EXPECT_EQ(at(0, 41), 4);
}

TEST_F(TextFixture, BytesSelectGlyphsDirectly) {
    glyph(200, {0, 0, 0, 0, 0, 0, 0, 0x01});
    glyph(0, {0x01, 0, 0, 0, 0, 0, 0, 0});  // even glyph 0 is drawn when the font has pixels in it
    // The length 2 is needed: without it the string would end before the zero byte. 0xC8 is 200,
    // above 127, so the printer must not take it as a negative char.
    drawText(*pf, std::string("\xC8\0", 2), 0, 0, 0);
    EXPECT_EQ(at(7, 0), 15);
    EXPECT_EQ(at(8, 0), 15);
    EXPECT_EQ(changed(), 2);
}

struct BoxCase {
    int x, y, w, h;
    int left, top, right, bottom;  // filled area (inclusive); left > right: nothing
};
std::string nameOf(const BoxCase& c) { return test::caseName({"at", "", "size", ""}, {c.x, c.y, c.w, c.h}); }
void PrintTo(const BoxCase& c, std::ostream* os) { *os << nameOf(c); }

class FillBox : public TextFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(FillBox, FillsExactlyTheClippedArea) {
    const BoxCase& c = GetParam();
    fillBox(*pf, c.x, c.y, c.w, c.h, 3, 1);
    // Both corners are inclusive, hence the + 1: columns 300 to 319 and rows 190 to 199 give 20 *
    // 10 = 200 pixels.
    int expected = c.left > c.right ? 0 : (c.right - c.left + 1) * (c.bottom - c.top + 1);
    EXPECT_EQ(changed(1), expected);
    if (expected > 0) {
        EXPECT_EQ(at(c.left, c.top, 1), 3);
        EXPECT_EQ(at(c.right, c.bottom, 1), 3);
    }
    // The box goes to page 1, so pages 0 and 2 on either side show whether the fill ran over an
    // end.
    EXPECT_EQ(changed(0) + changed(2), 0);
}

// A box at -10 with width 10 ends just before column 0 and fills nothing; width 11 reaches column
// 0 alone. In the last case -30000 + 30400 = 400 and -30000 + 30300 = 300 pass both far edges, so
// the whole page is filled.
INSTANTIATE_TEST_SUITE_P(Text, FillBox,
                         ::testing::Values(BoxCase{-10, 0, 10, 5, 1, 0, 0, 0}, BoxCase{-10, 0, 11, 5, 0, 0, 0, 4},
                                           BoxCase{0, -5, 10, 5, 1, 0, 0, 0}, BoxCase{300, 190, 50, 50, 300, 190, 319, 199},
                                           BoxCase{0, 0, 320, 200, 0, 0, 319, 199},
                                           BoxCase{-10, -10, 400, 300, 0, 0, 319, 199},  // both edges
                                           BoxCase{320, 0, 5, 5, 1, 0, 0, 0}, BoxCase{0, 200, 5, 5, 1, 0, 0, 0},
                                           BoxCase{5, 5, 0, 5, 1, 0, 0, 0}, BoxCase{5, 5, 5, 0, 1, 0, 0, 0},
                                           BoxCase{10, 10, -5, 5, 1, 0, 0, 0}, BoxCase{319, 199, 1, 1, 319, 199, 319, 199},
                                           BoxCase{-32768, -32768, 32767, 32767, 1, 0, 0, 0},  // ends at -1
                                           BoxCase{-30000, -30000, 30400, 30300, 0, 0, 319, 199}),
                         [](const auto& info) { return nameOf(info.param); });

TEST_F(TextFixture, StippleSetsPixelsWhereColumnPlusRowIsOdd) {
    // The area works in groups of 4 columns: x goes down to a multiple of 4 and the width up to
    // whole groups, so a width of 1 at x = 5 still paints 2 pixels in each row.
    fillBoxStippled(*pf, 5, 0, 1, 2, 9, 0);  // covers columns 4..7
    EXPECT_EQ(at(5, 0), 9);
    EXPECT_EQ(at(7, 0), 9);
    EXPECT_EQ(at(4, 1), 9);
    EXPECT_EQ(at(6, 1), 9);
    EXPECT_EQ(changed(), 4);

    fillBoxStippled(*pf, 0, 0, 320, 200, 9, 1);
    // Half of the 320 * 200 = 64000 pixels.
    EXPECT_EQ(changed(1), 32000);
    EXPECT_EQ(at(1, 0, 1), 9);
    EXPECT_EQ(at(0, 1, 1), 9);
    EXPECT_EQ(at(0, 0, 1), kUntouched);
    EXPECT_EQ(at(318, 199, 1), 9);
}

TEST_F(TextFixture, StippleOfAnUnalignedWideArea) {
    fillBoxStippled(*pf, 13, 3, 290, 4, 9, 0);  // x0 = 12, 73 groups: columns 12..303, rows 3..6
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            bool inside = x >= 12 && x <= 303 && y >= 3 && y <= 6;
            // Rows count from the top of the area, not of the page: at (12, 3) both offsets are 0,
            // so the pixel stays clear although 12 + 3 is odd.
            bool set = inside && ((x - 12) + (y - 3)) % 2 == 1;
            ASSERT_EQ(at(x, y), set ? 9 : kUntouched) << x << "," << y;
        }
}

TEST_F(TextFixture, StippleOffThePageStaysOnThePage) {
    fillBoxStippled(*pf, 316, 196, 16, 10, 9, 0);  // columns 316..331, rows 196..205
    // Only columns 316 to 319 and rows 196 to 199 are on the page, 16 pixels, and half of them are
    // set.
    EXPECT_EQ(changed(), 8);
    EXPECT_EQ(at(317, 196), 9);
    EXPECT_EQ(at(316, 197), 9);
    EXPECT_EQ(changed(1), 0);
    // x must round down to -4, not towards zero: a start at 0 would move the groups to columns 0
    // to 7.
    fillBoxStippled(*pf, -3, -1, 5, 3, 9, 2);  // x0 = -4: groups -4..-1 and 0..3; rows -1..1
    // Row 0 is j = 1: i even is set, i = 4 (x 0) and i = 6 (x 2).
    EXPECT_EQ(at(0, 0, 2), 9);
    EXPECT_EQ(at(2, 0, 2), 9);
    EXPECT_EQ(at(1, 1, 2), 9);
    EXPECT_EQ(at(3, 1, 2), 9);
    EXPECT_EQ(changed(2), 4);
}

TEST_F(TextFixture, PixelsOffThePageAreIgnored) {
    plotPixel(*pf, 319, 199, 5, 0);
    EXPECT_EQ(at(319, 199), 5);
    // Column 320 of row 0 would have the same offset as column 0 of row 1, so checking the offset
    // alone would let it through.
    for (auto [x, y] : {std::pair{320, 0}, {-1, 0}, {0, 200}, {0, -1}, {5000, 5000}}) plotPixel(*pf, x, y, 5, 0);
    // The column and row are fine here, but there is no page 7; the call must have no effect.
    plotPixel(*pf, 0, 0, 5, 7);
    EXPECT_EQ(changed(), 1);
    EXPECT_EQ(changed(1), 0);
}

TEST(TextRomFont, BuildsColumnsFromRomRows) {
    const std::uint8_t* rom = romCharacterSet();
    std::array<Word, 1024> font;
    // Every bit is set beforehand, so a byte the builder leaves out is noticed, those of character
    // 0 among them.
    font.fill(-1);
    buildFontFromRom(font.data());
    for (int k = 0; k < 8; ++k) EXPECT_EQ(wordByte(font.data(), k), 0) << "character 0 stays empty";
    // The ROM holds a byte per row with the leftmost pixel in bit 7, the font a byte per column
    // with the top pixel in bit 0. The top right pixel is thus bit 0 of ROM byte 8 * code and bit
    // 0 of font byte 8 * code + 7.
    for (int code = 1; code < 256; ++code)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                ASSERT_EQ((wordByte(font.data(), 8 * code + col) >> row) & 1, (rom[8 * code + row] >> (7 - col)) & 1)
                    << "code " << code << " row " << row << " column " << col;
}

TEST(TextRomFont, HasTheGlyphsThePlayerDraws) {
    const std::uint8_t* rom = romCharacterSet();
    auto glyphBits = [&](int code) {
        int n = 0;
        for (int r = 0; r < 8; ++r) n += std::popcount(rom[8 * code + r]);
        return n;
    };
    EXPECT_EQ(glyphBits(32), 0);
    for (int code : {1, 24, 25, int{'A'}, int{'z'}, int{'0'}, 219}) EXPECT_GT(glyphBits(code), 0) << code;
    for (int r = 0; r < 8; ++r) EXPECT_EQ(rom[8 * 219 + r], 0xFF);  // the full block
    // Takes exactly 8 bytes, because a blank row is a zero byte and would otherwise end the string
    // early.
    auto glyph = [&](int code) { return std::string(reinterpret_cast<const char*>(rom + 8 * code), 8); };
    EXPECT_NE(glyph(24), glyph(25));  // up and down arrows
    EXPECT_NE(glyph('A'), glyph('B'));
}

}  // namespace
}  // namespace qx
