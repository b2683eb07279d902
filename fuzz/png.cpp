// The builder's PNG reader on a fuzzed picture, and what the builder then makes of a picture that
// reads: a master palette, a whole-page picture, sprites of every kind.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "build/images.h"
#include "fuzz_files.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qxfuzz::ScratchDir dir("png");
    const std::string path = dir.root + "/picture.png";
    qxfuzz::writeBytes(path, data, size);
    qx::build::Image img;
    std::string error;
    if (!qx::build::readPng(path, img, error)) return 0;
    if (img.width <= 0 || img.height <= 0 ||
        img.rgba.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4)
        std::abort();
    qx::build::MasterPalette pal;
    if (!qx::build::paletteFromImage(img, pal, error)) pal = qx::build::MasterPalette{};
    qx::authoring::Picture picture;
    (void)qx::build::pictureFromImage(img, pal, picture, error);
    for (int kind = 0; kind < 7; ++kind) {
        qx::authoring::SpriteRecord sprite;
        qx::build::SpritePalette spritePal{};
        (void)qx::build::spriteFromImage(img, kind, pal, sprite, spritePal, error);
    }
    return 0;
}
