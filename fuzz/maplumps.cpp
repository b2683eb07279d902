// Fuzzes map loading and the world in motion: the input is cut into the lumps of map 0 (each a
// 16-bit length and that many bytes) and a few camera words, then the map is loaded, drawn and its
// NPC table reloaded; then the party walks, rides and meets NPCs and doors for some frames, the
// controls of each frame taken from the bytes left.
// No backend is set, so an error screen returns at once and loading goes on as after a key.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "world/map_load.h"
#include "world/map_view.h"
#include "world/npcs.h"
#include "world/party.h"
#include "world/vehicles.h"

#include "fuzz_scratch.h"

namespace {

namespace fs = std::filesystem;

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("maplumps") {}
};

const char* const kLumps[] = {".map", ".mn", ".tap", ".t00", ".p00", ".e00", ".d00", ".dox", ".l00", ".n00", ".pal", ".pt4", ".veh"};

// Frames of walking: each byte left holds this frame's arrows, use and cancel keys.
void walkAbout(qx::Game& g, qxfuzz::ByteReader& in) {
    auto& c = g.pf.input.controls;
    for (int frame = 0; frame < 60; ++frame) {
        const int keys = in.byte();
        for (int k = 0; k < 6; ++k) c[static_cast<std::size_t>(k)] = static_cast<qx::Word>((keys >> k) & 1 ? 1 + ((keys >> 6) & 1) : 0);
        g.textBoxShowing = 0;  // text boxes come and go elsewhere: keep the party walking
        if (g.map.vehicle[qx::veh::transition] == 0) qx::walkingInput(g);
        qx::rideVehicle(g);
        qx::heroStep(g);
        qx::moveNpcs(g);
        qx::drawMapView(g, 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    const std::string base = scratch.root + "/game";
    qxfuzz::ByteReader in{data, size};

    auto game = std::make_unique<qx::Game>();
    qx::Game& g = *game;
    g.paths.lumpBase = base;
    g.gen[qx::GeneralData::fileVersion] = static_cast<qx::Word>(in.byte() % 6);
    for (int w = qx::GeneralData::cameraMode; w <= qx::GeneralData::cameraArg4; ++w) g.gen[w] = static_cast<qx::Word>(in.word());
    g.gen[qx::GeneralData::optionBits] = static_cast<qx::Word>(in.word());
    g.gen[qx::GeneralData::suspendBits] = static_cast<qx::Word>(in.word());
    g.map.trail[0] = {static_cast<qx::Word>(in.word()), static_cast<qx::Word>(in.word()), static_cast<qx::Word>(in.byte()), static_cast<qx::Word>(in.byte())};
    g.map.vehicle[qx::veh::riding] = static_cast<qx::Word>(-(in.byte() & 1));
    g.map.vehicle[qx::veh::npc] = static_cast<qx::Word>(in.word());

    for (const char* ext : kLumps) {
        std::size_t len = static_cast<std::size_t>(in.word()) & 0xFFFF;
        std::string path = base + ext;
        if (len == 0xFFFF) {  // leave this lump out
            std::error_code ec;
            fs::remove(path, ec);
            continue;
        }
        len = std::min(len, in.size - std::min(in.pos, in.size));
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + in.pos), static_cast<std::streamsize>(len));
        in.pos += len;
    }

    qx::loadMap(g);
    for (int frame = 0; frame < 3; ++frame) {
        qx::updateCamera(g);
        qx::drawMapView(g, 1);
    }
    qx::reloadNpcInstances(g, true, 0);
    qx::applyNpcVisibility(g);
    qx::drawMapView(g, 0);
    walkAbout(g, in);
    qx::freeMapLayers(g);
    qx::drawMapView(g, 0);
    return 0;
}
