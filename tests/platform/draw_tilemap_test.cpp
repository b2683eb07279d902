// The tile-map view: camera, floor division, edge tile and wrap, layer modes, animated ranges, and
// the map cell access.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/case_names.h"
#include "platform/platform.h"

namespace qx {
namespace {

constexpr std::uint8_t kUntouched = 0xEE;

// Page 3 holds a tileset whose tile n is filled with colour n, so a screen pixel names its tile.
// The map is 20 x 8 with cell (x, y) = tile y * 20 + x (0..159).
struct TileMapFixture : ::testing::Test {
    std::unique_ptr<Platform> pf = std::make_unique<Platform>();
    std::vector<Word> tiles = std::vector<Word>(kTileLayerWords);
    std::vector<Word> pass = std::vector<Word>(kTileLayerWords);

    void SetUp() override {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) pf->video.pages[3][y * 320 + x] = static_cast<std::uint8_t>((y / 20) * 16 + x / 20);
        pf->video.pages[0].fill(kUntouched);
        pf->video.pages[1].fill(kUntouched);
        shapeMap(20, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 20; ++x) setCell(tiles, x, y, y * 20 + x);
        bindTileMap(*pf, tiles.data(), pass.data(), 0, 0);
        setMapEdgeTile(*pf, 255);
        setTileAnimOffsets(*pf, 0, 0);
    }
    void shapeMap(int w, int h) {
        tiles[0] = pass[0] = static_cast<Word>(w);
        tiles[1] = pass[1] = static_cast<Word>(h);
    }
    void setCell(std::vector<Word>& layer, int x, int y, int v) {
        setWordByte(layer.data(), 4 + y * layer[0] + x, static_cast<std::uint8_t>(v));
    }
    int at(int x, int y, int page = 0) const { return pf->video.pages[static_cast<std::size_t>(page)][y * 320 + x]; }
    // The tile shown at screen tile (col, row) with camera (0, 0), read at the tile's centre.
    int tileShown(int col, int row) const { return at(col * 20 + 10, row * 20 + 10); }
};

TEST_F(TileMapFixture, CameraAtOriginShowsTheFirstSixteenByTenTiles) {
    drawTileMapView(*pf, 0, 0, 0, 0);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 16; ++c) EXPECT_EQ(tileShown(c, r), (r % 8) * 20 + c) << c << "," << r;  // rows 8, 9 wrap
    for (std::uint8_t p : pf->video.pages[0]) ASSERT_NE(p, kUntouched);
}

TEST_F(TileMapFixture, HalfTilesAtTheSidesWithCameraTen) {
    drawTileMapView(*pf, 10, 0, 0, 0);
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(9, 0), 0);
    EXPECT_EQ(at(10, 0), 1);
    EXPECT_EQ(at(309, 0), 15);
    EXPECT_EQ(at(310, 0), 16);
    EXPECT_EQ(at(319, 0), 16);
}

TEST_F(TileMapFixture, CopiesTheRightPartOfEachTile) {
    // Tileset tile 0 gets a pattern: pixel (rx, ry) = rx + 20 ry (mod 256).
    for (int ry = 0; ry < 20; ++ry)
        for (int rx = 0; rx < 20; ++rx) pf->video.pages[3][ry * 320 + rx] = static_cast<std::uint8_t>(rx + 20 * ry);
    drawTileMapView(*pf, 13, 7, 0, 0);
    for (int sy = 0; sy < 13; ++sy)
        for (int sx = 0; sx < 7; ++sx) ASSERT_EQ(at(sx, sy), static_cast<std::uint8_t>(13 + sx + 20 * (7 + sy)));
    EXPECT_EQ(at(7, 0), 1);
    EXPECT_EQ(at(0, 13), 20);
}

struct EdgeCase {
    int cameraX, cameraY, edgeTile, mode;
    int screenX, screenY;  // a screen pixel
    int expected;          // the tile it shows (kUntouched: not drawn)
};

