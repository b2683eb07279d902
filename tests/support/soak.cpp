/*
 * Plays sessions one after another until the frame total is reached, each with a new backend and
 * Game. One random generator runs through the whole soak and supplies both the keys and each
 * session's game seed, so every session depends on the draws made before it. A session that ends
 * with a nonzero status is noted as a failure and the run goes on.
 */
#include "support/soak.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>

#include "core/game.h"
#include "platform/backend.h"
#include "platform/harness.h"
#include "platform/options.h"
#include "shell/startup.h"
#include "support/random_input.h"

namespace qx::test {

namespace {

// One session: a fresh player on the game until it leaves or `frames` frames are played. Returns
// the exit status; `played` is the number of frames it ran.
int playSession(const SoakOptions& o, std::mt19937_64& rng, std::int64_t frames, std::int64_t& played) {
    // Declared before the game so that it is destroyed after it.
    std::unique_ptr<Backend> backend = makeHeadlessBackend();
    auto game = std::make_unique<Game>();
    Game& g = *game;
    g.pf.backend = backend.get();
    RunOptions run;
    run.headless = true;
    run.frames = frames - 1;  // frames count from 0
    std::string error;
    if (!setUpHarness(g.pf, run, error)) return 2;
    // This source never gives -1, so the events fill the whole session. They are drawn before the
    // game's seed; swapping the two would change what a given seed plays.
    g.pf.harness->events = randomPlayEvents([&rng] { return static_cast<int>(rng() & 0xFF); }, 1, frames);
    seedRandom(g.rng, rng());
    StartOptions start;
    start.commandLine = o.gameFile;
    start.seedGiven = true;
    start.saveDir = o.scratchDir + "/saves";
    start.screenshotDir = o.scratchDir + "/shots";
    const int status = runPlayer(g, start);
    finishHarness(g.pf);
    played = g.pf.timer.frame;
    return status;
}

}  // namespace

SoakResult runSoak(const SoakOptions& o) {
    namespace fs = std::filesystem;
    SoakResult result;
    std::error_code ec;
    fs::create_directories(o.scratchDir + "/saves", ec);
    fs::create_directories(o.scratchDir + "/shots", ec);
    fs::create_directories(o.scratchDir + "/temp", ec);
    // This changes the environment of the whole process and stays set after the run.
    setenv("TEMP", (o.scratchDir + "/temp").c_str(), 1);
    std::mt19937_64 rng(o.seed);
    const auto start = std::chrono::steady_clock::now();
    while (result.frames < o.frames) {
        std::int64_t played = 0;
        // With 50000 frames in all and 20000 a session, full sessions run 20000, 20000 and 10000.
        const std::int64_t frames = std::min(o.sessionFrames, o.frames - result.frames);
        const int status = playSession(o, rng, frames, played);
        ++result.sessions;
        // A session that fails in set-up reports 0 frames; counting at least one makes sure the
        // loop ends.
        result.frames += std::max<std::int64_t>(played, 1);
        if (status != 0)
            result.failures.push_back("session " + std::to_string(result.sessions) + " ended with status " + std::to_string(status));
        // Screenshots stop at 99: make room for the next session's.
        fs::remove_all(o.scratchDir + "/shots", ec);
        fs::create_directories(o.scratchDir + "/shots", ec);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace qx::test
