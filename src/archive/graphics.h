// The graphics lumps: sprite palettes (.pal), whole-page pictures (.til, .mxs) and sprite sets
// (.pt0 .. .pt6). The master palette and the font are whole-array lumps loaded by the guarded
// loader; nothing here shows an error: functions that can meet missing data return false and the
// caller shows its message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "words.h"

namespace qx {

struct Platform;

// ---- Sprite palettes -----------------------------------------------------------------------

constexpr int kPaletteSlots = 56;         // the palette table holds 56 palettes of 16 bytes
constexpr int kPaletteBytes = 16;
constexpr int kPaletteTableBytes = 898;   // 449 words
constexpr int kPaletteLumpMagic = 4444;   // first word of a current-layout .pal

// Copy palette `paletteNumber` of lumpBase + ".pal" into slot `slot` of the palette table
// (bytes 16 slot .. 16 slot + 15).
// Current layout (first word 4444, second word the last palette number, palette p in 16-byte
// record p + 1): a number outside 0..last gives 16 zero bytes. Old layout (a whole-array lump of
// palettes): palette p is data bytes 16p .. 16p + 15. Bytes the lump does not hold come out 0.
// A slot outside 0..55 (or outside the table) does nothing.
// Returns false (the slot unchanged) only when the lump cannot be read as the old layout because
// it is missing; the caller then shows spritePalettesMissingMessage(lumpBase).
bool loadSpritePalette(std::span<std::uint8_t> table, int slot, int paletteNumber, const std::string& lumpBase);
std::string spritePalettesMissingMessage(const std::string& lumpBase);  // "16-color palletes missing from " + lumpBase

// ---- Whole-page pictures -------------------------------------------------------------------

constexpr int kPictureBytes = 64000;  // one .til / .mxs record

// The page-file binding: picture records of `rows` rows (4 x rows x 80 bytes, planar order)
// stored into a page from row `firstRow` on, staged one plane at a time through `staging`.
// Start-up binds (RecordBuffer, 200, 0) once; a default binding is the same with a private
// staging buffer.
struct PageFileBinding {
    std::uint8_t* staging = nullptr;  // at least rows x 80 bytes; null (or too small): private
    std::size_t stagingBytes = 0;
    int rows = 200;
    int firstRow = 0;
};

// rows is clamped to 0..200 and firstRow to 0..199; rows that would fall below the page are dropped
// when loading.
void bindPageFileBuffer(PageFileBinding& binding, std::span<Word> staging, int rows, int firstRow);

// Read record `record` of `file` (planar order) into `page`: byte j of plane k goes to pixel
// (4 (j mod 80) + k, firstRow + j div 80). A file that cannot be opened (or a negative record)
// leaves the page as it was; a short read leaves the rest of that plane with what the staging
// buffer held.
void loadPageFromFile(Platform& pf, const PageFileBinding& binding, const std::string& file, std::int64_t record,
                      int page);

// ---- Sprite sets ---------------------------------------------------------------------------

struct SpriteSetInfo {
    int recordBytes;
    int width, height;
    int frames;  // per record
};

// Indexed by set number: 0 = ".pt0" (heroes in battle) .. 6 = ".pt6" (attack animations).
constexpr SpriteSetInfo kSpriteSets[7] = {
    {5120, 32, 40, 8}, {578, 34, 34, 1}, {1250, 50, 50, 1}, {3200, 80, 80, 1},
    {1600, 20, 20, 8}, {576, 24, 24, 2}, {3750, 50, 50, 3},
};

// Bytes of a w x h frame (4 bits a pixel), and where frame f starts in its record.
constexpr int spriteFrameBytes(int w, int h) { return (w * h + 1) / 2; }
constexpr int spriteFrameOffset(int w, int h, int frame) { return frame * (w * h / 2); }

// Lump extension of sprite set n with its dot: ".pt0" .. ".pt6".
std::string spriteSetExtension(int set);

// Sprite record load: bind `buffer` (at least recordSize bytes) with page `page`, then read record
// `picture` of `lump`; the record lands in the page from linear pixel index row x 320 on (never
// past the page end). A lump that cannot be opened leaves buffer and page as they were.
void loadSpriteRecord(Platform& pf, Word* buffer, const std::string& lump, int recordSize, std::int64_t picture,
                      int page, int row);

// Frame f of a sprite-set record (the record's bytes as in the lump) into the layout blitSprite
// draws: at element `element` of `sprite`, byte w, byte h, then the (w h + 1) div 2 data bytes.
// Bytes past the end of the record come out 0; nothing is written past spriteWords.
void unpackSpriteFrame(std::span<const std::uint8_t> record, int w, int h, int frame, std::span<Word> sprite,
                       int element);

// Frame f of a record loaded into the sprite store at `row` of `page`, into `sprite` from element 0
// (byte w, byte h, data): the store's own copy step.
void fetchStoredFrame(Platform& pf, Word* sprite, int w, int h, int frame, int row, int page);

// Pixel (x, y) of frame data (no w, h header): column by column, first pixel in the high nibble.
// 0 outside the frame.
int spriteFramePixel(std::span<const std::uint8_t> frame, int w, int h, int x, int y);

}  // namespace qx
