// Fuzzes battles: the input holds the enemy (.dt1), attack (.dt6), formation (.for), item (.itm) and
// hero (.dt0) lumps (a 16-bit length, then the bytes of each), then the party's stats, battle
// commands and inventory, then one key event per battle frame. The battle is set up from formation 0
// and played for up to 120 frames, then ended.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "battle/battle_loop.h"
#include "battle/battle_state.h"
#include "core/game.h"
#include "menus/items.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "platform/text.h"

#include "fuzz_scratch.h"

namespace {

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("battle") {}
};

constexpr int kKeys[] = {qx::scan::Enter, qx::scan::Esc, qx::scan::Up, qx::scan::Down, qx::scan::Left, qx::scan::Right,
                         qx::scan::PgUp, qx::scan::PgDn, qx::scan::F11, qx::scan::Ctrl, qx::scan::F4, qx::scan::F5};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    static std::unique_ptr<qx::Backend> backend = qx::makeHeadlessBackend();
    const std::string base = scratch.root + "/game";
    qxfuzz::ByteReader in{data, size};
    for (const char* ext : {".dt1", ".dt6", ".for", ".itm", ".dt0"}) {
        std::size_t len = std::min(static_cast<std::size_t>(in.word() & 0xFFFF), in.size - std::min(in.pos, in.size));
        std::ofstream(base + ext, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data + in.pos), static_cast<std::streamsize>(len));
        in.pos += len;
    }

    auto game = std::make_unique<qx::Game>();
    qx::Game& g = *game;
    g.pf.backend = backend.get();
    g.paths.lumpBase = base;
    qx::buildFontFromRom(g.font.data());
    qx::bindFont(g.pf, g.font.data());
    qx::resetInventoryLabels(g.inv);
    static constexpr qx::Word kKeyTable[13] = {72, 80, 75, 77, 57, 28, 29, 1, 56, 1, 15, 36, 51};
    for (int i = 0; i < 13; ++i) g.pf.input.keyTable[static_cast<std::size_t>(i)] = kKeyTable[i];
    for (int s = 0; s < 4; ++s) {
        qx::HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
        h.heroId = static_cast<qx::Word>(in.byte() % 3);
        for (auto& st : h.stats) st = {static_cast<qx::Word>(in.word()), static_cast<qx::Word>(in.word())};
        for (qx::Word& e : h.battleMenu) e = static_cast<qx::Word>(in.word());
        for (qx::Word& sp : h.spells[0]) sp = static_cast<qx::Word>(in.byte() % 16);
        h.exp = {0, 30};
    }
    for (int e = 0; e < 8; ++e) g.inv.stack(e) = static_cast<qx::Word>(in.word());
    g.inv.money = in.word();
    g.gen[qx::GeneralData::optionBits] = static_cast<qx::Word>(in.word());
    qx::seedRandom(g.rng, static_cast<std::uint64_t>(in.word()));

    qx::BattleState b;
    qx::battleSetUp(g, b, 0);
    for (int frame = 0; frame < 120; ++frame) {
        const int k = in.byte();
        if (k != 0) qx::keyboardHandler(g.pf, kKeys[k % 12], (k & 0x80) == 0);
        if (!qx::battleFrame(g, b)) break;
    }
    qx::endBattle(g, b);
    return 0;
}
