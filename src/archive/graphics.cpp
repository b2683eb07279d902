// Sprite palettes, planar pictures and sprite-set frames.
#include "archive/graphics.h"
#include "platform/native_files.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/draw.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace qx {
namespace {

// Fills the palette table, video pages and sprite buffers from the graphics lumps, giving way
// quietly when data is missing or short. Palettes and whole-page pictures are read directly
// through readAt, each with its own offset arithmetic. Sprite-set records go through the
// platform's record calls instead: loadSpriteRecord puts a record into a page, and
// fetchStoredFrame copies one frame back out of it. unpackSpriteFrame and spriteFramePixel work on
// bytes already in memory.
constexpr std::size_t kImageHeaderBytes = 7;
constexpr int kPlaneRowBytes = 80;
constexpr std::int64_t kMaxPictureRecord = 0xFFFFFFFFLL;

// Read up to n bytes at `offset`; returns the count read (short at the end of the file).
std::size_t readAt(std::ifstream& in, std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
    // A short read leaves the stream failed, and seeking does nothing on a failed stream, so
    // without this later reads would return 0.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in) return 0;
    in.read(reinterpret_cast<char*>(dst), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount());
}

// The 16 bytes of a palette, zero where the lump holds none.
void readPalette(std::ifstream& in, std::uint64_t offset, std::uint8_t out[kPaletteBytes]) {
    // Cleared first because readAt touches only the bytes it got: a palette cut off by the end of
    // the lump ends in zeros.
    std::memset(out, 0, kPaletteBytes);
    readAt(in, offset, out, kPaletteBytes);
}

}  // namespace

std::string spritePalettesMissingMessage(const std::string& lumpBase) {
    return "16-color palletes missing from " + lumpBase;
}

bool loadSpritePalette(std::span<std::uint8_t> table, int slot, int paletteNumber, const std::string& lumpBase) {
    // Checked before the file is opened, so a bad slot returns true even when the lump is missing.
    if (slot < 0 || slot >= kPaletteSlots) return true;
    std::size_t at = static_cast<std::size_t>(slot) * kPaletteBytes;
    if (at + kPaletteBytes > table.size()) return true;

    std::ifstream in(nativePath(resolveName(lumpBase + ".pal")), std::ios::binary);
    if (!in) return false;
    std::uint8_t head[kPaletteBytes] = {};
    readAt(in, 0, head, sizeof head);
    std::uint8_t palette[kPaletteBytes] = {};
    // Low byte first: 0x5C, 0x11 gives 4444.
    int first = static_cast<Word>(head[0] | (head[1] << 8));
    if (first == kPaletteLumpMagic) {
        int last = static_cast<Word>(head[2] | (head[3] << 8));
        if (paletteNumber >= 0 && paletteNumber <= last)
            readPalette(in, (static_cast<std::uint64_t>(paletteNumber) + 1) * kPaletteBytes, palette);
    } else if (paletteNumber >= 0) {
        // Old layout: a whole-array lump of palettes; only its n data bytes count.
        std::size_t dataBytes = static_cast<std::size_t>(head[5] | (head[6] << 8));
        std::size_t from = static_cast<std::size_t>(paletteNumber) * kPaletteBytes;
        // Palette 2 starts at data byte 32, which is file byte 39. If the header declares 40 data
        // bytes, held is 8 and the last 8 bytes are cleared, even when the file goes on.
        if (from < dataBytes) {
            readPalette(in, kImageHeaderBytes + from, palette);
            std::size_t held = std::min<std::size_t>(kPaletteBytes, dataBytes - from);
            std::memset(palette + held, 0, kPaletteBytes - held);
        }
    }
    // A number the lump does not hold arrives here as zeros and blanks the slot, so no earlier
    // palette shows through.
    std::memcpy(table.data() + at, palette, kPaletteBytes);
    return true;
}

void bindPageFileBuffer(PageFileBinding& binding, std::span<Word> staging, int rows, int firstRow) {
    // Only the pointer is kept: the words must outlive the binding, and each plane loaded through
    // it overwrites them.
    binding.staging = reinterpret_cast<std::uint8_t*>(staging.data());
    binding.stagingBytes = staging.size() * sizeof(Word);
    binding.rows = clampValue(rows, 0, kPageHeight);
    binding.firstRow = clampValue(firstRow, 0, kPageHeight - 1);
}

