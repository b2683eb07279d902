/*
 * Turns palettes, fonts, pictures and sprites into the byte layouts of their lumps, and makes
 * small default ones. The encoders report a bad value to errors and carry on, so the caller must
 * look at errors before using the bytes. Picture and sprite records keep their full size even
 * then, because a record is found by its position in the lump. encodePictures joins the records of
 * encodePicture, while encodeSpriteSet builds its records from frames packed by packFrame.
 * encodeSpriteSet and defaultSprite both take their sizes from kSpriteKinds.
 */
#include "lumps/graphics.h"

#include "lumps/record_writer.h"

namespace qx::authoring {

Bytes encodeMasterPalette(const MasterPalette& p, Errors& errors) {
    RecordWriter r(768 * 2, errors, "master palette");
    static constexpr const char* kParts[3] = {"red", "green", "blue"};
    // Word 3k + c holds part c of colour k, so the green of colour 2 is word 7, at byte 14.
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 3; ++c)
            r.word(3 * k + c, indexed("colours", static_cast<std::size_t>(k)) + "." + kParts[c],
                   p.colours[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)], 0, 63);
    return memoryImage(r.bytes);
}

MasterPalette defaultMasterPalette() {
    MasterPalette p;
    // Colours 0..15: a basic set; then 15 ramps of 16 shades, each ramp one tint.
    static constexpr int kBasic[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                          {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                          {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                          {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 3; ++c) p.colours[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] = kBasic[k][c];
    // Row 0 already holds the basic set, so the ramps start at row 1, each tinted by the basic
    // colour of the same number.
    for (int row = 1; row < 16; ++row)
        for (int s = 0; s < 16; ++s) {
            int level = s * 63 / 15;
            for (int c = 0; c < 3; ++c) {
                // A strong part gets the full level, a weak one half. Row 1 is tinted by {0, 0,
                // 42}: shade 8 has level 8 * 63 / 15 = 33, which gives {16, 16, 33}.
                int tint = kBasic[row][c] > 21 ? level : level / 2;
                p.colours[static_cast<std::size_t>(16 * row + s)][static_cast<std::size_t>(c)] = tint;
            }
        }
    return p;
}

Bytes encodeFont(const Font& f) { return memoryImage(Bytes(f.bytes.begin(), f.bytes.end())); }

Bytes encodeSpritePalettes(const SpritePalettes& p, Errors& errors) {
    Bytes data;
    if (!p.oldLayout) {
        if (p.palettes.empty()) errors.add("sprite palettes", "palettes", "at least one palette is needed");
        Bytes header(16, 0);
        putWord(header, 0, 4444);
        // The count is stored less one, so a single palette gives 0. The rest of the 16-byte
        // header stays zero.
        putWord(header, 2, static_cast<int>(p.palettes.size()) - 1);
        data = header;
    }
    for (std::size_t n = 0; n < p.palettes.size(); ++n) {
        RecordWriter r(16, errors, "sprite palette " + std::to_string(n));
        for (std::size_t k = 0; k < 16; ++k) r.byte(k, indexed("colours", k), p.palettes[n][k]);
        data.insert(data.end(), r.bytes.begin(), r.bytes.end());
    }
    // The new layout goes out bare, while the old one is wrapped below. decodeSpritePalettes tells
    // them apart by the first word alone, which is why an old-layout lump must not begin with the
    // mark.
    if (!p.oldLayout) return data;
    // The old layout is one memory image; its first word must not read as the 4444 mark.
    if (getWord(data, 0) == 4444) errors.add("sprite palettes", "palettes", "old layout would start with 4444");
    return memoryImage(data, &errors, "sprite palettes");
}

SpritePalettes defaultSpritePalettes() {
    SpritePalettes p;
    std::array<int, 16> identity{};
    for (int k = 0; k < 16; ++k) identity[static_cast<std::size_t>(k)] = k;
    p.palettes.push_back(identity);
    return p;
}

Bytes encodePicture(const Picture& p, Errors& errors, const std::string& where) {
    Bytes out(Picture::kBytes, 0);
    // A picture of the wrong size still yields a full black record, so the pictures after it in
    // encodePictures keep their numbers.
    if (p.pixels.size() != static_cast<std::size_t>(Picture::kBytes)) {
        errors.add(where, "pixels", "a picture has 64000 pixels, not " + std::to_string(p.pixels.size()));
        return out;
    }
    // Plane k holds the pixels with x mod 4 = k, row by row, 80 bytes a row.
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < Picture::kHeight; ++y)
            for (int j = 0; j < 80; ++j)
                out[static_cast<std::size_t>(16000 * k + 80 * y + j)] =
                    p.pixels[static_cast<std::size_t>(y * Picture::kWidth + 4 * j + k)];
    return out;
}

Bytes encodePictures(const std::vector<Picture>& pictures, Errors& errors, const std::string& kind) {
    Bytes out;
    for (std::size_t n = 0; n < pictures.size(); ++n) {
        Bytes r = encodePicture(pictures[n], errors, kind + " " + std::to_string(n));
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// Uses the same index sums as encodePicture with the two sides swapped, so a change to one must be
// made in the other. A short record gives a black picture, and bytes past the first 64000 are
// ignored.
Picture decodePicture(const Bytes& record) {
    Picture p;
    if (record.size() < static_cast<std::size_t>(Picture::kBytes)) return p;
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < Picture::kHeight; ++y)
            for (int j = 0; j < 80; ++j)
                p.pixels[static_cast<std::size_t>(y * Picture::kWidth + 4 * j + k)] =
                    record[static_cast<std::size_t>(16000 * k + 80 * y + j)];
    return p;
}

Picture defaultTileset() {
    Picture p;
    for (int t = 0; t < 160; ++t) {
        // Tiles lie 16 to a row in ten rows, which fills 320 x 200 exactly. Tile 17 starts at (20,
        // 20).
        int x0 = 20 * (t % 16), y0 = 20 * (t / 16);
        // Picks shade 10 of ramp 1 + t mod 15 in the default master palette, and the border takes
        // shade 4 of the same ramp. Tile 0 uses 26 with border 20, tile 14 uses 250, and tile 15
        // starts again at 26.
        auto colour = static_cast<std::uint8_t>(16 * (1 + t % 15) + 10);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                bool edge = x == 0 || y == 0 || x == 19 || y == 19;
                p.at(x0 + x, y0 + y) = edge ? static_cast<std::uint8_t>(colour - 6) : colour;
            }
    }
    return p;
}

// k counts pixels down each column and then moves right, so an even k fills a high nibble and an
// odd k the low one. In a frame 20 high, pixel (1, 3) has k = 23 and goes to the low nibble of
// byte 11. With an odd pixel count the last low nibble stays 0.
Bytes packFrame(const std::vector<std::uint8_t>& pixels, int width, int height) {
    Bytes out(static_cast<std::size_t>((width * height + 1) / 2), 0);
    int k = 0;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y, ++k) {
            std::size_t i = static_cast<std::size_t>(y * width + x);
            // Pixels missing from a short list count as 0, and larger values lose their upper
            // bits. encodeSpriteSet checks size and values beforehand, so its callers get an error
            // instead.
            std::uint8_t v = i < pixels.size() ? static_cast<std::uint8_t>(pixels[i] & 15) : 0;
            std::uint8_t& b = out[static_cast<std::size_t>(k / 2)];
            b = static_cast<std::uint8_t>(k % 2 == 0 ? (b | (v << 4)) : (b | v));
        }
    return out;
}

// Walks the pixels in the order of packFrame, starting offset bytes into packed. When the bytes
// run out, the remaining pixels stay 0.
std::vector<std::uint8_t> unpackFrame(const Bytes& packed, std::size_t offset, int width, int height) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width * height), 0);
    int k = 0;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y, ++k) {
            std::size_t at = offset + static_cast<std::size_t>(k / 2);
            if (at >= packed.size()) return px;
            std::uint8_t b = packed[at];
            px[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(k % 2 == 0 ? b >> 4 : b & 15);
        }
    return px;
}

