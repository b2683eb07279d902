// The general data and the other core lumps (memory images) on fuzzed bytes: the same bytes as
// the ".gen", ".mas" and ".fnt" lumps of a game, loaded as start-up loads them.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "shell/startup.h"

namespace {

struct Fixture {
    std::string dir;
    std::unique_ptr<qx::Backend> backend = qx::makeHeadlessBackend();
    std::unique_ptr<qx::Game> game = std::make_unique<qx::Game>();
    Fixture() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/qxfuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        game->pf.backend = backend.get();
        game->paths.lumpBase = dir + "/FUZZ";
    }
    ~Fixture() {
        for (const char* ext : {".GEN", ".MAS", ".FNT"}) unlink((game->paths.lumpBase + ext).c_str());
        rmdir(dir.c_str());
    }
};

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fx;
    qx::Game& g = *fx.game;
    // An even first byte puts a good memory-image header before the rest, so that the words
    // themselves are reached; an odd one leaves the header to the fuzzer.
    std::vector<std::uint8_t> bytes(data, data + size);
    if (size > 0 && (data[0] & 1) == 0) {
        const std::size_t n = size - 1 > 0xFFFF ? 0xFFFF : size - 1;
        bytes.assign({0xFD, 0x99, 0x99, 0, 0, static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)});
        bytes.insert(bytes.end(), data + 1, data + size);
    }
    for (const char* ext : {".GEN", ".MAS", ".FNT"}) writeFile(g.paths.lumpBase + ext, bytes.data(), bytes.size());
    qx::loadCoreLumps(g);
    // What start-up then reads of the general data.
    volatile int version = g.gen[qx::GeneralData::fileVersion];
    (void)version;
    return 0;
}
