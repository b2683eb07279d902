// Sprites: clipping, mirroring, nibble order, and the byte moves of the page-2 sprite store.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/case_names.h"
#include "platform/platform.h"

namespace qx {
namespace {

constexpr std::uint8_t kUntouched = 0xEE;

// A sprite at element 0 of a buffer: w, h, then (w h + 1) div 2 bytes of nibbles, column by column.
std::vector<Word> makeSprite(int w, int h, int (*pixel)(int i, int j)) {
    std::vector<Word> s(static_cast<std::size_t>(2 + w * h / 2 + 2));
    setWordByte(s.data(), 0, static_cast<std::uint8_t>(w));
    setWordByte(s.data(), 1, static_cast<std::uint8_t>(h));
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            int n = i * h + j, k = 2 + n / 2;
            int v = pixel(i, j) & 15;
            int b = wordByte(s.data(), k);
            setWordByte(s.data(), k, static_cast<std::uint8_t>(n % 2 == 0 ? (b & 0x0F) | (v << 4) : (b & 0xF0) | v));
        }
    }
    return s;
}

// Column i of the 20 x 20 test sprite has value 1 + i % 15, so its colour names the column.
int columnValue(int i, int) { return 1 + i % 15; }
int rowValue(int, int j) { return 1 + j % 15; }

struct SpriteFixture : ::testing::Test {
    std::unique_ptr<Platform> pf = std::make_unique<Platform>();
    std::vector<std::uint8_t> palettes = std::vector<std::uint8_t>(64);
    void SetUp() override {
        for (auto& page : pf->video.pages) page.fill(kUntouched);
        for (int v = 0; v < 16; ++v) palettes[16 + static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(100 + v);
    }
    int at(int x, int y, int page = 0) const { return pf->video.pages[static_cast<std::size_t>(page)][y * 320 + x]; }
    static int colourOfColumn(int i) { return 100 + 1 + i % 15; }
    int countChanged(int page = 0) const {
        int n = 0;
        for (std::uint8_t p : pf->video.pages[static_cast<std::size_t>(page)]) n += p != kUntouched;
        return n;
    }
};

struct ColumnCase {
    int x;
    bool flipped;
    int firstScreenX, lastScreenX;   // screen columns that show the sprite
    int columnAtFirst, columnStep;   // sprite column shown at firstScreenX, and per screen column
};

std::string nameOf(const ColumnCase& c) { return test::caseName({"x", "flipped"}, {c.x, c.flipped ? 1 : 0}); }
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << nameOf(c); }

class SpriteColumns : public SpriteFixture, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(SpriteColumns, ShowExactlyTheColumnsOnThePage) {
    const ColumnCase& c = GetParam();
    auto s = makeSprite(20, 20, columnValue);
    (c.flipped ? blitSpriteFlipped : blitSprite)(*pf, s.data(), 0, palettes.data(), 16, c.x, 0, 0);
    for (int sx = 0; sx < 320; ++sx) {
        if (sx < c.firstScreenX || sx > c.lastScreenX) {
            EXPECT_EQ(at(sx, 0), kUntouched) << "x " << sx;
        } else {
            EXPECT_EQ(at(sx, 0), colourOfColumn(c.columnAtFirst + c.columnStep * (sx - c.firstScreenX))) << "x " << sx;
        }
    }
    EXPECT_EQ(countChanged(), 20 * (c.lastScreenX - c.firstScreenX + 1));
}

INSTANTIATE_TEST_SUITE_P(DrawSprite, SpriteColumns,
                         ::testing::Values(ColumnCase{-5, false, 0, 14, 5, 1}, ColumnCase{-5, true, 0, 14, 14, -1},
                                           ColumnCase{310, false, 310, 319, 0, 1},
                                           ColumnCase{310, true, 310, 319, 19, -1},
                                           ColumnCase{100, true, 100, 119, 19, -1},
                                           ColumnCase{-19, false, 0, 0, 19, 1}, ColumnCase{319, true, 319, 319, 19, -1}),
                         [](const auto& info) { return nameOf(info.param); });

TEST_F(SpriteFixture, RowsBelowThePageAreDropped) {
    auto s = makeSprite(20, 20, rowValue);
    blitSprite(*pf, s.data(), 0, palettes.data(), 16, 50, 195, 0);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(at(50, 195 + j), 101 + j);
    EXPECT_EQ(countChanged(), 20 * 5);
    EXPECT_EQ(countChanged(1), 0);  // nothing ran on into the next page

    blitSprite(*pf, s.data(), 0, palettes.data(), 16, 0, -18, 2);
    EXPECT_EQ(at(0, 0, 2), 101 + 18 % 15);
    EXPECT_EQ(at(0, 1, 2), 101 + 19 % 15);
    EXPECT_EQ(countChanged(2), 20 * 2);
}

