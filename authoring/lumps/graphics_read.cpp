// Readers of the graphics lumps, the reverse of the writers in graphics.cpp.
#include "lumps/graphics.h"
#include "lumps/record_reader.h"

namespace qx::authoring {

// p is written only after the memory image has parsed, so on failure it keeps its old colours.
bool decodeMasterPalette(const Bytes& lump, MasterPalette& p, std::string& why) {
    Bytes data;
    if (!parseMemoryImage(lump, data, why)) return false;
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 3; ++c)
            p.colours[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] = getWord(data, static_cast<std::size_t>(2 * (3 * k + c)));
    return true;
}

bool decodeFont(const Bytes& lump, Font& f, std::string& why) {
    Bytes data;
    if (!parseMemoryImage(lump, data, why)) return false;
    // Clears the old glyphs first, so a short lump leaves the glyphs it lacks blank. Bytes beyond
    // 2048 are ignored.
    f.bytes.fill(0);
    for (std::size_t i = 0; i < f.bytes.size() && i < data.size(); ++i) f.bytes[i] = data[i];
    return true;
}

bool decodeSpritePalettes(const Bytes& lump, SpritePalettes& p, std::string& why) {
    p.palettes.clear();
    Bytes data;
    std::size_t first = 0;
    // The mark counts only when the whole 16-byte header is there. Anything else is read as the
    // old layout, a memory image.
    if (getWord(lump, 0) == 4444 && lump.size() >= 16) {
        p.oldLayout = false;
        data = lump;
        first = 16;
    } else {
        p.oldLayout = true;
        if (!parseMemoryImage(lump, data, why)) return false;
    }
    // The number of palettes follows from the data length, not from the count in the header. A
    // new-layout lump of 48 bytes gives two, at 16 and 32, and an incomplete last one is dropped.
    for (std::size_t at = first; at + 16 <= data.size(); at += 16) {
        std::array<int, 16> pal{};
        for (std::size_t k = 0; k < 16; ++k) pal[k] = data[at + k];
        p.palettes.push_back(pal);
    }
    return true;
}

std::vector<SpriteRecord> decodeSpriteSet(int kind, const Bytes& lump) {
    std::vector<SpriteRecord> out;
    if (kind < 0 || kind > 6) return out;
    const SpriteKind& sk = kSpriteKinds[static_cast<std::size_t>(kind)];
    const std::size_t frameBytes = static_cast<std::size_t>(sk.width * sk.height / 2);
    for (const Bytes& rec : splitRecords(lump, static_cast<std::size_t>(sk.recordBytes))) {
        SpriteRecord s;
        // Each record yields the full number of frames for its kind, so frames left out when
        // writing come back as all-zero ones.
        for (int f = 0; f < sk.frames; ++f) s.frames.push_back(unpackFrame(rec, static_cast<std::size_t>(f) * frameBytes, sk.width, sk.height));
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace qx::authoring
