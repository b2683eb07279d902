// The pictures of the Tiled tilesets that paint the walls and foe layers.
#include "build/tiled.h"

namespace qx::build {

// Pictures for the Tiled tilesets of the walls and foe layers: tile b shows wall bits b, tile k foe set k + 1.
Image tiledMarkerTiles(bool walls) {
    constexpr int kTile = 20;
    Image img;
    img.width = 16 * kTile;
    img.height = 16 * kTile;
    img.rgba.assign(static_cast<std::size_t>(img.width * img.height * 4), 0);
    for (int t = 0; t < 256; ++t)
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                std::uint8_t r = 0, g = 0, b = 0, a = 0;
                if (walls) {
                    bool edge = ((t & 1) && y < 2) || ((t & 2) && x >= kTile - 2) || ((t & 4) && y >= kTile - 2) || ((t & 8) && x < 2);
                    if (edge) r = 255, a = 255;
                    else if ((t & 64) && (x + y) % 4 == 0) r = 160, b = 160, a = 200;  // harm
                    else if ((t & 128) && x == y) g = 255, b = 255, a = 255;         // overhead
                    else if ((t & 16) && x >= 4 && x < 8 && y >= 4 && y < 8) b = 255, a = 255;
                    else if ((t & 32) && x >= 12 && x < 16 && y >= 4 && y < 8) g = 255, a = 255;
                } else {
                    r = static_cast<std::uint8_t>(t * 97 % 256), g = static_cast<std::uint8_t>(t * 57 % 256),
                    b = static_cast<std::uint8_t>(255 - t * 31 % 256), a = 110;
                }
                std::uint8_t* p = &img.rgba[(static_cast<std::size_t>((t / 16) * kTile + y) * static_cast<std::size_t>(img.width) +
                                             static_cast<std::size_t>((t % 16) * kTile + x)) * 4];
                p[0] = r, p[1] = g, p[2] = b, p[3] = a;
            }
    return img;
}

}  // namespace qx::build
