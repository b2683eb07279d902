// 16-colour sprites and the tile-map view.
#pragma once

#include <cstdint>

#include "words.h"

namespace qx {

struct Platform;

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
int readMapCell(Platform& pf, int x, int y);
void writeMapCell(Platform& pf, int x, int y, int value);
void setTileAnimOffsets(Platform& pf, int a, int b);
void drawTileMapView(Platform& pf, int cameraX, int cameraY, int mode, int page);

}  // namespace qx
