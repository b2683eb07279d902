// 16-colour sprites and the tile-map view.
#pragma once

#include <cstdint>
#include <functional>

#include "words.h"

namespace qx {

struct Platform;

// Pixels of page 0..3, or nullptr for any other number (drawing to it then does nothing).
std::uint8_t* pagePixels(Platform& pf, int page);

// A map layer array: element 0 width, element 1 height, then the cells, one byte each; the arrays are
// this many words long, and no cell beyond them is ever read or written.
constexpr int kTileLayerWords = 16003;
constexpr int kTileLayerBytes = 2 * kTileLayerWords;

struct TileMapBinding {
    Word* tiles = nullptr;  // element 0 width, 1 height, then width * height bytes
    Word* pass = nullptr;
    int top = 0, bottom = 0;  // view rows top .. 199 - bottom
    int edgeTile = 255;       // 255 = wrap
    int animA = 0, animB = 0;
};

// Sprites: at element `element` of `sprite`: byte width, byte height, then 4-bit pixels column by column.
// palettes: a table of 16-byte palettes (bytes), paletteOffset = slot * 16.
void blitSprite(Platform& pf, const Word* sprite, int element, const std::uint8_t* palettes, int paletteOffset, int x, int y, int page);
void blitSpriteFlipped(Platform& pf, const Word* sprite, int element, const std::uint8_t* palettes, int paletteOffset, int x, int y, int page);
void copySpriteToPage(Platform& pf, const Word* sprite, int element, int x, int y, int page);
void copySpriteFromPage(Platform& pf, Word* sprite, int element, int x, int y, int w, int h, int page);

void bindTileMap(Platform& pf, Word* tileLayer, Word* passLayer, int top, int bottom);
void setMapEdgeTile(Platform& pf, int tile);
// Cell (x, y) is byte 4 + y * width + x of the layer: an x past the row reaches into the next row.
// A byte outside the cells of the layer array reads as 0 and is not written.
int readMapCell(Platform& pf, int x, int y);
void writeMapCell(Platform& pf, int x, int y, int value);
void setTileAnimOffsets(Platform& pf, int a, int b);
// mode 0 every tile, 1 tiles without the overhead bit (0x80 of the passability cell), 2 tiles with it.
// A tile number that comes out of the animated ranges beyond 0..159 is drawn as a block of colour 0.
void drawTileMapView(Platform& pf, int cameraX, int cameraY, int mode, int page);
// Modes 1 and 2 with `between` called in between, the tiles looked up once for both; on page 0, 1
// or 2 (nothing on the tileset page).
void drawTileMapViewAround(Platform& pf, int cameraX, int cameraY, int page, const std::function<void()>& between);

}  // namespace qx
