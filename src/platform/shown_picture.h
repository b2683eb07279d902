// What a window or a page last showed, so that a present of the same picture (a still screen, or
// every refresh wait) costs no conversion and no upload; and the palette widened for showing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qx {

struct ShownPicture {
    std::array<std::uint8_t, 320 * 200> pixels{};
    std::array<std::uint8_t, 768> palette{};
    bool shown = false;

    // False when this page and palette are already on screen; otherwise they are remembered.
    bool changes(const std::uint8_t* page, const std::uint8_t* pal) {
        if (shown && std::memcmp(page, pixels.data(), pixels.size()) == 0 &&
            std::memcmp(pal, palette.data(), palette.size()) == 0)
            return false;
        std::memcpy(pixels.data(), page, pixels.size());
        std::memcpy(palette.data(), pal, palette.size());
        shown = true;
        return true;
    }
};

// The 6-bit palette widened to 8 bits as opaque 32-bit words: red in bits 16..23 for the window's
// ARGB texture, or in bits 0..7 for a canvas, whose bytes are R, G, B, A in memory order.
inline std::array<std::uint32_t, 256> opaqueColours(const std::uint8_t* palette, bool redInLowByte) {
    auto widen = [](std::uint8_t v) -> std::uint32_t {
        v = static_cast<std::uint8_t>(v & 63);
        return static_cast<std::uint32_t>((v << 2) | (v >> 4));
    };
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t n = 0; n < 256; ++n) {
        const std::uint32_t r = widen(palette[3 * n]), g = widen(palette[3 * n + 1]), b = widen(palette[3 * n + 2]);
        colours[n] = 0xFF000000u | (redInLowByte ? (b << 16 | g << 8 | r) : (r << 16 | g << 8 | b));
    }
    return colours;
}

}  // namespace qx
