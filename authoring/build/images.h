// Pictures from PNG files: the master palette, whole-screen pictures (tilesets, backdrops) and sprite sets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lumps/graphics.h"

namespace qx::build {

using authoring::MasterPalette;
using authoring::Picture;
using authoring::SpriteRecord;
using SpritePalette = std::array<int, 16>;

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, row by row
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};


// False with a reason when the file is missing or not a PNG.
bool readPng(const std::string& path, Image& img, std::string& error);
// Writes an 8-bit RGBA PNG (tests and tools).
bool writePng(const std::string& path, const Image& img);

// The palette from a swatch image: 16 x 16 equal cells, entry 16 row + column, the colour at each cell's centre.
bool paletteFromImage(const Image& img, MasterPalette& pal, std::string& error);
// The palette from a file: a JASC text palette, or 768 bytes of 8-bit red, green, blue.
bool paletteFromFile(const std::string& path, MasterPalette& pal, std::string& error);

// The master entry shown for an 8-bit colour: the exact entry when there is one (the lowest such), else the
// nearest by the sum of squared differences of the 6-bit components.
int nearestEntry(const MasterPalette& pal, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// A 320 x 200 picture, every pixel mapped to its master entry.
bool pictureFromImage(const Image& img, const MasterPalette& pal, Picture& picture, std::string& error);

// A sprite picture of sprite set `kind` (0..6: its frames of the set's size, laid out left to right, top to
// bottom, in a strip or a grid). Transparent pixels (alpha below 128) get value 0; the other colours, at most 15,
// values 1..15 in the order of their master entries, which make the sprite's 16-colour palette.
bool spriteFromImage(const Image& img, int kind, const MasterPalette& pal, SpriteRecord& sprite, SpritePalette& spritePal,
                     std::string& error);

}  // namespace qx::build
