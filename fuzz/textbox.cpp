// Fuzzes text boxes and the tag tools: the input is a ".say" lump and a ".tmn" lump (a 16-bit
// length, then the bytes of each), then the key presses of up to 300 frames (a 16-bit length and
// the bytes), then a list of operations whose arguments (box and tag numbers, keys) come from the
// remaining bytes, in range or not: opening and drawing boxes with their instead chains and tag
// changes, choosing answers, advancing through every effect (money, items, heroes, battles, shops
// and inns, doors, follow-up boxes and scripts; the screens they open play the key presses),
// reading tag names, the tag viewer and the debug editor's number field.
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
#include "menus/items.h"
#include "tools/debug_tools.h"

#include "fuzz_play.h"

namespace {

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("textbox") {}
};

// Up to 64 operations on boxes and tags, while the frame limit allows.
void playOperations(qx::Game& g, qxfuzz::ByteReader& in) {
    for (int steps = 0; steps < 64 && in.more(); ++steps) {
        const int op = in.byte() % 7, a = in.word(), b = in.word();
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
            case 6:
                if (g.textBoxShowing > 0) qx::advanceTextBox(g);
                break;
            default: break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    const std::string base = scratch.root + "/game";
    qxfuzz::ByteReader in{data, size};
    qxfuzz::writeLumps(in, base, {".say", ".tmn"});
    qxfuzz::writePaletteLump(base);
    const std::size_t keyBytes = std::min(static_cast<std::size_t>(in.word() & 0xFFF), size - in.pos);
    qxfuzz::ByteReader keys{data + in.pos, keyBytes};
    in.pos += keyBytes;

    qxfuzz::Session session(base, 300);
    session.keys(keys);
    qx::Game& g = *session.game;
    g.paths.saveFile = scratch.root + "/game.sav";
    g.party.slots[0].heroId = 1;
    g.party.slots[0].stats[qx::stat::hp] = {20, 20};
    g.box.speaker = -1;
    qx::resetInventoryLabels(g.inv);
    // The first clean exit (the frame limit) ends the operations too.
    qxfuzz::playing([&] { playOperations(g, in); });
    return 0;
}
