// The save file on fuzzed bytes: every slot loaded and the slot list read, as the title menu and
// the quick-load key read them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/calls.h"
#include "core/game.h"
#include "fuzz_scratch.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"

namespace {

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

struct Fixture {
    qxfuzz::ScratchDir dir{"save"};
    std::unique_ptr<qx::Backend> backend = qx::makeHeadlessBackend();
    std::unique_ptr<qx::Game> game = std::make_unique<qx::Game>();
    Fixture() {
        game->pf.backend = backend.get();
        game->paths.lumpBase = dir.root + "/FUZZ";
        game->paths.saveFile = dir.root + "/fuzz.sav";
        // The general data a load reloads (a memory image of 105 words) and a palette lump, so that
        // no error screen waits for a key.
        std::uint8_t gen[7 + 210] = {0xFD, 0, 0, 0, 0, 210, 0};
        writeFile(game->paths.lumpBase + ".GEN", gen, sizeof gen);
        writeFile(game->paths.lumpBase + ".PAL", gen, 0);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fx;
    qx::Game& g = *fx.game;
    writeFile(g.paths.saveFile, data, size);
    for (int slot = 0; slot < qx::kSaveSlots; ++slot) qx::loadGame(g, slot);
    const qx::SlotSummaries slots = qx::readSlotSummaries(g);
    volatile std::size_t shown = slots[0].name.size() + slots[3].mapName.size();
    (void)shown;
    return 0;
}
