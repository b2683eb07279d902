// Fuzzes the graphics loaders: the input is used as a ".pal", a ".til" and a ".pt4" lump at once,
// and its first bytes choose palette numbers, slots, records, bindings and frames. The sanitizers
// catch any read or write outside the lump buffers, the palette table and the pages.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/graphics.h"
#include "platform/platform.h"

#include "fuzz_scratch.h"

namespace {

namespace fs = std::filesystem;

struct Scratch : qxfuzz::ScratchDir {
    std::unique_ptr<qx::Platform> pf = std::make_unique<qx::Platform>();
    std::vector<qx::Word> recordBuffer = std::vector<qx::Word>(16385);
    Scratch() : ScratchDir("graphics") {}
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

int word(const std::uint8_t* data, std::size_t size, std::size_t at) {
    if (at + 1 >= size) return 0;
    return static_cast<qx::Word>(data[at] | (data[at + 1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Scratch& s = scratch();
    const std::string lumpBase = s.root + "/WAR";
    for (const char* ext : {".PAL", ".TIL", ".PT4"}) {
        if (std::FILE* f = std::fopen((lumpBase + ext).c_str(), "wb")) {
            if (size > 0) std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }

    std::array<std::uint8_t, qx::kPaletteTableBytes> table{};
    for (std::size_t i = 0; i + 1 < 16 && i < size; i += 2) {
        int slot = data[i] % 64 - 4;  // a few slots out of range too
        qx::loadSpritePalette(table, slot, word(data, size, i + 1), lumpBase);
    }

    qx::PageFileBinding binding;
    qx::bindPageFileBuffer(binding, s.recordBuffer, word(data, size, 16) % 260, word(data, size, 18) % 260);
    int page = size > 22 ? data[22] & 3 : 3;
    qx::loadPageFromFile(*s.pf, binding, lumpBase + ".til", word(data, size, 20) & 3, page);

    int row = size > 23 ? data[23] : 0;
    qx::loadSpriteRecord(*s.pf, s.recordBuffer.data(), lumpBase + ".pt4", 1600, word(data, size, 24) & 7, 2, row);

    std::vector<qx::Word> sprite(3000);
    std::span<const std::uint8_t> bytes(data, size);
    for (const auto& set : qx::kSpriteSets) {
        for (int f = 0; f <= set.frames; ++f) {
            qx::unpackSpriteFrame(bytes, set.width, set.height, f, sprite, size % 7);
            (void)qx::spriteFramePixel(bytes, set.width, set.height, f * 3, f * 5);
        }
    }
    return 0;
}
