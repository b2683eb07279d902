// Fuzzes text boxes and the tag tools: the input is a ".say" lump and a ".tmn" lump (a 16-bit
// length, then the bytes of each), then a list of operations whose arguments (box and tag numbers,
// keys) come from the remaining bytes, in range or not: opening and drawing boxes with their
// instead chains and tag changes, choosing answers, reading tag names, the tag viewer and the
// debug editor's number field.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "core/game.h"
#include "dialogue/tags.h"
#include "dialogue/textbox.h"
#include "core/calls.h"
#include "platform/backend.h"
#include "platform/text.h"
#include "tools/debug_tools.h"

#include "fuzz_scratch.h"

namespace {

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("textbox") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    static std::unique_ptr<qx::Backend> backend = qx::makeHeadlessBackend();
    const std::string base = scratch.root + "/game";
    qxfuzz::ByteReader in{data, size};
    qxfuzz::writeLumps(in, base, {".say", ".tmn"});

    auto game = std::make_unique<qx::Game>();
    qx::Game& g = *game;
    g.pf.backend = backend.get();
    g.paths.lumpBase = base;
    qx::buildFontFromRom(g.font.data());
    qx::bindFont(g.pf, g.font.data());

    for (int steps = 0; steps < 64 && in.more(); ++steps) {
        const int op = in.byte() % 6, a = in.word(), b = in.word();
        switch (op) {
            case 0: qx::openTextBox(g, a); break;
            case 1:
                if (g.textBoxShowing > 0) qx::drawTextBox(g);
                break;
            case 2:
                g.pf.input.controls[static_cast<std::size_t>(b & 1)] = 2;
                qx::chooseTextBoxAnswer(g);
                break;
            case 3: (void)qx::tagName(g, a); break;
            case 4:
                g.pf.input.snapshot[static_cast<std::size_t>(a & 127)] = static_cast<std::uint8_t>(b & 3);
                g.debug.tagCursor = b;
                qx::drawTagViewer(g);
                break;
            case 5:
                g.pf.input.snapshot[static_cast<std::size_t>(b & 127)] = 3;
                (void)qx::editNumberField(g, a, -(b & 0x7FFF), b & 0x7FFF, qx::scan::Left, qx::scan::Right);
                break;
            default: break;
        }
    }
    return 0;
}
