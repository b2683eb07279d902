// Fuzzes the battle records in a whole battle: the input is an enemy (".dt1"), attack (".dt6"),
// formation (".for"), hero (".dt0") and item (".itm") lump, each a 16-bit length and its bytes,
// then the formation, the seed and the option bits, four heroes (HP, stats, battle menu, spell
// lists) and the inventory, then the key presses of up to 300 battle frames. Whatever the records
// hold, the battle must play without reading outside a record or an array, and end in one of its
// ways or at the frame limit.
#include <cstdint>
#include <memory>
#include <string>

#include "battle/battle_loop.h"
#include "battle/battle_state.h"
#include "core/game.h"
#include "menus/items.h"

#include "fuzz_play.h"

namespace {

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("battle") {}
};

constexpr int kFrames = 300;

void putHeroes(qx::Game& g, qxfuzz::ByteReader& in) {
    for (int s = 0; s < 4; ++s) {
        qx::HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
        h.heroId = static_cast<qx::Word>(in.byte() % 4);
        if (h.heroId == 0) continue;
        for (auto& st : h.stats) st = {static_cast<qx::Word>(in.byte()), static_cast<qx::Word>(in.byte())};
        h.stats[qx::stat::hp] = {static_cast<qx::Word>(in.word()), static_cast<qx::Word>(in.word())};
        for (qx::Word& e : h.battleMenu) e = static_cast<qx::Word>(in.byte() % 8 == 0 ? -10 : in.word());
        for (auto& list : h.spells)
            for (int k = 0; k < 4; ++k) list[static_cast<std::size_t>(k)] = static_cast<qx::Word>(in.word());
        for (qx::Word& e : h.equipment) e = static_cast<qx::Word>(in.byte() % 8);
        h.exp = {in.word(), in.word()};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    const std::string base = scratch.root + "/game";
    qxfuzz::ByteReader in{data, size};
    qxfuzz::writeLumps(in, base, {".dt1", ".dt6", ".for", ".dt0", ".itm"});
    qxfuzz::writePaletteLump(base);
    const int formation = in.byte() % 4;
    const std::uint64_t seed = static_cast<std::uint64_t>(in.word());
    const int optionBits = in.word();

    qxfuzz::Session session(base, kFrames + 50);
    qx::Game& g = *session.game;
    g.gen[qx::GeneralData::optionBits] = static_cast<qx::Word>(optionBits);
    putHeroes(g, in);
    for (int e = 0; e < 30; ++e) g.inv.stack(e) = static_cast<qx::Word>(in.word());
    g.inv.money = in.word();
    qx::resetInventoryLabels(g.inv);
    qx::seedRandom(g.rng, seed);
    session.keys(in);
    qxfuzz::playing([&] {
        auto b = std::make_unique<qx::BattleState>();
        qx::battleSetUp(g, *b, formation);
        for (int frame = 0; frame < kFrames && qx::battleFrame(g, *b); ++frame) {
        }
        (void)qx::endBattle(g, *b);
    });
    return 0;
}
