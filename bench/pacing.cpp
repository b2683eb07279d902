// Fast-forward against the wall clock: frames of the usual shape (start the timer, snapshot, the
// page shown, wait) in a window run (SDL's display-less driver, the real clock), at the normal
// pace, held fast and with the turbo on. Goal: frames_per_second is 12.8, 3 times that (38.4) and
// 10 times that (128), within a few per cent; the game clock moves by a whole frame each time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/harness.h"
#include "platform/options.h"
#include "platform/platform.h"

namespace {

using namespace qx;

void BM_PacedFrames(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    DisplayOptions display;
    display.audio = false;
    std::unique_ptr<Backend> backend = makeSdlBackend(display, error);
    if (!backend) {
        state.SkipWithError(("no window backend: " + error).c_str());
        return;
    }
    Platform pf;
    pf.backend = backend.get();
    if (!setUpHarness(pf, RunOptions{}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    enterPlanarVideo(pf);
    pf.pacing.fastHeld = state.range(0) == kFastSpeed;
    pf.pacing.turbo = state.range(0) == kTurboSpeed;
    Word flag[1] = {0};
    const std::uint64_t clock = pf.timer.clock;
    for (auto _ : state) {
        startFrameTimer(pf, flag, kFrameUnits);
        takeKeySnapshot(pf);
        showPage(pf, 0);
        awaitFrameTimer(pf);
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["game_ms_per_frame"] =
        static_cast<double>(pf.timer.clock - clock) / 1000.0 / static_cast<double>(state.iterations());
    finishHarness(pf);
}
BENCHMARK(BM_PacedFrames)->Arg(1)->Arg(kFastSpeed)->Arg(kTurboSpeed)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
