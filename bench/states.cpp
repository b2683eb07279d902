// Save states of the demo game on its busiest map (Mossbrook, with its townsfolk about), headless
// and in this process. Goals: taking a state and putting it back each under 2 ms, so that rewind
// never stutters at 12.8 frames a second; rewind's memory for 5 minutes of play (3,840 frames,
// the party walking round the town) under 64 MB.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/snapshot.h"
#include "platform/harness.h"
#include "platform/options.h"
#include "shell/startup.h"
#include "shell/title.h"

namespace {

constexpr int kFiveMinutes = 3840;  // frames of 78 ms

// The party walks a loop round the square, and on, all through the frames.
std::string walkRoundTheTown() {
    std::string s;
    for (int f = 10; f < kFiveMinutes + 200; f += 80)
        s += std::to_string(f) + " hold RIGHT 18\n" + std::to_string(f + 20) + " hold UP 18\n" + std::to_string(f + 40) +
             " hold LEFT 18\n" + std::to_string(f + 60) + " hold DOWN 18\n";
    return s;
}

struct Demo {
    std::unique_ptr<qx::Backend> backend = qx::makeHeadlessBackend();
    std::unique_ptr<qx::Game> game = std::make_unique<qx::Game>();
    std::string inputFile = std::filesystem::temp_directory_path().string() + "/quendrix-bench-states.txt";
    bool ok = false;

    explicit Demo(benchmark::State& state, const std::string& input = "") {
        const std::string path = QX_BINARY_DIR "/demo.rpg";
        if (!std::filesystem::exists(path)) {
            state.SkipWithError(("no game file at " + path).c_str());
            return;
        }
        qx::Game& g = *game;
        g.pf.backend = backend.get();
        qx::RunOptions options;
        options.headless = true;
        if (!input.empty()) {
            FILE* f = std::fopen(inputFile.c_str(), "w");
            if (f == nullptr) return;
            std::fputs(input.c_str(), f);
            std::fclose(f);
            options.inputFile = inputFile;
        }
        std::string error;
        if (!qx::setUpHarness(g.pf, options, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        qx::StartOptions opts;
        opts.commandLine = path;
        opts.seedGiven = true;
        qx::seedRandom(g.rng, 1);
        qx::startUp(g, opts, true);
        qx::prepareNewGame(g);
        qx::enterFirstMap(g);
        // The townsfolk about, the map's name gone.
        for (int i = 0; i < 60; ++i) qx::mapFrame(g);
        ok = true;
    }
    ~Demo() {
        if (ok) qx::finishCleanExit(*game);
        qx::finishHarness(game->pf);
        std::filesystem::remove(inputFile);
    }
};

void BM_TakeState(benchmark::State& state) {
    Demo demo(state);
    if (!demo.ok) return;
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        qx::takeSnapshot(*demo.game, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["state_kB"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(BM_TakeState)->Unit(benchmark::kMillisecond);

void BM_RestoreState(benchmark::State& state) {
    Demo demo(state);
    if (!demo.ok) return;
    std::vector<std::uint8_t> bytes;
    qx::takeSnapshot(*demo.game, bytes);
    std::string error;
    for (auto _ : state) {
        if (!qx::restoreSnapshot(*demo.game, bytes, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_RestoreState)->Unit(benchmark::kMillisecond);

// Five minutes of play kept for rewind with no budget to stop it: the memory it takes, and the
// time a frame spends keeping its state.
void BM_RewindFiveMinutes(benchmark::State& state) {
    Demo demo(state, walkRoundTheTown());
    if (!demo.ok) return;
    qx::Game& g = *demo.game;
    qx::RewindHistory& h = g.pf.states.rewind;
    h.budget = std::numeric_limits<std::size_t>::max();
    std::vector<std::uint8_t> bytes;
    int frames = 0;
    for (auto _ : state) {
        qx::forgetStates(h);
        for (frames = 0; frames < kFiveMinutes && qx::mapFrame(g); ++frames) {
            qx::takeSnapshot(g, bytes);
            qx::rememberState(h, bytes, 1);
        }
    }
    const qx::RewindMemory m = qx::rewindMemory(g.pf);
    state.counters["frames"] = frames;
    state.counters["wiped"] = g.partyWiped;
    state.counters["x"] = g.map.trail[0].x / 20;
    state.counters["y"] = g.map.trail[0].y / 20;
    state.counters["box"] = g.textBoxShowing;
    state.counters["MB"] = static_cast<double>(m.used) / (1024.0 * 1024.0);
    state.counters["kB_per_frame"] = static_cast<double>(m.used) / 1024.0 / std::max(frames, 1);
}
BENCHMARK(BM_RewindFiveMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