Bytes encodeSpriteSet(int kind, const std::vector<SpriteRecord>& records, Errors& errors) {
    if (kind < 0 || kind > 6) {
        errors.add("sprite set", "kind", std::to_string(kind) + " is outside 0..6");
        return {};
    }
    const SpriteKind& sk = kSpriteKinds[static_cast<std::size_t>(kind)];
    const std::size_t frameBytes = static_cast<std::size_t>(sk.width * sk.height / 2);
    Bytes out;
    for (std::size_t n = 0; n < records.size(); ++n) {
        std::string where = ".pt" + std::to_string(kind) + " picture " + std::to_string(n);
        // The record starts at full size and all zero, so frames left out or refused below come
        // out transparent and the others keep their places.
        Bytes rec(static_cast<std::size_t>(sk.recordBytes), 0);
        const auto& frames = records[n].frames;
        if (frames.size() > static_cast<std::size_t>(sk.frames))
            errors.add(where, "frames",
                       std::to_string(frames.size()) + " frames, the set holds " + std::to_string(sk.frames));
        // Frames beyond what the set holds were reported above and are dropped here, as copying
        // them would run past the end of rec.
        for (std::size_t f = 0; f < frames.size() && f < static_cast<std::size_t>(sk.frames); ++f) {
            std::string field = indexed("frames", f);
            if (frames[f].size() != static_cast<std::size_t>(sk.width * sk.height)) {
                errors.add(where, field,
                           "needs " + std::to_string(sk.width) + " x " + std::to_string(sk.height) + " pixels, has " +
                               std::to_string(frames[f].size()));
                continue;
            }
            bool ok = true;
            // Needed before packing, because packFrame would mask 16 down to 0 without a word.
            for (std::uint8_t v : frames[f]) ok = ok && v < 16;
            if (!ok) {
                errors.add(where, field, "pixel values are 0..15");
                continue;
            }
            Bytes packed = packFrame(frames[f], sk.width, sk.height);
            // For kind 0 a frame takes 32 * 40 / 2 = 640 bytes, so frame 3 starts at byte 1920 of
            // the 5120.
            std::copy(packed.begin(), packed.end(), rec.begin() + static_cast<std::ptrdiff_t>(f * frameBytes));
        }
        out.insert(out.end(), rec.begin(), rec.end());
    }
    return out;
}

SpriteRecord defaultSprite(int kind) {
    SpriteRecord r;
    if (kind < 0 || kind > 6) return r;
    const SpriteKind& sk = kSpriteKinds[static_cast<std::size_t>(kind)];
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(sk.width * sk.height), 0);
    // A filled body with a head: colour 1 body outlined in colour 2.
    for (int y = sk.height / 4; y < sk.height - 1; ++y)
        for (int x = sk.width / 4; x < sk.width - sk.width / 4; ++x) {
            // For kind 0 the box covers x 8..23 and y 10..38. Its outermost pixels get colour 2,
            // and everything outside the box stays transparent.
            bool edge = y == sk.height / 4 || y == sk.height - 2 || x == sk.width / 4 || x == sk.width - sk.width / 4 - 1;
            frame[static_cast<std::size_t>(y * sk.width + x)] = edge ? 2 : 1;
        }
    r.frames.assign(static_cast<std::size_t>(sk.frames), frame);
    return r;
}

}  // namespace qx::authoring
