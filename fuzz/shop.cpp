// Fuzzes shops and their stock: the input is a shop (".sho"), stock (".stf"), item (".itm") and
// hero (".dt0") lump, each a 16-bit length and its bytes, then the shop, the money, the party's
// heroes and the inventory, then the key presses of up to 300 frames in the shop menu and its
// screens (buying, selling, hiring, the inn, equipping, saving). Whatever the records say, prices,
// stock counts, trade-ins and hires must stay inside their arrays, and money must not go negative.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/calls.h"
#include "core/game.h"
#include "menus/items.h"

#include "fuzz_play.h"

namespace {

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("shop") {}
};

constexpr int kFrames = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    const std::string base = scratch.root + "/game";
    qxfuzz::ByteReader in{data, size};
    qxfuzz::writeLumps(in, base, {".sho", ".stf", ".itm", ".dt0"});
    qxfuzz::writePaletteLump(base);
    const int shop = in.byte() % 8 - 1;  // -1 and a few past the lump's records too
    const int innPrice = in.word();

    qxfuzz::Session session(base, kFrames);
    qx::Game& g = *session.game;
    g.paths.saveFile = scratch.root + "/game.sav";
    g.inv.money = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.word() & 0xFFFF) << (in.byte() % 16));
    for (int s = 0; s < 4; ++s) {
        qx::HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
        h.heroId = static_cast<qx::Word>(s == 0 ? 1 + in.byte() % 3 : in.byte() % 3);
        for (auto& st : h.stats) st = {static_cast<qx::Word>(in.byte()), static_cast<qx::Word>(in.byte())};
        for (qx::Word& e : h.equipment) e = static_cast<qx::Word>(in.byte() % 8);
    }
    for (int e = 0; e < 24; ++e) g.inv.stack(e) = static_cast<qx::Word>(in.word());
    qx::resetInventoryLabels(g.inv);
    for (int e = 0; e < 24; ++e) qx::refreshLabel(g, e);
    session.keys(in);
    qxfuzz::playing([&] {
        if (innPrice % 4 == 0) (void)qx::runInnPrompt(g, innPrice / 4);
        qx::runShopMenu(g, shop);
    });
    if (g.inv.money < 0) std::abort();
    return 0;
}
