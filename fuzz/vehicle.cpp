// Fuzzes vehicles: the input is a vehicle lump (".veh", a 16-bit length and its bytes), then a
// small map (its size, tiles and pass bytes with the vehicle bits), the vehicle's NPC and where the
// party stands, then the key presses of up to 300 map frames. The party boards the vehicle at
// once (as the use key on its NPC does) and then rides, lands, dismounts and boards again as the
// keys and the records say. Whatever the record holds (speeds, heights, terrain tests, actions),
// the party must stay on the map's arrays and every frame must end.
#include <cstdint>
#include <string>

#include "core/game.h"
#include "shell/title.h"
#include "world/npcs.h"
#include "world/vehicles.h"

#include "fuzz_play.h"

namespace {

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("vehicle") {}
};

constexpr int kFrames = 300;

// A w x h map of fuzzed tiles and pass bytes.
void makeMap(qx::Game& g, qxfuzz::ByteReader& in) {
    const int w = 1 + in.byte() % 24, h = 1 + in.byte() % 16;
    g.map.tiles.assign(qx::kMapLayerWords, 0);
    g.map.pass.assign(qx::kMapLayerWords, 0);
    g.map.tiles[0] = g.map.pass[0] = static_cast<qx::Word>(w);
    g.map.tiles[1] = g.map.pass[1] = static_cast<qx::Word>(h);
    g.map.info[qx::MapInfo::edgeMode] = static_cast<qx::Word>(in.byte() % 3);
    for (int k = 0; k < w * h; ++k) {
        qx::setWordByte(g.map.tiles.data(), 4 + k, static_cast<std::uint8_t>(in.byte()));
        qx::setWordByte(g.map.pass.data(), 4 + k, static_cast<std::uint8_t>(in.byte()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    const std::string base = scratch.root + "/game";
    qxfuzz::ByteReader in{data, size};
    qxfuzz::writeLumps(in, base, {".veh"});
    qxfuzz::writePaletteLump(base);

    qxfuzz::Session session(base, kFrames);
    qx::Game& g = *session.game;
    g.paths.saveFile = scratch.root + "/game.sav";
    makeMap(g, in);
    const int vehicle = in.byte() % 4;
    const int x = in.byte() % 24, y = in.byte() % 16, dir = in.byte() & 3;
    for (qx::HeroMotion& m : g.map.motion) m = {0, 0, 4, 0};
    for (qx::TrailEntry& t : g.map.trail) t = {static_cast<qx::Word>(x * 20), static_cast<qx::Word>(y * 20), 0, static_cast<qx::Word>(dir)};
    for (int s = 0; s < 4; ++s) {
        qx::HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
        h.heroId = static_cast<qx::Word>(s == 0 || in.byte() % 2 ? 1 : 0);
        h.stats[qx::stat::hp] = {30, 30};
    }
    g.map.npcDefs[qx::npcdef::vehicle] = static_cast<qx::Word>(vehicle + 1);
    g.map.npcDefs[qx::npcdef::moveType] = static_cast<qx::Word>(in.byte() % 4);
    const int nx = in.byte() % 24, ny = in.byte() % 16;
    qx::setNpcField(g, 0, qx::npc::def, 1);
    qx::setNpcField(g, 0, qx::npc::x, nx * 20);
    qx::setNpcField(g, 0, qx::npc::y, ny * 20);
    g.box.speaker = -1;
    session.keys(in);
    qxfuzz::playing([&] {
        qx::boardVehicle(g, vehicle, 0);
        for (int frame = 0; frame < kFrames && qx::mapFrame(g); ++frame) {
        }
    });
    return 0;
}
