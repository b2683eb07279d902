/*
 * Compares the cached walkabout drawing with the plain route of copying a sprite out of page 2 and
 * blitting it. Two games get the same store, palettes and background; one draws through the cache,
 * the other by the plain calls, and their page 1 must stay equal. The store and palettes are
 * changed between rounds, since a cache that kept old pixels would pass a single round. One suite
 * repeats this for the row blending paths the processor supports, and a separate test covers
 * drawing passes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "world/walkabout_cache.h"

namespace qx {
namespace {

// The ways the processor may blend a row: byte masks, whole padded rows, eight bytes at a time.
struct BlendPath {
    const char* name;
    bool masked, wide;
};
std::vector<BlendPath> blendPaths() {
    // The plain path needs no processor check, so the suite has at least one case on any machine.
    std::vector<BlendPath> paths = {{"plain", false, false}};
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // A path is added only if the processor has its instructions; running it elsewhere would stop
    // the test program.
    if (__builtin_cpu_supports("avx2")) paths.push_back({"wide rows", false, true});
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) paths.push_back({"masked rows", true, false});
#endif
    return paths;
}

class WalkaboutCachePaths : public ::testing::TestWithParam<BlendPath> {};

// The cached drawing must give exactly the pixels of copySpriteFromPage + blitSprite, whichever
// way the rows are blended.
TEST_P(WalkaboutCachePaths, DrawsWhatTheSpriteStoreHolds) {
    auto a = std::make_unique<Game>();
    auto b = std::make_unique<Game>();
    WalkaboutFrameCache& cache = a->map.frameCache;
    // Pictures start at every fifth row of the 200-row store, which makes 40, with 8 frames each.
    cache.entries.resize(40 * 8);
    cache.maskedRows = GetParam().masked;
    cache.wideRows = GetParam().wide;
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    // The high byte is taken because the low bits of such a generator repeat after a short period.
    for (std::size_t i = 0; i < kPagePixels; ++i) {
        std::uint8_t v = static_cast<std::uint8_t>(next() >> 24);
        a->pf.video.pages[2][i] = b->pf.video.pages[2][i] = v;
        a->pf.video.pages[1][i] = b->pf.video.pages[1][i] = static_cast<std::uint8_t>(i % 200);
    }
    for (std::size_t i = 0; i < a->spritePalettes.size(); ++i) a->spritePalettes[i] = b->spritePalettes[i] = static_cast<std::uint8_t>(next() >> 24);

    // The positions cover clipping on a 320 x 200 page: x = -19 and x = 319 leave one column
    // visible, y = -19 leaves one row, and x = -20 or y = 200 leaves nothing.
    struct Case {
        int row, frame, slot, x, y;
    } cases[] = {
        {0, 0, 0, 10, 10}, {195, 7, 39, 300, 190}, {20, 3, 4, -5, -7}, {100, 5, 24, -19, 199},
        {5, 2, 1, 319, 0}, {10, 1, 2, -20, 50}, {15, 4, 3, 50, 200}, {40, 6, 12, 150, -19},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            drawWalkaboutFrame(a->pf, a->map.frameCache, a->spritePalettes.data(), c.row, c.frame, c.slot, c.x, c.y, 1);
            std::array<Word, 102> sprite{};
            // A 20 x 20 frame takes 200 bytes at two pixels a byte, so frame 3 starts at byte 600
            // and 8 frames fill 1600 bytes, five page rows.
            copySpriteFromPage(b->pf, sprite.data(), 0, 200 * c.frame, c.row, 20, 20, 2);
            blitSprite(b->pf, sprite.data(), 0, b->spritePalettes.data(), 16 * c.slot, c.x, c.y, 1);
            // Draws pile up on the same page, so the test stops at the first difference instead of
            // reporting it again for later cases.
            ASSERT_EQ(a->pf.video.pages[1], b->pf.video.pages[1]) << "row " << c.row << " frame " << c.frame << " at " << c.x << "," << c.y;
        }
        // New store contents and palettes are picked up.
        for (std::size_t i = 0; i < kPagePixels; i += 3) a->pf.video.pages[2][i] = b->pf.video.pages[2][i] = static_cast<std::uint8_t>(i);
        // 100 bytes reach slots 0 to 5 whole and part of slot 6; the higher slots keep their
        // colours, so there only the store changes.
        for (std::size_t i = 0; i < 100; ++i) a->spritePalettes[i] = b->spritePalettes[i] = static_cast<std::uint8_t>(i + 1);
    }
    // Out-of-range requests draw nothing.
    Page before = a->pf.video.pages[1];
    // In turn: a row past the store, a row that is not a multiple of 5, frames outside 0..7 and a
    // slot too high. The call after the loop names page 4.
    for (auto [row, frame, slot] : {std::array<int, 3>{200, 0, 0}, {3, 0, 0}, {0, 8, 0}, {0, -1, 0}, {0, 0, 56}})
        drawWalkaboutFrame(a->pf, a->map.frameCache, a->spritePalettes.data(), row, frame, slot, 10, 10, 1);
    drawWalkaboutFrame(a->pf, a->map.frameCache, a->spritePalettes.data(), 0, 0, 0, 10, 10, 4);
    EXPECT_EQ(a->pf.video.pages[1], before);
}
// Test names may not contain spaces, so the path's own name cannot be used here.
INSTANTIATE_TEST_SUITE_P(Blending, WalkaboutCachePaths, ::testing::ValuesIn(blendPaths()),
                         [](const auto& info) { return std::string(info.param.masked ? "Masked" : info.param.wide ? "Wide" : "Plain"); });

// Frames compared once per drawing pass must still follow the store from one pass to the next,
// and a draw outside any pass after one has ended compares again.
TEST(WalkaboutCache, NewStoreBytesShowInTheNextPass) {
    auto a = std::make_unique<Game>();
    auto b = std::make_unique<Game>();
    for (std::size_t i = 0; i < a->spritePalettes.size(); ++i) a->spritePalettes[i] = b->spritePalettes[i] = static_cast<std::uint8_t>(i * 5 + 1);
    auto drawBoth = [&](bool inPass) {
        if (inPass) beginWalkaboutPass(a->map.frameCache);
        // The same frame is drawn three times, so the later draws in a pass can reuse the first
        // one's comparison.
        for (int x : {0, 30, 300}) {
            drawWalkaboutFrame(a->pf, a->map.frameCache, a->spritePalettes.data(), 20, 3, 4, x, 40, 1);
            std::array<Word, 102> sprite{};
            copySpriteFromPage(b->pf, sprite.data(), 0, 600, 20, 20, 20, 2);
            blitSprite(b->pf, sprite.data(), 0, b->spritePalettes.data(), 64, x, 40, 1);
        }
        if (inPass) endWalkaboutPass(a->map.frameCache);
        ASSERT_EQ(a->pf.video.pages[1], b->pf.video.pages[1]);
    };
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < kPagePixels; ++i)
            a->pf.video.pages[2][i] = b->pf.video.pages[2][i] = static_cast<std::uint8_t>(i * (round + 3) + round);
        // Slot 4 starts at byte 64, so the rounds change its colours 1, 2 and 3 in turn.
        a->spritePalettes[64 + 1 + round] = b->spritePalettes[64 + 1 + round] = static_cast<std::uint8_t>(200 + round);
        drawBoth(true);
    }
    // The store changes after the last pass has ended, so a comparison remembered from that pass
    // would draw old pixels here.
    for (std::size_t i = 0; i < kPagePixels; i += 2) a->pf.video.pages[2][i] = b->pf.video.pages[2][i] = 0x11;
    drawBoth(false);
}

}  // namespace
}  // namespace qx
