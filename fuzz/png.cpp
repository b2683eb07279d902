// The builder's PNG reader on a fuzzed picture, and what the builder then makes of a picture that
// reads: a master palette, a whole-page picture, sprites of every kind. Each whole chunk's CRC is
// put right before the picture is read, so that a changed byte reaches the chunk's reader instead
// of failing its check.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "build/images.h"
#include "fuzz_files.h"
#include "fuzz_scratch.h"

namespace {

std::uint32_t bigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// After the 8-byte signature: length, type, data, CRC of type and data, chunk after chunk.
void mendChunkChecks(std::vector<std::uint8_t>& png) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = bigEndian(&png[at]);
        if (length > png.size() - at - 12) break;
        const std::uint32_t crc = static_cast<std::uint32_t>(
            ::crc32(::crc32(0L, Z_NULL, 0), &png[at + 4], static_cast<uInt>(length + 4)));
        std::uint8_t* out = &png[at + 8 + length];
        for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qxfuzz::ScratchDir dir("png");
    const std::string path = dir.root + "/picture.png";
    std::vector<std::uint8_t> png(data, data + size);
    mendChunkChecks(png);
    qxfuzz::writeBytes(path, png.data(), png.size());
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
