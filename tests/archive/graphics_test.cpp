/*
 * Checks the loading of 16-colour palettes, planar pictures and 4-bit sprite frames against files
 * built byte by byte in a scratch directory. Test data is mostly computed from its position, so a
 * value fetched from a wrong offset shows as a mismatch. Tables, pages and buffers are prefilled
 * where a test must prove that something was left alone. The picture tests that expect pixels bind
 * a staging buffer first, because the binding sets how many rows a record has and at which page
 * row it starts.
 */
#include "archive/graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "archive/scratch_dir.h"
#include "platform/platform.h"

namespace qx {
namespace {

using test::Bytes;

Bytes paletteBytes(int p) {
    Bytes b(16);
    for (int k = 0; k < 16; ++k) b[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(p * 16 + k);
    return b;
}

// Current layout: header record (4444, last), then palettes 0..count-1.
Bytes currentLayout(int last, int count) {
    // The header fills a whole 16-byte record, so palette p starts at byte 16 + 16 * p. Both
    // numbers are stored low byte first: 4444 is 0x115C, giving 0x5C, 0x11.
    Bytes b(16, 0);
    b[0] = 4444 & 0xFF;
    b[1] = 4444 >> 8;
    b[2] = static_cast<std::uint8_t>(last & 0xFF);
    b[3] = static_cast<std::uint8_t>((last >> 8) & 0xFF);
    for (int p = 0; p < count; ++p) {
        Bytes pal = paletteBytes(p);
        b.insert(b.end(), pal.begin(), pal.end());
    }
    return b;
}

// Old layout: a memory image (0xFD, segment, offset, length) of palettes 0..count-1.
Bytes oldLayout(int count) {
    int n = count * 16;
    // The head is 7 bytes and ends with the data length, low byte first: 10 palettes make 160
    // bytes, stored as 0xA0, 0x00.
    Bytes b = {0xFD, 0x00, 0x90, 0x00, 0x00, static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)};
    for (int p = 0; p < count; ++p) {
        Bytes pal = paletteBytes(p);
        b.insert(b.end(), pal.begin(), pal.end());
    }
    return b;
}

// The table starts out as 0xAA throughout, so a slot that was zeroed can be told from one that was
// never written.
class SpritePalettes : public ::testing::Test {
protected:
    std::string lumpBase() const { return dir / "WAR"; }
    void writePal(const Bytes& b) { test::writeBytes(lumpBase() + ".PAL", b); }  // stored upper case
    Bytes slot(int s) const {
        return Bytes(table.begin() + s * 16, table.begin() + s * 16 + 16);
    }
    test::ScratchDir dir;
    std::array<std::uint8_t, kPaletteTableBytes> table = [] {
        std::array<std::uint8_t, kPaletteTableBytes> t{};
        t.fill(0xAA);
        return t;
    }();
};

TEST_F(SpritePalettes, CurrentLayout) {
    writePal(currentLayout(9, 10));
    for (int p = 0; p <= 9; ++p) {
        ASSERT_TRUE(loadSpritePalette(table, 3, p, lumpBase()));
        EXPECT_EQ(slot(3), paletteBytes(p)) << p;
    }
    // A palette number outside 0..9 still counts as success but zeroes the slot. Slot 55 covers
    // bytes 880..895, so slot 54 and byte 896 reveal a write that spills over on either side.
    for (int p : {10, -1, 32767}) {
        table.fill(0xAA);
        EXPECT_TRUE(loadSpritePalette(table, 55, p, lumpBase()));
        EXPECT_EQ(slot(55), Bytes(16, 0)) << p;
        EXPECT_EQ(slot(54), Bytes(16, 0xAA));
        EXPECT_EQ(table[896], 0xAA);
    }
}

TEST_F(SpritePalettes, CurrentLayoutHeaderPromisingMoreThanTheLumpHolds) {
    Bytes b = currentLayout(20, 4);
    // The lump shrinks from 80 to 75 bytes. Palette 3 starts at byte 64, so 11 of its bytes remain
    // and the other 5 must come out 0.
    b.resize(b.size() - 5);  // palette 3 cut short
    writePal(b);
    ASSERT_TRUE(loadSpritePalette(table, 0, 3, lumpBase()));
    Bytes expected = paletteBytes(3);
    std::fill(expected.begin() + 11, expected.end(), 0);
    EXPECT_EQ(slot(0), expected);
    // Palette 15 is within the header's stated last number, 20, but would start at byte 256, far
    // past the end of the data.
    ASSERT_TRUE(loadSpritePalette(table, 0, 15, lumpBase()));
    EXPECT_EQ(slot(0), Bytes(16, 0));
}

TEST_F(SpritePalettes, OldLayout) {
    writePal(oldLayout(10));  // 160 data bytes
    for (int p = 0; p <= 9; ++p) {
        ASSERT_TRUE(loadSpritePalette(table, 40, p, lumpBase()));
        EXPECT_EQ(slot(40), paletteBytes(p)) << p;
    }
    for (int p : {10, -1, 5000}) {
        ASSERT_TRUE(loadSpritePalette(table, 40, p, lumpBase()));
        EXPECT_EQ(slot(40), Bytes(16, 0)) << p;
    }
}

TEST_F(SpritePalettes, OldLayoutCountsOnlyItsStatedDataBytes) {
    Bytes b = oldLayout(3);
    // Palette 2 starts at data byte 32, so 40 stated bytes leave it 8. The file still holds all
    // 48, which shows that the stated length is the limit and not the file size.
    b[5] = 40;  // says 40 data bytes: palette 2 holds 8
    writePal(b);
    ASSERT_TRUE(loadSpritePalette(table, 1, 2, lumpBase()));
    Bytes expected = paletteBytes(2);
    std::fill(expected.begin() + 8, expected.end(), 0);
    EXPECT_EQ(slot(1), expected);
}

TEST_F(SpritePalettes, MissingLumpAndBadSlots) {
    // No lump has been written yet: this is the case that returns false, and the slot keeps its
    // old bytes.
    EXPECT_FALSE(loadSpritePalette(table, 0, 0, lumpBase()));
    EXPECT_EQ(slot(0), Bytes(16, 0xAA));
    EXPECT_EQ(spritePalettesMissingMessage("/w/WAR"), "16-color palletes missing from /w/WAR");

    writePal(currentLayout(1, 2));
    // A slot outside 0..55 is ignored without being reported as a missing lump.
    for (int s : {-1, 56, 1000}) EXPECT_TRUE(loadSpritePalette(table, s, 1, lumpBase()));
    std::array<std::uint8_t, kPaletteTableBytes> untouched{};
    untouched.fill(0xAA);
    EXPECT_EQ(table, untouched);
    // Slot 1 needs bytes 16..31 and only 16..19 exist, so nothing is written, not even the part
    // that would fit.
    std::array<std::uint8_t, 20> small{};  // a table with room for one slot only
    EXPECT_TRUE(loadSpritePalette(small, 1, 1, lumpBase()));
    EXPECT_EQ(small, (std::array<std::uint8_t, 20>{}));
}

// ---- Pictures ----

std::uint8_t pictureColour(int record, int x, int y) { return static_cast<std::uint8_t>(x * 7 + y * 3 + record * 50); }

// Records 0..count-1 in planar order: plane k holds the pixels with x mod 4 = k, 80 bytes a row.
Bytes planarPictures(int count) {
    // A plane is 200 * 80 = 16000 bytes and a record 64000. Byte j of a row in plane k is the
    // pixel at x = 4 * j + k.
    Bytes b;
    for (int r = 0; r < count; ++r)
        for (int k = 0; k < 4; ++k)
            for (int y = 0; y < 200; ++y)
                for (int j = 0; j < 80; ++j) b.push_back(pictureColour(r, 4 * j + k, y));
    return b;
}

// Holds the binding and its staging buffer together, since a test binds the one to the other and
// then loads into a page of the platform. The lump is written under an upper-case name, which some
// tests ask for in lower case.
class Pictures : public ::testing::Test {
protected:
    std::unique_ptr<Platform> pf = std::make_unique<Platform>();
    std::vector<Word> recordBuffer = std::vector<Word>(16385);
    PageFileBinding binding;
    test::ScratchDir dir;
    std::string lump() const { return dir / "WAR.TIL"; }
    Page& page(int p) { return pf->video.pages[static_cast<std::size_t>(p)]; }
};

TEST_F(Pictures, PlanarRecordsDecodeIntoThePage) {
    test::writeBytes(lump(), planarPictures(3));
    bindPageFileBuffer(binding, recordBuffer, 200, 0);
    loadPageFromFile(*pf, binding, dir / "war.til", 2, 3);  // record 2 starts at byte 128000
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(page(3)[static_cast<std::size_t>(y * 320 + x)], pictureColour(2, x, y)) << x << "," << y;
    EXPECT_EQ(page(0), Page{});
}

TEST_F(Pictures, MissingFileOrRecordLeavesThePage) {
    page(1).fill(9);
    loadPageFromFile(*pf, binding, dir / "NONE.TIL", 0, 1);
    test::writeBytes(lump(), planarPictures(1));
    loadPageFromFile(*pf, binding, lump(), -1, 1);
    // Neither a file that does not exist nor record -1 of one that does may change a pixel.
    Page nines;
    nines.fill(9);
    EXPECT_EQ(page(1), nines);
}

TEST_F(Pictures, ShortReadKeepsWhatTheStagingBufferHeld) {
    Bytes b = planarPictures(1);
    b.resize(16000 + 100);  // plane 0 whole, plane 1 only its first 100 bytes
    test::writeBytes(lump(), b);
    bindPageFileBuffer(binding, recordBuffer, 200, 0);
    loadPageFromFile(*pf, binding, lump(), 0, 2);
    // Plane 1 beyond byte 100, and planes 2 and 3, show what plane 0 left in the staging buffer.
    EXPECT_EQ(page(2)[1], pictureColour(0, 1, 0));
    // Pixel (1, 2) is byte 2 * 80 = 160 of plane 1, beyond the 100 bytes read, so it shows byte
    // 160 of plane 0, which is pixel (0, 2).
    EXPECT_EQ(page(2)[2 * 320 + 1], pictureColour(0, 0, 2));
    EXPECT_EQ(page(2)[3], pictureColour(0, 1, 0));  // plane 3 byte 0: the first byte plane 1 read
    // x = 318 is 4 * 79 + 2, the last byte of plane 2. Nothing was read there after plane 0, whose
    // last byte is the pixel at x = 316.
    EXPECT_EQ(page(2)[199 * 320 + 318], pictureColour(0, 316, 199));
}

TEST_F(Pictures, PartialPageBindings) {
    // Records of 50 rows stored from row 120: rows past the page are dropped.
    Bytes b(4 * 50 * 80);
    // With 50 rows a plane is 4000 bytes, so a pixel's value is x mod 4 + 1 and tells which plane
    // it came from.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(1 + i / 4000);  // plane k -> k + 1
    test::writeBytes(lump(), b);
    bindPageFileBuffer(binding, recordBuffer, 50, 120);
    loadPageFromFile(*pf, binding, lump(), 0, 0);
    // Rows 120..169 are filled, and the rows just outside, 119 and 170, stay 0.
    EXPECT_EQ(page(0)[119 * 320], 0);
    EXPECT_EQ(page(0)[120 * 320 + 0], 1);
    EXPECT_EQ(page(0)[169 * 320 + 319], 4);
    EXPECT_EQ(page(0)[170 * 320], 0);

    page(0).fill(0);
    // Only 20 of the 50 rows fit from row 180 on; x = 2 in the last row must still come from plane
    // 2, value 3.
    bindPageFileBuffer(binding, recordBuffer, 50, 180);
    loadPageFromFile(*pf, binding, lump(), 0, 0);
    EXPECT_EQ(page(0)[179 * 320], 0);
    EXPECT_EQ(page(0)[199 * 320 + 2], 3);

    PageFileBinding tiny;  // staging smaller than a plane: a private buffer is used
    std::vector<Word> few(10);
    bindPageFileBuffer(tiny, few, 50, 0);
    loadPageFromFile(*pf, tiny, lump(), 0, 1);
    EXPECT_EQ(page(1)[49 * 320 + 1], 2);
}

// ---- Sprite frames ----

TEST(SpriteFrames, SetTableAndOffsets) {
    // The table states each record size separately, so it has to agree with frames times frame
    // size.
    for (const auto& s : kSpriteSets) EXPECT_EQ(s.recordBytes, s.frames * spriteFrameBytes(s.width, s.height));
    EXPECT_EQ(spriteFrameBytes(20, 20), 200);
    EXPECT_EQ(spriteFrameOffset(20, 20, 5), 1000);
    EXPECT_EQ(spriteSetExtension(4), ".pt4");
}

TEST(SpriteFrames, NibbleOrderIsColumnByColumnHighFirst) {
    // A column of 20 pixels takes 10 bytes, so byte 10 begins column 1. Byte 0, 0x1F, gives 1 at
    // row 0 and 15 at row 1.
    Bytes frame(200, 0);
    frame[0] = 0x1F;
    frame[10] = 0xA0;  // pixels 20 and 21: column 1, rows 0 and 1
    EXPECT_EQ(spriteFramePixel(frame, 20, 20, 0, 0), 1);
    EXPECT_EQ(spriteFramePixel(frame, 20, 20, 0, 1), 15);
    EXPECT_EQ(spriteFramePixel(frame, 20, 20, 0, 2), 0);
    EXPECT_EQ(spriteFramePixel(frame, 20, 20, 0, 3), 0);
    EXPECT_EQ(spriteFramePixel(frame, 20, 20, 1, 0), 10);
    EXPECT_EQ(spriteFramePixel(frame, 20, 20, 1, 1), 0);
    // Column 20 is outside the frame and reads as 0.
    EXPECT_EQ(spriteFramePixel(frame, 20, 20, 20, 0), 0);
    EXPECT_EQ(spriteFramePixel(Bytes(3), 20, 20, 19, 19), 0);  // past the data
}

TEST(SpriteFrames, UnpackPutsHeaderThenFrameBytes) {
    Bytes record = test::patterned(1600);
    // Filling with -1 makes every byte 0xFF, so untouched bytes stand out. Starting at element 1,
    // width and height take bytes 2 and 3 and the pixels bytes 4..203.
    std::vector<Word> sprite(300, -1);
    unpackSpriteFrame(record, 20, 20, 5, sprite, 1);
    EXPECT_EQ(wordByte(sprite.data(), 1), 0xFF);  // element 0 untouched
    EXPECT_EQ(wordByte(sprite.data(), 2), 20);
    EXPECT_EQ(wordByte(sprite.data(), 3), 20);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(wordByte(sprite.data(), 4 + i), record[static_cast<std::size_t>(1000 + i)]) << i;
    EXPECT_EQ(wordByte(sprite.data(), 204), 0xFF);

    // A frame past the end of the record comes out 0; a small buffer is never overrun.
    unpackSpriteFrame(record, 20, 20, 8, sprite, 0);
    // Frame 8 would start at byte 1600, exactly the record's length.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(wordByte(sprite.data(), 2 + i), 0);
    // The span covers 10 of the 12 words, or 20 bytes: 2 of header and 18 of pixels. Byte 19
    // therefore holds record[17], and word 10 must keep its filling.
    std::vector<Word> guard(12, 0x5555);
    unpackSpriteFrame(std::span<const std::uint8_t>(record), 20, 20, 0, std::span<Word>(guard.data(), 10), 0);
    EXPECT_EQ(guard[10], 0x5555);
    EXPECT_EQ(wordByte(guard.data(), 19), record[17]);
}

TEST(SpriteFrames, RecordLandsInTheStoreAtItsRow) {
    test::ScratchDir dir;
    Bytes lump = test::patterned(1600 * 3);
    test::writeBytes(dir / "WAR.PT4", lump);
    auto pf = std::make_unique<Platform>();
    std::vector<Word> recordBuffer(16385);
    // Record 2 starts at lump byte 3200 and lands at row 5, filling rows 5..9 exactly.
    loadSpriteRecord(*pf, recordBuffer.data(), dir / "war.pt4", 1600, 2, 2, 5);
    const Page& store = pf->video.pages[2];
    for (int k = 0; k < 1600; ++k) ASSERT_EQ(store[static_cast<std::size_t>(5 * 320 + k)], lump[static_cast<std::size_t>(3200 + k)]);
    EXPECT_EQ(store[5 * 320 - 1], 0);
    EXPECT_EQ(store[10 * 320], 0);

    // Near the bottom of the page nothing runs past its end.
    loadSpriteRecord(*pf, recordBuffer.data(), dir / "war.pt4", 1600, 0, 2, 199);
    // Row 199 has room for only 320 of the 1600 bytes, and those are still stored.
    EXPECT_EQ(store[199 * 320 + 319], lump[319]);
}

}  // namespace
}  // namespace qx
