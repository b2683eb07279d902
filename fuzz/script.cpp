// Fuzzes the script engine: the input is two script files (a 16-bit length, then the bytes of
// each) that become scripts 1 and 2, then up to 300 frames of running them, with the controls of
// each frame from the remaining bytes (none pressed once they run out). Whatever the files hold,
// the interpreter must stay inside the code buffer, the heap and the globals, and every script
// must end, wait or be stopped.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "core/calls.h"
#include "core/game.h"
#include "platform/text.h"
#include "script/memory.h"

#include "fuzz_scratch.h"

namespace {

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("script") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    qxfuzz::ByteReader in{data, size};
    for (const char* name : {"/1.vkx", "/2.vkx"}) {
        std::size_t len = std::min(static_cast<std::size_t>(in.word() & 0xFFFF), in.size - std::min(in.pos, in.size));
        std::ofstream(scratch.root + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data + in.pos), static_cast<std::streamsize>(len));
        in.pos += len;
    }

    // No backend: the error screen does not wait, and nothing the scripts start waits for keys.
    auto game = std::make_unique<qx::Game>();
    qx::Game& g = *game;
    g.paths.workDir = scratch.root;
    g.paths.lumpBase = scratch.root + "/none";
    g.script.runawayMicros = 20'000;
    qx::buildFontFromRom(g.font.data());
    qx::bindFont(g.pf, g.font.data());
    g.map.tiles.assign(qx::kMapLayerWords, 0);
    g.map.pass.assign(qx::kMapLayerWords, 0);
    g.map.tiles[0] = g.map.pass[0] = 4;
    g.map.tiles[1] = g.map.pass[1] = 4;
    qx::openSpillStack(g.script.stack, scratch.root + "/stack.tmp");
    g.gen[qx::GeneralData::optionBits] = static_cast<qx::Word>(in.word());
    qx::triggerScript(g, 1, "fuzz", {in.word(), in.word(), in.word()});
    for (int frame = 0; frame < 300 && g.script.nowScript >= 0; ++frame) {
        for (int c = 0; c < 6; ++c) g.pf.input.controls[static_cast<std::size_t>(c)] = static_cast<qx::Word>(in.byte() % 3);
        if (in.byte() % 4 == 0) qx::triggerScript(g, 2, "fuzz");
        qx::runScripts(g);
    }
    qx::closeSpillStack(g.script.stack);
    return 0;
}
