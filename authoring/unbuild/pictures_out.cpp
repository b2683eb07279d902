// Pictures as PNG files: the master palette as a swatch, the font, tilesets, backdrops and sprites.
#include "unbuild/writer.h"

namespace qx::unbuild {

using namespace qx::authoring;
using build::Image;

// The entry wraps to 0..255. Components are clamped to 0..63 and spread over the full byte range:
// v * 4 alone would end at 252, and adding v / 16 brings 63 to 255, while 32 becomes 130.
std::array<std::uint8_t, 3> rgbOf(const MasterPalette& pal, int entry) {
    std::array<std::uint8_t, 3> out{};
    for (std::size_t c = 0; c < 3; ++c) {
        int v = pal.colours[static_cast<std::size_t>(entry & 255)][c];
        v = v < 0 ? 0 : v > 63 ? 63 : v;
        out[c] = static_cast<std::uint8_t>(v * 4 + v / 16);
    }
    return out;
}

namespace {

Image blank(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    // All bytes start at 0, so a pixel that is not set later stays fully transparent; spriteFile
    // relies on this.
    img.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    return img;
}

void setPixel(Image& img, int x, int y, std::array<std::uint8_t, 3> rgb, std::uint8_t alpha = 255) {
    // Pixels are stored row by row, four bytes each. x and y must lie inside the image, as the
    // offset is computed straight from them.
    std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
    p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = alpha;
}

const char* const kSetNames[7] = {"battle", "small", "medium", "large", "walkabout", "weapon", "attack"};

}  // namespace

Image pictureImage(const MasterPalette& pal, const Picture& pic) {
    Image img = blank(Picture::kWidth, Picture::kHeight);
    for (int y = 0; y < Picture::kHeight; ++y)
        for (int x = 0; x < Picture::kWidth; ++x) setPixel(img, x, y, rgbOf(pal, pic.pixels[static_cast<std::size_t>(y * Picture::kWidth + x)]));
    return img;
}

Image paletteImage(const MasterPalette& pal) {
    Image img = blank(256, 256);
    // Each palette entry fills a 16 by 16 square, sixteen to a row: pixel (40, 20) shows entry 16
    // * 1 + 2 = 18.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) setPixel(img, x, y, rgbOf(pal, 16 * (y / 16) + x / 16));
    return img;
}

Image fontImage(const Font& f) {
    Image img = blank(128, 128);
    for (int g = 0; g < 256; ++g)
        for (int col = 0; col < 8; ++col)
            for (int row = 0; row < 8; ++row) {
                // A glyph takes eight bytes, one per column from the left, with the lowest bit at
                // the top. Glyph 65 lands in cell column 1, row 4, so its top left pixel is (8,
                // 32).
                bool on = (f.bytes[static_cast<std::size_t>(g * 8 + col)] >> row) & 1;
                std::uint8_t v = on ? 255 : 0;
                setPixel(img, (g % 16) * 8 + col, (g / 16) * 8 + row, {v, v, v});
            }
    return img;
}

bool setIsDefault(const Model& m, int kind) {
    const ArchiveEntry* e = m.lump(m.base("PT" + std::to_string(kind)));
    // A game without the lump counts as having the default set, so spriteField then writes numbers
    // instead of naming a file.
    if (!e) return true;
    Errors errors;
    return e->data == encodeSpriteSet(kind, {defaultSprite(kind)}, errors);
}

// One sprite record as a strip of its frames, coloured by one of the sprite palettes.
std::string spriteFile(const Model& m, ProjectFiles& p, int kind, int record, int palette) {
    const auto& set = m.game.sprites[static_cast<std::size_t>(kind)];
    const auto& pals = m.game.spritePalettes.palettes;
    const std::string base = std::string("sprites/") + kSetNames[kind] + "-" + std::to_string(record);
    std::string file = base + ".png";
    // The first palette a record is drawn with gets the plain name and other palettes get a
    // suffix: walkabout-3.png for the first, then walkabout-3-p5.png for palette 5. A repeated
    // request returns the existing file.
    if (auto it = p.spritePalette.find(file); it != p.spritePalette.end() && it->second != palette)
        file = base + "-p" + std::to_string(palette) + ".png";
    if (p.images.count(file)) return file;
    const SpriteKind& sk = kSpriteKinds[static_cast<std::size_t>(kind)];
    Image img = blank(sk.width * sk.frames, sk.height);
    // A record outside the set still yields a file, holding a blank strip.
    if (record >= 0 && static_cast<std::size_t>(record) < set.size()) {
        const auto& frames = set[static_cast<std::size_t>(record)].frames;
        for (std::size_t f = 0; f < frames.size(); ++f)
            for (int y = 0; y < sk.height; ++y)
                for (int x = 0; x < sk.width; ++x) {
                    int v = frames[f][static_cast<std::size_t>(y * sk.width + x)];
                    // Value 0 is the transparent one, so it is skipped before any palette lookup.
                    if (v == 0) continue;
                    // With a palette number outside the list, the pixel value is used directly as
                    // a master palette entry.
                    int entry = palette >= 0 && static_cast<std::size_t>(palette) < pals.size() ? pals[static_cast<std::size_t>(palette)][static_cast<std::size_t>(v)] : v;
                    setPixel(img, static_cast<int>(f) * sk.width + x, y, rgbOf(m.game.masterPalette, entry));
                }
    }
    p.images[file] = std::move(img);
    p.spritePalette[file] = palette;
    return file;
}

// Records the palette each picture is first used with. insert keeps an existing entry, so the
// order of the loops decides: a hero's walkabout palette wins over that of an NPC sharing the
// picture. Must run before spriteField, which reads the result.
void findPrimaryPalettes(const Model& m, ProjectFiles& p) {
    const auto& g = m.game;
    auto use = [&](int kind, int record, int palette) {
        if (record == 0 && palette == 0) return;  // also what a field left out holds
        p.primaryPalette.insert({{kind, record}, palette});
    };
    for (const ItemDef& i : g.items) use(5, i.weaponPicture, i.weaponPalette);
    for (const HeroDef& h : g.heroes) {
        use(0, h.battlePicture, h.battlePalette);
        use(4, h.walkPicture, h.walkPalette);
    }
    for (const AttackDef& a : g.attacks) use(6, a.picture, a.palette);
    // Picture sizes 0, 1 and 2 are sprite kinds 1, 2 and 3.
    for (const EnemyDef& e : g.enemies) use(1 + e.pictureSize, e.picture, e.palette);
    for (const GameMap& mp : g.maps)
        for (const NpcDef& d : mp.npcDefs.defs) use(4, d.picture, d.palette);
}

void spriteField(const Model& m, const WriteOptions& o, ProjectFiles& p, OJ& table, int kind, int picture, int palette,
                 const std::string& pictureKey, const std::string& paletteKey) {
    const bool inSet = picture >= 0 && static_cast<std::size_t>(picture) < m.game.sprites[static_cast<std::size_t>(kind)].size();
    auto primary = p.primaryPalette.find({kind, picture});
    // A missing entry means palette 0, which matches the record 0, palette 0 pair that
    // findPrimaryPalettes skips.
    const int drawnWith = primary == p.primaryPalette.end() ? 0 : primary->second;
    // A file name carries no palette number, so it can replace the two numbers just when this use
    // has the picture's primary palette. Other uses keep the numbers.
    if (o.spriteFiles && inSet && drawnWith == palette && !setIsDefault(m, kind)) {
        table[pictureKey] = spriteFile(m, p, kind, picture, palette);
        return;
    }
    if (inSet) spriteFile(m, p, kind, picture, palette);  // shown, though the game keeps the record
    if (picture != 0) table[pictureKey] = picture;
    if (palette != 0) table[paletteKey] = palette;
}

}  // namespace qx::unbuild
