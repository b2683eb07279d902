// Fuzzes the hero and item records: the input is a ".dt0" lump and an ".itm" lump (a 16-bit
// length, then the bytes of each), then a list of party and inventory operations whose
// arguments (hero numbers, slots, item ids) come from the remaining bytes, in range or not.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialogue/tags.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "core/game.h"

#include "fuzz_scratch.h"

namespace {

namespace fs = std::filesystem;

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("records") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    const std::string base = scratch.root + "/game";
    qxfuzz::ByteReader in{data, size};
    qxfuzz::writeLumps(in, base, {".dt0", ".itm"});

    auto game = std::make_unique<qx::Game>();
    qx::Game& g = *game;
    g.paths.lumpBase = base;
    g.gen[qx::GeneralData::maxHero] = static_cast<qx::Word>(in.byte());
    qx::resetInventoryLabels(g.inv);
    qx::loadTagTables(g);

    for (int steps = 0; steps < 64 && in.more(); ++steps) {
        int op = in.byte() % 10;
        int a = in.word(), b = in.word(), c = in.byte() % 8 - 1;
        switch (op) {
            case 0: qx::addHero(g, a, b % 48); break;
            case 1: qx::getItem(g, a); break;
            case 2: qx::loseItem(g, a); break;
            case 3: qx::equipItem(g, a, b % 48, c); break;
            case 4: qx::unequipItem(g, b % 48, c); break;
            case 5: qx::useUpEntry(g, a % 210); break;
            case 6: qx::refreshLabel(g, a % 210); break;
            case 7: qx::swapPartySlots(g, a % 48, b % 48); break;
            case 8: qx::addMoneyCapped(g, static_cast<std::int64_t>(a) * 100000); break;
            default:
                qx::evaluateHeroTags(g);
                qx::evaluateItemTags(g);
                break;
        }
    }
    (void)qx::averagePartyLevel(g);
    (void)qx::findHeroSlot(g, -1, 40, 0, -1);
    return 0;
}
