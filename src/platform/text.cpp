// The 8 x 8 font printer, rectangles and pixels.
#include "platform/text.h"

#include <cstring>

#include "platform/draw.h"
#include "platform/platform.h"

namespace qx {

void bindFont(Platform& pf, const Word* font) { pf.text.font = font; }

void setTextColours(Platform& pf, int fg, int bg) {
    pf.text.fg = fg & 255;
    pf.text.bg = bg & 255;
}

// Characters go at x, x + 8, ...; the string stops at character column 40 counted from x div 8.
// Pixels that would fall off the page (past x = 319 or outside rows 0..199) are dropped.
void drawText(Platform& pf, std::string_view text, int x, int y, int page) {
    std::uint8_t* px = pagePixels(pf, page);
    const Word* font = pf.text.font;
    if (px == nullptr || font == nullptr) return;
    if (x < 0 || x >= kPageWidth) return;
    if (text.empty()) return;
    int length = text.size() > 40 ? 40 : static_cast<int>(text.size());
    int n = smaller(length, 40 - x / 8);
    int fg = pf.text.fg, bg = pf.text.bg;
    int r0 = larger(0, -y), r1 = smaller(8, kPageHeight - y);
    for (int k = 0; k < n; ++k) {
        int g = static_cast<std::uint8_t>(text[static_cast<std::size_t>(k)]);
        int gx = x + 8 * k;
        int cols = smaller(8, kPageWidth - gx);
        for (int c = 0; c < cols; ++c) {
            int bits = wordByte(font, 8 * g + c);
            for (int r = r0; r < r1; ++r) {
                int colour = (bits >> r) & 1 ? fg : bg;
                if (colour != 0) px[(y + r) * kPageWidth + gx + c] = static_cast<std::uint8_t>(colour);
            }
        }
    }
}

void fillBox(Platform& pf, int x, int y, int w, int h, int colour, int page) {
    std::uint8_t* px = pagePixels(pf, page);
    if (px == nullptr) return;
    if (w == 0 || h == 0 || x > kPageWidth - 1 || y > kPageHeight - 1 || x + w < 0 || y + h < 0) return;
    if (x < 0) {
        w = x + w;
        x = 0;
    } else if (x + w > kPageWidth) {
        w = kPageWidth - x;
    }
    if (y < 0) {
        h = y + h;
        y = 0;
    } else if (y + h > kPageHeight) {
        h = kPageHeight - y;
    }
    // A box that starts left of the page and also runs past its right edge.
    w = smaller(w, kPageWidth - x);
    h = smaller(h, kPageHeight - y);
    if (w <= 0 || h <= 0) return;
    auto c = static_cast<std::uint8_t>(colour);
    if (x == 0 && w == kPageWidth) {
        std::memset(px + y * kPageWidth, c, static_cast<std::size_t>(w * h));
        return;
    }
    for (int row = y; row < y + h; ++row) std::memset(px + row * kPageWidth + x, c, static_cast<std::size_t>(w));
}

// Pixel (x0 + i, y + j) of the area, x0 = x rounded down to a multiple of 4, is set exactly when
// i + j is odd. Parts of the area off the page are left out.
void fillBoxStippled(Platform& pf, int x, int y, int w, int h, int colour, int page) {
    std::uint8_t* px = pagePixels(pf, page);
    if (px == nullptr) return;
    int x0 = x >= 0 ? x / 4 * 4 : -((-x + 3) / 4 * 4);
    int groups = (w + 3) / 4;
    if (groups <= 0 || h <= 0) return;
    int xFrom = larger(x0, 0), xTo = smaller(x0 + 4 * groups, kPageWidth);
    int yFrom = larger(y, 0), yTo = smaller(y + h, kPageHeight);
    auto c = static_cast<std::uint8_t>(colour);
    std::uint64_t fill = 0x0101010101010101ULL * c;
    for (int sy = yFrom; sy < yTo; ++sy) {
        std::uint8_t* row = px + sy * kPageWidth;
        // (i + j) odd <=> (sx + sy - y) odd, x0 being even: the set columns have parity `parity`.
        int parity = (sy - y + 1) & 1;
        int sx = xFrom;
        for (; sx < xTo && (sx & 7) != 0; ++sx)
            if ((sx & 1) == parity) row[sx] = c;
        // Eight pixels at a time from an 8-aligned column: byte k of the word is column sx + k.
        std::uint8_t pattern[8];
        for (int k = 0; k < 8; ++k) pattern[k] = (k & 1) == parity ? 0xFF : 0x00;
        std::uint64_t mask;
        std::memcpy(&mask, pattern, 8);
        std::uint64_t keep = ~mask, put = fill & mask;
        for (; sx + 32 <= xTo; sx += 32) {
            std::uint64_t w[4];
            std::memcpy(w, row + sx, 32);
            for (std::uint64_t& v : w) v = (v & keep) | put;
            std::memcpy(row + sx, w, 32);
        }
        for (; sx + 8 <= xTo; sx += 8) {
            std::uint64_t w;
            std::memcpy(&w, row + sx, 8);
            w = (w & keep) | put;
            std::memcpy(row + sx, &w, 8);
        }
        for (; sx < xTo; ++sx)
            if ((sx & 1) == parity) row[sx] = c;
    }
}

void plotPixel(Platform& pf, int x, int y, int colour, int page) {
    std::uint8_t* px = pagePixels(pf, page);
    if (px == nullptr || x < 0 || x >= kPageWidth || y < 0 || y >= kPageHeight) return;
    px[y * kPageWidth + x] = static_cast<std::uint8_t>(colour);
}

void buildFontFromRom(Word* font1024) {
    const std::uint8_t* rom = romCharacterSet();
    for (int i = 0; i < 1024; ++i) font1024[i] = 0;
    for (int code = 1; code < 256; ++code) {
        for (int row = 0; row < 8; ++row) {
            int bits = rom[8 * code + row];
            for (int t = 0; t < 8; ++t) {
                if (((bits >> t) & 1) == 0) continue;
                int k = 8 * code + (7 - t);
                setWordByte(font1024, k, static_cast<std::uint8_t>(wordByte(font1024, k) | (1 << row)));
            }
        }
    }
}

}  // namespace qx
