// Shared pieces of the fuzz targets that play frames: a whole Game on the headless backend whose
// run ends by the clean exit after a bounded number of frames, with key presses made from the
// fuzzer's bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/game.h"
#include "platform/backend.h"
#include "platform/harness.h"
#include "platform/options.h"
#include "platform/text.h"
#include "random_input.h"
#include "tools/error_screen.h"

#include "fuzz_scratch.h"

namespace qxfuzz {

// A fresh Game on a headless backend that ends by the clean exit when frame `frames` ends, with the
// default control keys and the built-in font.
struct Session {
    std::unique_ptr<qx::Backend> backend = qx::makeHeadlessBackend();
    std::unique_ptr<qx::Game> game = std::make_unique<qx::Game>();
    std::int64_t frames;
    Session(const std::string& lumpBase, std::int64_t frameLimit) : frames(frameLimit) {
        qx::Game& g = *game;
        g.pf.backend = backend.get();
        qx::RunOptions options;
        options.headless = true;
        options.frames = frames;
        std::string error;
        if (!qx::setUpHarness(g.pf, options, error)) std::abort();
        static constexpr qx::Word kKeys[13] = {72, 80, 75, 77, 57, 28, 29, 1, 56, 1, 15, 36, 51};
        for (int i = 0; i < 13; ++i) g.pf.input.keyTable[static_cast<std::size_t>(i)] = kKeys[i];
        g.paths.lumpBase = lumpBase;
        g.gen[qx::GeneralData::fileVersion] = 5;
        qx::buildFontFromRom(g.font.data());
        qx::bindFont(g.pf, g.font.data());
    }
    // The key presses of the run, from the rest of the input.
    void keys(ByteReader& in) {
        game->pf.harness->events = qx::test::randomPlayEvents([&in] { return in.more() ? in.byte() : -1; }, 1, frames);
    }
    ~Session() { qx::finishHarness(game->pf); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// Runs `play` until it returns or the run ends: the frame limit's clean exit, or Escape on an
// error screen.
template <class Play>
void playing(Play&& play) {
    try {
        play();
    } catch (const qx::ExitRequest&) {
    } catch (const qx::ErrorExit&) {
    }
}

}  // namespace qxfuzz
