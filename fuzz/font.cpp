// The program's own font file ("quendrix.fnt" beside the player: a memory image of 256 glyphs of
// 8 bytes) on fuzzed bytes behind a good header: loaded as start-up loads it, and every character
// drawn with it at the edges of a page.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/game.h"
#include "fuzz_scratch.h"

namespace {

struct Fixture {
    qxfuzz::ScratchDir dir{"font"};
    std::unique_ptr<qx::Backend> backend = qx::makeHeadlessBackend();
    std::unique_ptr<qx::Game> game = std::make_unique<qx::Game>();
    Fixture() {
        game->pf.backend = backend.get();
        qx::enterPlanarVideo(game->pf);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fx;
    qx::Game& g = *fx.game;
    // The first byte chooses whether the header is the fuzzer's own or a good one for the rest.
    const std::string path = fx.dir.root + "/quendrix.fnt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && (data[0] & 1) == 0) {
        const std::size_t n = size - 1 > 0xFFFF ? 0xFFFF : size - 1;
        const unsigned char header[7] = {0xFD, 0x99, 0x99, 0, 0, static_cast<unsigned char>(n & 0xFF), static_cast<unsigned char>(n >> 8)};
        std::fwrite(header, 1, sizeof header, f);
        std::fwrite(data + 1, 1, size - 1, f);
    } else if (size > 0) {
        std::fwrite(data, 1, size, f);
    }
    std::fclose(f);
    g.font.fill(0);
    if (!qx::loadMemoryImage(path, g.font.data(), g.font.size() * sizeof(qx::Word))) qx::buildFontFromRom(g.font.data());
    qx::bindFont(g.pf, g.font.data());
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    for (int y : {-4, 0, 96, 196}) qx::drawText(g.pf, all, -3, y, 0);
    qx::drawText(g.pf, all.substr(0, 41), 316, 100, 1);
    return 0;
}
