// Map frames of the demo game, headless and in this process: start-up, the first map, then
// 10,000 map frames (draw, swap, show, frame timer on the simulated clock). Goal: above 5,000
// frames per second on one core. QX_MAPFRAMES_GAME names another game file to run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "shell/startup.h"
#include "shell/title.h"

namespace {

constexpr int kFrames = 10000;

std::string gamePath() {
    if (const char* p = std::getenv("QX_MAPFRAMES_GAME"); p && *p) return p;
    return QX_BINARY_DIR "/demo.rpg";
}

void BM_MapFrames(benchmark::State& state) {
    const std::string path = gamePath();
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("no game file at " + path).c_str());
        return;
    }
    auto backend = qx::makeHeadlessBackend();
    auto game = std::make_unique<qx::Game>();
    qx::Game& g = *game;
    g.pf.backend = backend.get();
    qx::StartOptions opts;
    opts.commandLine = path;
    opts.seedGiven = true;
    qx::seedRandom(g.rng, 1);
    qx::startUp(g, opts, true);
    qx::prepareNewGame(g);
    qx::enterFirstMap(g);

    std::int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            if (!qx::mapFrame(g)) break;
            ++frames;
        }
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    qx::finishCleanExit(g);
}
BENCHMARK(BM_MapFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
