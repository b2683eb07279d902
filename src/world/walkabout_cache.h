// Decoded walkabout frames. Drawing a map frame shows up to 300 NPCs; instead of fetching and
// decoding each 4-bit frame from the sprite store every time, the decoded pixels of every
// (set, frame) are kept together with the store bytes and palette they came from, and decoded
// again only when those have changed. The pixels drawn are exactly those of fetching the frame
// with copySpriteFromPage and drawing it with blitSprite.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace qx {

struct WalkaboutFrameCache {
    struct Entry {
        bool valid = false;
        std::array<std::uint8_t, 200> source{};   // the frame's bytes in the store
        std::array<std::uint8_t, 16> palette{};
        // Row by row, a row every kRowBytes bytes; the bytes after a row's 20 pixels are transparent.
        static constexpr int kRowBytes = 32;
        std::array<std::uint8_t, 20 * kRowBytes> colour{};
        std::array<std::uint8_t, 20 * kRowBytes> opaque{};  // 0xFF where the pixel is not transparent
        std::array<std::uint32_t, 20> rowMask{};  // bit i of row j: pixel i of the row is not transparent
        std::uint64_t checkedInPass = 0;          // the pass in which it was last compared with the store
        const std::uint8_t* checkedPalette = nullptr;
    };
    std::vector<Entry> entries;  // set (store row / 5) x 8 frames, made on first use
    std::uint64_t pass = 0;      // the drawing pass under way, 0 when none
    std::uint64_t passesBegun = 0;
    bool wideRows = false;  // the processor blends a whole padded row at once (found on first use)
    bool maskedRows = false;  // the processor stores a row's opaque pixels through a bit mask
};

// A drawing pass: between these two calls the sprite store and the palette tables are promised
// to stay as they are, so each frame is compared with the store once in the pass, not on every
// draw. Outside a pass every draw compares.
void beginWalkaboutPass(WalkaboutFrameCache& cache);
void endWalkaboutPass(WalkaboutFrameCache& cache);

// Draws frame `frame` (0..7) of the 20 x 20 walkabout set at store row `storeRow` (a multiple of
// 5 within page 2) through palette slot `paletteSlot` with its top-left corner at (x, y), clipped.
void drawWalkaboutFrameChecked(Platform& pf, WalkaboutFrameCache& cache, const std::uint8_t* palettes, int storeRow,
                               int frame, int paletteSlot, int x, int y, int page);

// A frame's whole 20 x 20 pixels stored through its row masks with the top-left corner at `out`
// (only where the processor stores through byte masks).
void storeWholeWalkaboutFrame(std::uint8_t* out, const WalkaboutFrameCache::Entry& e);

// The same as drawWalkaboutFrameChecked. A frame already compared with the store in this pass and
// wholly on the page, the common case of a crowded map, goes straight to the page: no call sets
// up more than the stores.
inline void drawWalkaboutFrame(Platform& pf, WalkaboutFrameCache& cache, const std::uint8_t* palettes, int storeRow,
                               int frame, int paletteSlot, int x, int y, int page) {
    constexpr unsigned kLastX = kPageWidth - 20, kLastY = kPageHeight - 20;
    const unsigned n = static_cast<unsigned>(storeRow / 5 * 8 + frame);
    if (cache.maskedRows && cache.pass != 0 && static_cast<unsigned>(x) <= kLastX &&
        static_cast<unsigned>(y) <= kLastY && static_cast<unsigned>(page) <= 3 && storeRow >= 0 && storeRow % 5 == 0 &&
        static_cast<unsigned>(frame) <= 7 && static_cast<unsigned>(paletteSlot) < 56 && n < cache.entries.size()) {
        const WalkaboutFrameCache::Entry& e = cache.entries[n];
        if (e.checkedInPass == cache.pass && e.checkedPalette == palettes + 16 * paletteSlot) {
            storeWholeWalkaboutFrame(pf.video.pages[page].data() + y * kPageWidth + x, e);
            return;
        }
    }
    drawWalkaboutFrameChecked(pf, cache, palettes, storeRow, frame, paletteSlot, x, y, page);
}

}  // namespace qx
