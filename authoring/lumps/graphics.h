// Graphics lumps: master palette (.mas), font (.fnt), sprite palettes (.pal), pictures (.til, .mxs)
// and the seven sprite sets (.pt0 .. .pt6).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lumps/archive.h"

namespace qx::authoring {

// 256 colours of red, green, blue, each 0..63.
struct MasterPalette {
    std::array<std::array<int, 3>, 256> colours{};
};
Bytes encodeMasterPalette(const MasterPalette& p, Errors& errors);  // memory image of 768 words
MasterPalette defaultMasterPalette();  // 16 grey-to-colour ramps, colour 0 black, 15 white

// 256 glyphs of 8 bytes: byte 8g + c is column c of glyph g, bit r the pixel in row r (bit 0 top).
struct Font {
    std::array<std::uint8_t, 2048> bytes{};
};
Bytes encodeFont(const Font& f);  // memory image of 2048 bytes
Font defaultFont();               // a plain legible font for the printable characters 32..126

// 16-colour sprite palettes: entry k is the master-palette index shown for pixel value k.
struct SpritePalettes {
    std::vector<std::array<int, 16>> palettes;
    bool oldLayout = false;  // true: a memory image of the palettes back to back, no 4444 header
};
Bytes encodeSpritePalettes(const SpritePalettes& p, Errors& errors);
SpritePalettes defaultSpritePalettes();  // one palette: pixel k shows master colour k

// A 320 x 200 picture, pixel (x, y) at pixels[y * 320 + x]; stored planar (x mod 4 = plane).
struct Picture {
    static constexpr int kWidth = 320, kHeight = 200, kBytes = 64000;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kBytes, 0);
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * kWidth + x)]; }
};
Bytes encodePicture(const Picture& p, Errors& errors, const std::string& where);  // one 64000-byte record
Bytes encodePictures(const std::vector<Picture>& pictures, Errors& errors, const std::string& kind);
Picture decodePicture(const Bytes& record);  // planar record back to pixels (record of 64000 bytes)
// A tileset whose tile t (0..159) is filled with colour 1 + t mod 15, with a darker border.
Picture defaultTileset();

// Sprite set kinds: .pt0 .. .pt6.
struct SpriteKind {
    int width, height, frames, recordBytes;
};
constexpr std::array<SpriteKind, 7> kSpriteKinds{{
    {32, 40, 8, 5120}, {34, 34, 1, 578}, {50, 50, 1, 1250}, {80, 80, 1, 3200},
    {20, 20, 8, 1600}, {24, 24, 2, 576}, {50, 50, 3, 3750},
}};

// One sprite picture: its frames, each width x height pixel values 0..15 (0 transparent),
// pixel (x, y) at frame[y * width + x]. Frames left out are transparent.
struct SpriteRecord {
    std::vector<std::vector<std::uint8_t>> frames;
};
// One frame packed 4 bits a pixel, column by column, first pixel in the high nibble.
Bytes packFrame(const std::vector<std::uint8_t>& pixels, int width, int height);
std::vector<std::uint8_t> unpackFrame(const Bytes& packed, std::size_t offset, int width, int height);
Bytes encodeSpriteSet(int kind, const std::vector<SpriteRecord>& records, Errors& errors);
// A walkabout (or other) record with a simple figure in colour 1 on every frame.
SpriteRecord defaultSprite(int kind);

// Readers: the reverse of the writers above.
bool decodeMasterPalette(const Bytes& lump, MasterPalette& p, std::string& why);
bool decodeFont(const Bytes& lump, Font& f, std::string& why);
bool decodeSpritePalettes(const Bytes& lump, SpritePalettes& p, std::string& why);
std::vector<SpriteRecord> decodeSpriteSet(int kind, const Bytes& lump);  // a short last record is padded

}  // namespace qx::authoring
