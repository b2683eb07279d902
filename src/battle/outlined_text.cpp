/*
 * Outlined text is composed once into a small byte picture, and later calls with the same text and
 * colour copy that picture to the page. Byte 0 means transparent, so the page shows through around
 * the letters. Cache entries are reused in turn, the one filled longest ago first, and calls the
 * plain copy cannot serve go to edgePrint.
 */
#include "battle/outlined_text.h"

#include "core/game.h"
#include "menus/widgets.h"
#include "platform/platform.h"

namespace qx {

namespace {

constexpr int kRows = 10;

// The glyphs of text at (dx, dy) of the picture in one colour.
void stamp(const Word* font, std::string_view text, int dx, int dy, int colour, int w, std::vector<std::uint8_t>& px) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int glyph = static_cast<std::uint8_t>(text[k]);
        for (int c = 0; c < 8; ++c) {
            // A font byte is one column of a glyph, with bit 0 as its top pixel.
            const int bits = wordByte(font, 8 * glyph + c);
            for (int r = 0; r < 8; ++r)
                if ((bits >> r) & 1) px[static_cast<std::size_t>((dy + r) * w + dx + 8 * static_cast<int>(k) + c)] = static_cast<std::uint8_t>(colour);
        }
    }
}

}  // namespace

void edgePrintCached(Game& g, OutlinedTextCache& cache, std::string_view text, int x, int y, int fg, int page) {
    Platform& pf = g.pf;
    const int n = static_cast<int>(text.size());
    std::uint8_t* dst = pagePixels(pf, page);
    // The copy below does no clipping, so a text of 3 characters needs 26 columns and 10 rows on
    // the page. Colour 0 is refused because it would read as transparent.
    if (n == 0 || pf.text.font == nullptr || dst == nullptr || x < 0 || x + 8 * n + 2 > kPageWidth - 1 || y < 0 ||
        y + kRows > kPageHeight || fg <= 0 || fg > 255) {
        edgePrint(pf, text, x, y, fg, page);
        return;
    }
    const int w = 8 * n + 2;
    OutlinedTextCache::Entry* hit = nullptr;
    for (auto& e : cache.entries)
        if (e.fg == fg && e.text == text) hit = &e;
    if (hit == nullptr) {
        hit = &cache.entries[cache.next];
        cache.next = (cache.next + 1) % cache.entries.size();
        hit->text = std::string(text);
        hit->fg = fg;
        hit->pixels.assign(static_cast<std::size_t>(w * kRows), 0);
        // The four outline copies around (1, 1) come first; the text stamped last covers them
        // where they overlap.
        for (auto [dx, dy] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 1}, std::pair{1, 2}})
            stamp(pf.text.font, text, dx, dy, kOutlineColour, w, hit->pixels);
        stamp(pf.text.font, text, 1, 1, fg, w, hit->pixels);
    }
    for (int r = 0; r < kRows; ++r) {
        const std::uint8_t* src = hit->pixels.data() + r * w;
        std::uint8_t* row = dst + (y + r) * kPageWidth + x;
        for (int c = 0; c < w; ++c) row[c] = src[c] ? src[c] : row[c];
    }
    setTextColours(pf, fg, 0);
}

}  // namespace qx
