// Outlined text that the battle prints again every frame (names, HP figures, damage figures),
// drawn once into a small picture and then copied: the same pixels as edgePrint, fewer passes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

struct Game;

struct OutlinedTextCache {
    struct Entry {
        std::string text;
        int fg = -1;
        std::vector<std::uint8_t> pixels;  // (8 n + 2) x 10, 0 transparent
    };
    std::array<Entry, 32> entries{};
    std::size_t next = 0;
};

// As edgePrint (also leaving the text colours at fg on transparent); texts that would reach past
// an edge of the page go through edgePrint itself.
void edgePrintCached(Game& g, OutlinedTextCache& cache, std::string_view text, int x, int y, int fg, int page);

}  // namespace qx