void loadPageFromFile(Platform& pf, const PageFileBinding& binding, const std::string& file, std::int64_t record,
                      int page) {
    if (page < 0 || page > 3 || record < 0) return;
    std::ifstream in(nativePath(resolveName(file)), std::ios::binary);
    if (!in) return;
    // Clamped again because the binding's fields can be set without bindPageFileBuffer.
    int rows = clampValue(binding.rows, 0, kPageHeight);
    int firstRow = clampValue(binding.firstRow, 0, kPageHeight - 1);
    std::size_t planeBytes = static_cast<std::size_t>(rows) * kPlaneRowBytes;
    std::vector<std::uint8_t> own;
    std::uint8_t* staging = binding.staging;
    if (staging == nullptr || binding.stagingBytes < planeBytes) {
        own.assign(planeBytes, 0);
        staging = own.data();
    }
    Page& dst = pf.video.pages[static_cast<std::size_t>(page)];
    // With 200 rows from row 150 only 50 are stored, but planeBytes still counts all 200, so the
    // file offsets stay right.
    int shownRows = smaller(rows, kPageHeight - firstRow);
    // A record number past any real lump reads nothing (and cannot overflow the offset).
    bool pastEnd = record > kMaxPictureRecord;
    // At 200 rows a plane is 16000 bytes, so record 2 starts at 128000. When pastEnd is set the
    // loop still stores the staging bytes, which are zeros in a private buffer.
    std::uint64_t offset = pastEnd ? 0 : static_cast<std::uint64_t>(record) * 4 * planeBytes;
    for (int k = 0; k < 4; ++k) {
        // A short read leaves the rest of the plane with what the staging buffer held.
        if (!pastEnd) readAt(in, offset + static_cast<std::uint64_t>(k) * planeBytes, staging, planeBytes);
        for (int y = 0; y < shownRows; ++y) {
            const std::uint8_t* src = staging + static_cast<std::size_t>(y) * kPlaneRowBytes;
            // Plane k holds every fourth pixel from column k: byte 10 of plane 2 lands at x = 42.
            std::uint8_t* row = dst.data() + static_cast<std::size_t>(firstRow + y) * kPageWidth + k;
            for (int b = 0; b < kPlaneRowBytes; ++b) row[4 * b] = src[b];
        }
    }
}

std::string spriteSetExtension(int set) { return ".pt" + std::to_string(set); }

void loadSpriteRecord(Platform& pf, Word* buffer, const std::string& lump, int recordSize, std::int64_t picture,
                      int page, int row) {
    if (buffer == nullptr || recordSize < 1 || recordSize > 32767 || picture < 0) return;
    if (page < 0 || page > 3 || row < 0 || row >= kPageHeight) return;
    // Binding comes first, since readRecord is passed neither the buffer nor the record size.
    bindRecordBuffer(pf, buffer, recordSize, page);
    readRecord(pf, lump, picture, row);
}

void unpackSpriteFrame(std::span<const std::uint8_t> record, int w, int h, int frame, std::span<Word> sprite,
                       int element) {
    // Width and height are stored in one byte each, hence the limit of 255.
    if (w < 0 || h < 0 || w > 255 || h > 255 || frame < 0 || element < 0) return;
    std::size_t first = static_cast<std::size_t>(element) * 2;
    std::size_t bytes = static_cast<std::size_t>(spriteFrameBytes(w, h));
    std::size_t room = sprite.size() * 2;
    if (first + 2 > room) return;
    Word* out = sprite.data();
    setWordByte(out, static_cast<int>(first), static_cast<std::uint8_t>(w));
    setWordByte(out, static_cast<int>(first + 1), static_cast<std::uint8_t>(h));
    // The same step as spriteFrameOffset: frame 3 of a 20 x 20 set starts at byte 600.
    std::size_t from = static_cast<std::size_t>(frame) * static_cast<std::size_t>(w * h / 2);
    for (std::size_t i = 0; i < bytes && first + 2 + i < room; ++i) {
        std::uint8_t b = from + i < record.size() ? record[from + i] : 0;
        setWordByte(out, static_cast<int>(first + 2 + i), b);
    }
}

// row and page must be those given to loadSpriteRecord.
void fetchStoredFrame(Platform& pf, Word* sprite, int w, int h, int frame, int row, int page) {
    copySpriteFromPage(pf, sprite, 0, spriteFrameOffset(w, h, frame), row, w, h, page);
}

int spriteFramePixel(std::span<const std::uint8_t> frame, int w, int h, int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    // In a frame 40 high, pixel (2, 5) is number 85: byte 42, low nibble because 85 is odd.
    std::size_t n = static_cast<std::size_t>(x) * static_cast<std::size_t>(h) + static_cast<std::size_t>(y);
    if (n / 2 >= frame.size()) return 0;
    std::uint8_t b = frame[n / 2];
    return n % 2 == 0 ? b >> 4 : b & 0x0F;
}

}  // namespace qx
