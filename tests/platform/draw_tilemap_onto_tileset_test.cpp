// The tile view drawn onto the tileset page itself (page 3 as the drawing page) takes its own way
// through the drawing: tile by tile, each read from the page as it stands at that moment.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/platform.h"

namespace qx {
namespace {

TEST(TileMapOntoTileset, IdentityMapLeavesTheTilesetAsItIsAndShiftedMapCopiesInOrder) {
    auto pf = std::make_unique<Platform>();
    for (int i = 0; i < kPagePixels; ++i) pf->video.pages[3][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + i / 320);
    const Page tileset = pf->video.pages[3];
    std::vector<Word> tiles(kTileLayerWords), pass(kTileLayerWords);
    tiles[0] = pass[0] = 16;
    tiles[1] = pass[1] = 10;
    for (int n = 0; n < 160; ++n) setWordByte(tiles.data(), 4 + n, static_cast<std::uint8_t>(n));  // cell n shows tile n
    bindTileMap(*pf, tiles.data(), pass.data(), 0, 0);
    setMapEdgeTile(*pf, 255);
    setTileAnimOffsets(*pf, 0, 0);
    drawTileMapView(*pf, 0, 0, 0, 3);
    EXPECT_EQ(pf->video.pages[3], tileset);

    // One tile column to the right: every tile takes its right neighbour's pixels, and the last
    // column wraps to the first, which by then already holds the second.
    drawTileMapView(*pf, 20, 0, 0, 3);
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 3) {
            int from = x < 300 ? x + 20 : x - 300 + 20;
            ASSERT_EQ(pf->video.pages[3][static_cast<std::size_t>(y * 320 + x)], tileset[static_cast<std::size_t>(y * 320 + from)]) << x << "," << y;
        }
}

}  // namespace
}  // namespace qx
