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
#include "platform/harness.h"
#include "platform/options.h"
#include "platform/text.h"
#include "script/memory.h"

#include "fuzz_scratch.h"
#include "script/bytecode.h"

namespace {

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("script") {}
};

using qx::authoring::ScriptNode;

// A node and its arguments from the bytes; shallow, so that a tree stays within the code buffer.
ScriptNode grow(qxfuzz::ByteReader& in, int depth) {
    ScriptNode n;
    const int pick = in.byte();
    static const int kFlows[] = {0, 3, 4, 7, 10};
    switch (depth >= 5 ? pick % 4 : pick % 8) {
        case 0: n.kind = 1; n.id = in.word(); return n;
        case 1: n.kind = 3; n.id = in.byte() * 5 - 10; return n;  // past the last global too
        case 2: n.kind = 4; n.id = in.byte() % 6; return n;
        case 3: n.kind = 1; n.id = in.byte() % 8 - 2; return n;
        case 4: n.kind = 2; n.id = kFlows[in.byte() % 5]; break;
        case 5: n.kind = 5; n.id = in.byte() % 21; break;
        case 6: n.kind = 6; n.id = in.byte() % 125; break;
        default: n.kind = 7; n.id = in.byte() % 4; break;
    }
    const int args = in.byte() % 6;
    for (int k = 0; k < args; ++k) n.args.push_back(grow(in, depth + 1));
    return n;
}

void writeFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    qxfuzz::ByteReader in{data, size};
    const bool grown = in.byte() % 2 == 1;
    for (const char* name : {"/1.vkx", "/2.vkx", "/3.vkx"}) {
        if (grown) {
            qx::authoring::ScriptFile f;
            f.locals = in.byte() % 5;
            f.root = grow(in, 0);
            const qx::authoring::Bytes b = qx::authoring::encodeScriptFile(f);
            writeFile(scratch.root + name, b.data(), b.size());
            continue;
        }
        std::size_t len = std::min(static_cast<std::size_t>(in.word() & 0xFFFF), in.size - std::min(in.pos, in.size));
        writeFile(scratch.root + name, data + in.pos, len);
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
    // The frames that commands play of their own (a battle, a menu, a fade) count towards a limit:
    // a script may start battles again and again without a wait, and each one counts as the game
    // moving on, so the frames the target runs alone would not end it.
    qx::RunOptions limit;
    limit.frames = 1000;
    std::string error;
    if (!qx::setUpHarness(g.pf, limit, error)) std::abort();
    try {
        qx::triggerScript(g, 1, "fuzz", {in.word(), in.word(), in.word()});
        for (int frame = 0; frame < 300 && g.script.nowScript >= 0; ++frame) {
            for (int c = 0; c < 6; ++c) g.pf.input.controls[static_cast<std::size_t>(c)] = static_cast<qx::Word>(in.byte() % 3);
            if (in.byte() % 4 == 0) qx::triggerScript(g, 2, "fuzz");
            qx::runScripts(g);
        }
    } catch (const qx::ExitRequest&) {
    }
    qx::finishHarness(g.pf);
    qx::closeSpillStack(g.script.stack);
    return 0;
}