TEST_F(SpriteFixture, SpritesWhollyOffThePageDrawNothing) {
    auto s = makeSprite(20, 20, columnValue);
    for (auto [x, y] : {std::pair{-20, 0}, {320, 0}, {0, 200}, {0, -20}, {-1000, -1000}, {30000, 30000}}) {
        blitSprite(*pf, s.data(), 0, palettes.data(), 16, x, y, 0);
        blitSpriteFlipped(*pf, s.data(), 0, palettes.data(), 16, x, y, 0);
    }
    blitSprite(*pf, s.data(), 0, palettes.data(), 16, 0, 0, 4);  // no such page
    blitSprite(*pf, s.data(), 0, palettes.data(), 16, 0, 0, -1);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(countChanged(p), 0);
}

TEST_F(SpriteFixture, ZeroPixelsAreTransparent) {
    auto blank = makeSprite(20, 20, [](int, int) { return 0; });
    blitSprite(*pf, blank.data(), 0, palettes.data(), 16, 10, 10, 0);
    EXPECT_EQ(countChanged(), 0);
    auto checker = makeSprite(4, 4, [](int i, int j) { return (i + j) % 2 == 0 ? 0 : 7; });
    blitSprite(*pf, checker.data(), 0, palettes.data(), 16, 0, 0, 0);
    EXPECT_EQ(at(0, 0), kUntouched);
    EXPECT_EQ(at(1, 0), 107);
    EXPECT_EQ(countChanged(), 8);
}

TEST_F(SpriteFixture, PixelsAreColumnMajorHighNibbleFirst) {
    // w 2, h 4: bytes 0x1F 0x00 0x23 0x45 give column 0 = 1, 15, 0, 0 and column 1 = 2, 3, 4, 5.
    std::vector<Word> s(8);
    std::uint8_t bytes[] = {2, 4, 0x1F, 0x00, 0x23, 0x45};
    for (int k = 0; k < 6; ++k) setWordByte(s.data(), 2 + k, bytes[k]);  // sprite at element 1
    blitSprite(*pf, s.data(), 1, palettes.data(), 16, 0, 0, 0);
    EXPECT_EQ(at(0, 0), 101);
    EXPECT_EQ(at(0, 1), 115);
    EXPECT_EQ(at(0, 2), kUntouched);
    EXPECT_EQ(at(0, 3), kUntouched);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(at(1, j), 102 + j);
}

TEST_F(SpriteFixture, CopyFromPageReadsLinearPixelsAndWritesTheSize) {
    auto& page2 = pf->video.pages[2];
    for (int i = 0; i < 64000; ++i) page2[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7);
    std::vector<Word> buf(200, -1);
    copySpriteFromPage(*pf, buf.data(), 0, 1000, 5, 20, 20, 2);  // linear index 5 * 320 + 1000 = 2600
    EXPECT_EQ(wordByte(buf.data(), 0), 20);
    EXPECT_EQ(wordByte(buf.data(), 1), 20);
    for (int k = 0; k < 200; ++k) ASSERT_EQ(wordByte(buf.data(), 2 + k), page2[static_cast<std::size_t>(2600 + k)]);
    EXPECT_EQ(buf[101], -1);  // nothing past the frame's 200 bytes

    // And back: the bytes land as consecutive pixels from the linear index.
    copySpriteToPage(*pf, buf.data(), 0, 5, 100, 0);
    for (int k = 0; k < 200; ++k) ASSERT_EQ(pf->video.pages[0][32005 + k], page2[2600 + k]);  // 100 * 320 + 5
    EXPECT_EQ(countChanged(), 200);
}

TEST_F(SpriteFixture, StoreMovesNeverLeaveThePage) {
    auto& page1 = pf->video.pages[1];
    page1.fill(9);
    std::vector<Word> buf(2 + 100, -1);  // a 20 x 10 frame: 100 bytes
    copySpriteFromPage(*pf, buf.data(), 0, 300, 199, 20, 10, 1);  // linear 63980: 20 on the page, 80 past it
    for (int k = 0; k < 20; ++k) EXPECT_EQ(wordByte(buf.data(), 2 + k), 9);
    for (int k = 20; k < 100; ++k) EXPECT_EQ(wordByte(buf.data(), 2 + k), 0);

    copySpriteToPage(*pf, buf.data(), 0, 300, 199, 0);
    EXPECT_EQ(countChanged(0), 20);
    EXPECT_EQ(pf->video.pages[1][0], 9);  // nothing ran on into the next page
    copySpriteToPage(*pf, buf.data(), 0, 0, -1, 2);  // linear -320: the first 320 bytes would be before the page
    EXPECT_EQ(countChanged(2), 0);
    copySpriteToPage(*pf, buf.data(), 0, 310, -1, 2);  // linear -10: bytes 10.. land from index 0
    EXPECT_EQ(pf->video.pages[2][0], 9);
    EXPECT_EQ(countChanged(2), 90);
}

}  // namespace
}  // namespace qx