std::string nameOf(const EdgeCase& c) {
    return test::caseName({"camera", "", "edge", "mode", "at", ""}, {c.cameraX, c.cameraY, c.edgeTile, c.mode, c.screenX, c.screenY});
}
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << nameOf(c); }

class TileMapEdges : public TileMapFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(TileMapEdges, ShowEdgeTileOrWrap) {
    const EdgeCase& c = GetParam();
    setMapEdgeTile(*pf, c.edgeTile);
    drawTileMapView(*pf, c.cameraX, c.cameraY, c.mode, 0);
    EXPECT_EQ(at(c.screenX, c.screenY), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    DrawTileMap, TileMapEdges,
    ::testing::Values(EdgeCase{-20, 0, 5, 0, 0, 0, 5}, EdgeCase{-20, 0, 5, 2, 0, 0, 5},  // edge tile in every mode
                      EdgeCase{-20, 0, 5, 2, 20, 0, kUntouched},                        // no overhead bits in the map
                      EdgeCase{-20, 0, 255, 0, 0, 0, 19},                               // wraps to the last column
                      EdgeCase{-20, 0, -1, 0, 0, 0, 19},                                // -1 is 255
                      EdgeCase{-1, 0, 255, 0, 0, 0, 19},  // map pixel -1 is in tile -1
                      EdgeCase{-1, 0, 255, 0, 1, 0, 0}, EdgeCase{0, -1, 255, 0, 0, 0, 140},
                      EdgeCase{0, -1, 7, 0, 0, 0, 7}, EdgeCase{0, -1, 7, 0, 0, 1, 0},
                      EdgeCase{400, 0, 255, 0, 0, 0, 0},                              // column 20 wraps to 0
                      EdgeCase{0, 160, 261, 0, 0, 0, 5},                              // low 8 bits of the edge tile
                      EdgeCase{-400000, -400000, 255, 0, 0, 0, 0}, EdgeCase{-400000, 0, 3, 0, 319, 0, 3}),
    [](const auto& info) { return nameOf(info.param); });

TEST_F(TileMapFixture, LayerModesFollowTheOverheadBit) {
    setCell(pass, 1, 0, 0x80);
    setCell(pass, 2, 0, 0x7F);  // other bits do not count
    drawTileMapView(*pf, 0, 0, 2, 0);
    EXPECT_EQ(tileShown(0, 0), kUntouched);
    EXPECT_EQ(tileShown(1, 0), 1);
    EXPECT_EQ(tileShown(2, 0), kUntouched);
    drawTileMapView(*pf, 0, 0, 1, 1);
    EXPECT_EQ(at(10, 10, 1), 0);
    EXPECT_EQ(at(30, 10, 1), kUntouched);
    EXPECT_EQ(at(50, 10, 1), 2);
}

TEST_F(TileMapFixture, AnimatedRangesUseTheirOffsets) {
    setCell(tiles, 0, 0, 160);
    setCell(tiles, 1, 0, 207);
    setCell(tiles, 2, 0, 208);
    setCell(tiles, 3, 0, 255);
    setTileAnimOffsets(*pf, 48, 0);
    drawTileMapView(*pf, 0, 0, 0, 0);
    EXPECT_EQ(tileShown(0, 0), 48);
    EXPECT_EQ(tileShown(1, 0), 95);
    EXPECT_EQ(tileShown(2, 0), 0);
    EXPECT_EQ(tileShown(3, 0), 47);
    // The edge tile is animated as well.
    setMapEdgeTile(*pf, 170);
    drawTileMapView(*pf, -20, 0, 0, 0);
    EXPECT_EQ(tileShown(0, 0), 58);
}

TEST_F(TileMapFixture, TilesBeyondTheTilesetAreBlackBlocks) {
    setCell(tiles, 0, 0, 207);
    setCell(tiles, 1, 0, 208);
    setTileAnimOffsets(*pf, 200, -1);  // 247 and -1: no tile of the tileset
    drawTileMapView(*pf, 0, 0, 0, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(at(x, y), 0);
    EXPECT_EQ(tileShown(2, 0), 2);
}

TEST_F(TileMapFixture, OnlyTheViewRowsAreDrawn) {
    bindTileMap(*pf, tiles.data(), pass.data(), 20, 30);
    drawTileMapView(*pf, 0, 0, 0, 0);
    EXPECT_EQ(at(0, 19), kUntouched);
    EXPECT_EQ(at(0, 20), 20);  // screen row 20 shows map row 20, not the map's first row
    EXPECT_EQ(at(0, 169), 0);  // map row 169: tile row 8 wraps to row 0
    EXPECT_EQ(at(0, 170), kUntouched);
    // A view running off the page is cut to it.
    bindTileMap(*pf, tiles.data(), pass.data(), -50, -50);
    drawTileMapView(*pf, 0, 0, 0, 1);
    for (std::uint8_t p : pf->video.pages[1]) ASSERT_NE(p, kUntouched);
    EXPECT_EQ(pf->video.pages[2][0], 0);  // and not into the next page
}

TEST_F(TileMapFixture, OddMapsNeverReadPastTheLayers) {
    // 200 x 200 cells do not fit the layer arrays: cells beyond them show tile 0.
    shapeMap(200, 200);
    drawTileMapView(*pf, 200 * 20 - 320, 200 * 20 - 200, 2, 0);
    drawTileMapView(*pf, 200 * 20 - 320, 200 * 20 - 200, 0, 0);
    EXPECT_EQ(at(319, 199), 0);
    // An empty map has nothing to repeat: only an edge tile is drawn.
    shapeMap(0, 0);
    drawTileMapView(*pf, 0, 0, 0, 1);
    EXPECT_EQ(at(0, 0, 1), kUntouched);
    setMapEdgeTile(*pf, 9);
    drawTileMapView(*pf, 0, 0, 0, 1);
    EXPECT_EQ(at(0, 0, 1), 9);
    shapeMap(-3, 5);
    drawTileMapView(*pf, 0, 0, 0, 1);
    EXPECT_EQ(at(0, 0, 1), 9);
    // No layers bound at all.
    bindTileMap(*pf, nullptr, nullptr, 0, 0);
    drawTileMapView(*pf, 0, 0, 0, 1);
    EXPECT_EQ(readMapCell(*pf, 0, 0), 0);
}

TEST_F(TileMapFixture, CellAccessRunsOnIntoTheNextRowButStaysInTheArray) {
    EXPECT_EQ(readMapCell(*pf, 3, 2), 43);
    EXPECT_EQ(readMapCell(*pf, 20, 2), 60);  // x past the row: the next row's first cell
    EXPECT_EQ(readMapCell(*pf, -1, 2), 39);
    writeMapCell(*pf, 3, 2, 0x1FF);
    EXPECT_EQ(readMapCell(*pf, 3, 2), 0xFF);
    EXPECT_EQ(tiles[0], 20);  // the neighbouring cells and the header keep their values
    EXPECT_EQ(readMapCell(*pf, 4, 2), 44);

    std::vector<Word> before = tiles;
    for (auto [x, y] : {std::pair{-5, 0}, {0, -1}, {0, 1601}, {32001, 1}, {-100000, 0}, {0, 100000}}) {
        EXPECT_EQ(readMapCell(*pf, x, y), 0) << x << "," << y;
        writeMapCell(*pf, x, y, 77);
    }
    EXPECT_EQ(tiles, before);
    writeMapCell(*pf, 2, 1600, 77);  // byte 4 + 32000 + 2 = 32006: one past the last
    EXPECT_EQ(tiles, before);
    writeMapCell(*pf, 1, 1600, 77);  // the array's very last byte
    EXPECT_EQ(wordByte(tiles.data(), kTileLayerBytes - 1), 77);
}

}  // namespace
}  // namespace qx
