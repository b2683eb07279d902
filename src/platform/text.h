// The 8 x 8 font printer, rectangles and pixels.
#pragma once

#include <cstdint>
#include <string_view>

#include "words.h"

namespace qx {

struct Platform;

struct TextState {
    const Word* font = nullptr;  // 1024 words: glyph g at bytes 8g..8g+7, one byte per column, bit 0 = top row
    int fg = 15, bg = 0;         // 0 = not drawn
};

void bindFont(Platform& pf, const Word* font);
void setTextColours(Platform& pf, int fg, int bg);
// At most 40 - x div 8 characters; nothing for x outside 0..319. Pixels that fall off the page
// (past x = 319, or rows outside 0..199) are dropped.
void drawText(Platform& pf, std::string_view text, int x, int y, int page);
void fillBox(Platform& pf, int x, int y, int w, int h, int colour, int page);
// Checkerboard over columns x0 .. x0 + 4 ((w + 3) div 4) - 1 (x0 = x rounded down to a multiple of 4)
// and rows y .. y + h - 1: pixel (x0 + i, y + j) is set when i + j is odd. Parts off the page are left out.
void fillBoxStippled(Platform& pf, int x, int y, int w, int h, int colour, int page);
// A pixel off the page is ignored.
void plotPixel(Platform& pf, int x, int y, int colour, int page);

// The built-in 8 x 8 character set (the program's stand-in for the ROM font): 256 glyphs of 8 row
// bytes each, bit 7 the leftmost column.
const std::uint8_t* romCharacterSet();

// Build the 1024-word font array from romCharacterSet(): for codes 1..255 each set bit t of row byte r
// becomes the pixel (column 7 - t, row r). Character 0 stays empty.
void buildFontFromRom(Word* font1024);

}  // namespace qx
