// The script interpreter: a script that loops over arithmetic and variable functions without
// waiting, in nodes per second, against a plain C++ loop doing the same arithmetic; and map frames
// of a game whose script runs such a slice every frame, against frames without scripts (goal: at
// most twice as long).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/calls.h"
#include "core/game.h"
#include "lumps/game_file.h"
#include "script/compiler.h"
#include "script/memory.h"
#include "shell/startup.h"
#include "shell/title.h"

namespace {

namespace fs = std::filesystem;

// This number goes into the script's loops through compiled() and is also the bound in
// BM_PlainLoop, so both sides do the same work. It must stay below the largest qx::Word, or the
// plain loop's counter could never pass it.
constexpr int kIterations = 20000;
// Per pass of the body: set(a, add(a, mul(i, 3))) 9 nodes, set(b, xor(b, a)) 7, dec(a, mod(b, 7)) 7.
constexpr int kBodyNodes = 9 + 7 + 7 + 1;
// Script 1 runs to its end without a wait, so it can be timed whole. Script 2 never ends but
// pauses a frame after each inner loop, which gives one slice per map frame. Each %N% is a marker
// for compiled() to fill in. A change to the body must be carried over by hand to kBodyNodes and
// BM_PlainLoop.
const char* const kLoop = R"(
    script 1 loop() {
        local i, a, b
        for i = 1 to %N% { a = a + i * 3; b = b xor a; a -= b % 7 }
    }
    script 2 perFrame() {
        local i, a, b
        while 1 {
            for i = 1 to %N% { a = a + i * 3; b = b xor a; a -= b % 7 }
            pauseFrames(1)
        }
    }
)";

// The path stays empty when mkdtemp fails, and the destructor then removes nothing. The benchmarks
// declare it before the game, so the directory goes only after the game is destroyed.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string t = (fs::temp_directory_path() / "qx-bench-XXXXXX").string();
        if (mkdtemp(t.data()) != nullptr) path = t;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

std::map<int, qx::authoring::Bytes> compiled(int n) {
    std::string source = kLoop;
    // Each search starts again from the front and ends because the digits put in never contain the
    // marker. With n = 4 both loops read "for i = 1 to 4".
    for (std::size_t at; (at = source.find("%N%")) != std::string::npos;) source.replace(at, 3, std::to_string(n));
    std::map<int, qx::authoring::Bytes> scripts;
    std::vector<std::string> errors;
    qx::authoring::compileScripts({{"bench.qs", source}}, {}, scripts, errors);
    return scripts;
}

void BM_InterpreterLoop(benchmark::State& state) {
    ScratchDir dir;
    const auto scripts = compiled(kIterations);
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // script 1 is started.
    std::ofstream(dir.path + "/1.vkx", std::ios::binary)
        .write(reinterpret_cast<const char*>(scripts.at(1).data()), static_cast<std::streamsize>(scripts.at(1).size()));
    auto backend = qx::makeHeadlessBackend();
    auto game = std::make_unique<qx::Game>();
    qx::Game& g = *game;
    g.pf.backend = backend.get();
    g.paths.workDir = dir.path;
    qx::openSpillStack(g.script.stack, dir.path + "/stack.tmp");
    std::int64_t nodes = 0;
    for (auto _ : state) {
        qx::startScript(g, 1, 0, true, "bench");
        qx::runScripts(g);
        // 20000 passes of 24 nodes make 480000 per iteration. The number is worked out, not
        // measured, so it holds only if the script runs to its end here.
        nodes += static_cast<std::int64_t>(kIterations) * kBodyNodes;
    }
    state.counters["nodes_per_second"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    qx::closeSpillStack(g.script.stack);
}
BENCHMARK(BM_InterpreterLoop)->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state) {
    std::int64_t nodes = 0;
    for (auto _ : state) {
        qx::Word a = 0, b = 0;
        // By hand: i = 1 gives a = 3, b = 3, then a = 0; i = 2 gives a = 6, b = 3 xor 6 = 5, then
        // a = 1. The xor needs no wrapping, since two Words give a Word.
        for (qx::Word i = 1; i <= kIterations; ++i) {
            a = qx::wrapWord(a + i * 3);
            b = static_cast<qx::Word>(b ^ a);
            a = qx::wrapWord(a - b % 7);
        }
        // Without these two uses of the results the compiler could drop the whole loop.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        nodes += static_cast<std::int64_t>(kIterations) * kBodyNodes;
    }
    state.counters["nodes_per_second"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

// Map frames with a script that runs a slice of state.range(0) passes every frame (0: no script).
void BM_MapFrameWithScriptSlice(benchmark::State& state) {
    ScratchDir dir;
    qx::authoring::GameFile file("BENCH");
    const int slice = static_cast<int>(state.range(0));
    // With slice 0 the file gets neither scripts nor a new-game script from here, which makes it
    // the baseline for the other runs.
    if (slice > 0) {
        file.scripts = compiled(slice);
        file.general.newGameScript = 2;
    }
    qx::authoring::Errors errors;
    const std::string path = dir.path + "/bench.rpg";
    if (!file.write(path, errors)) {
        state.SkipWithError("the game could not be written");
        return;
    }
    auto backend = qx::makeHeadlessBackend();
    auto game = std::make_unique<qx::Game>();
    qx::Game& g = *game;
    g.pf.backend = backend.get();
    qx::StartOptions opts;
    opts.commandLine = path;
    opts.seedGiven = true;
    qx::startUp(g, opts, true);
    qx::prepareNewGame(g);
    // The script number is read back from the loaded general data, so this has to come after
    // start-up. Triggering it before the first map is entered lets the slices run from the first
    // frames on.
    qx::triggerScript(g, g.gen[qx::GeneralData::newGameScript], "newgame");
    qx::enterFirstMap(g);
    std::int64_t frames = 0;
    for (auto _ : state) {
        // With 1000 frames per iteration, the milliseconds reported read directly as microseconds
        // per frame.
        for (int i = 0; i < 1000; ++i) {
            if (!qx::mapFrame(g)) break;
            ++frames;
        }
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    qx::finishCleanExit(g);
}
BENCHMARK(BM_MapFrameWithScriptSlice)->Arg(0)->Arg(4)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
