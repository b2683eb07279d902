// The window backend standing on the demo map for 10 s of wall time (run under a display, e.g.
// `xvfb-run build/quendrix-bench --benchmark_filter=Window`): the process's CPU time (every
// thread, from its own accounting) as a share of the wall time, and how late the waits wake up
// against their due times (mean and 99th percentile). Goals: CPU at most 5 % of the wall time,
// waits on average within 1 ms of their due time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/harness.h"
#include "platform/options.h"
#include "shell/startup.h"
#include "shell/title.h"

namespace {

using namespace qx;

// The window backend, with the lateness of every wait noted.
class PacedBackend final : public Backend {
public:
    explicit PacedBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}
    // Microseconds past the due time, negative for a wait that ended early. Entries are in order
    // of time until the benchmark sorts them.
    std::vector<double> lateMicros;
    // Off during start-up and the fade-in, so that only the measured stretch enters the figures.
    bool noting = false;

    int presents = 0, unchangedPresents = 0;
    void present(const std::uint8_t* pixels, const std::uint8_t* palette) override {
        if (noting) {
            ++presents;
            // The comparison must come before the copies below, or every frame would look
            // unchanged. A frame counts as unchanged only if both pixels and palette match the one
            // before.
            if (std::equal(pixels, pixels + 64000, last_.begin()) && std::equal(palette, palette + 768, lastPalette_.begin()))
                ++unchangedPresents;
        }
        // Copied even when nothing is being noted, so the first noted frame is compared with the
        // one really shown before it and not with zeros.
        std::copy(pixels, pixels + 64000, last_.begin());
        std::copy(palette, palette + 768, lastPalette_.begin());
        inner_->present(pixels, palette);
    }
    std::uint64_t nowMicros() override { return inner_->nowMicros(); }
    void sleepUntilMicros(std::uint64_t t) override {
        inner_->sleepUntilMicros(t);
        const std::uint64_t now = inner_->nowMicros();
        // Both times are unsigned, so the smaller is taken from the larger and the sign put on
        // afterwards. Due at 5000, waking at 5300 gives 300 and waking at 4990 gives -10.
        if (noting) lateMicros.push_back(now >= t ? static_cast<double>(now - t) : -static_cast<double>(t - now));
    }
    double secondsSinceMidnight() override { return inner_->secondsSinceMidnight(); }
    // This and the other plain forwards let the game see the inner backend's own answers, so the
    // wrapper changes nothing but the bookkeeping.
    bool simulated() const override { return inner_->simulated(); }
    void pollEvents(std::vector<InputEvent>& out) override { inner_->pollEvents(out); }
    bool readJoystick(int j, JoystickReading& out) override { return inner_->readJoystick(j, out); }
    bool closeRequested() override { return inner_->closeRequested(); }
    void setAudioSource(AudioSource* source) override { inner_->setAudioSource(source); }
    bool setAudioOut(const std::string& wavPath, std::string& error) override { return inner_->setAudioOut(wavPath, error); }
    int audioSampleRate() const override { return inner_->audioSampleRate(); }
    std::string audioOutError() override { return inner_->audioOutError(); }

private:
    std::unique_ptr<Backend> inner_;
    std::array<std::uint8_t, 64000> last_{};
    std::array<std::uint8_t, 768> lastPalette_{};
};

// The clock adds up the time of all threads, so over a stretch it can exceed the wall time. Only
// the difference of two readings is used.
double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_WindowStandingOnTheMap(benchmark::State& state) {
    const std::string game = QX_BINARY_DIR "/demo.rpg";
    std::string error;
    DisplayOptions display;
    auto sdl = makeSdlBackend(display, error);
    if (!sdl) {
        state.SkipWithError(("no display (run under xvfb-run): " + error).c_str());
        return;
    }
    if (!std::filesystem::exists(game)) {
        state.SkipWithError("no demo game");
        return;
    }
    // Declared before the game, which keeps a plain pointer to it, so that it is destroyed after
    // the game.
    PacedBackend backend(std::move(sdl));
    auto g = std::make_unique<Game>();
    g->pf.backend = &backend;
    if (!setUpHarness(g->pf, RunOptions{}, error)) std::abort();
    StartOptions opts;
    opts.commandLine = game;
    startUp(*g, opts, true);
    prepareNewGame(*g);
    enterFirstMap(*g);
    // The fade-in of the first frames is no part of standing on the map.
    for (int i = 0; i < 30; ++i) mapFrame(*g);

    const double seconds = 10;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        backend.noting = true;
        const double cpu0 = processCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        // The clock is checked only between frames, so the run goes slightly past 10 s, or stops
        // early when mapFrame returns false. That is why the wall time is measured again below.
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < seconds && mapFrame(*g)) {
        }
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Assigned, not added up: this relies on the benchmark being registered with a single
        // iteration.
        cpu = processCpuSeconds() - cpu0;
        backend.noting = false;
    }
    std::vector<double>& late = backend.lateMicros;
    // The percentile and the maximum below are read by position and need ascending order.
    std::sort(late.begin(), late.end());
    double mean = 0;
    for (double v : late) mean += v;
    // Without any waits the divisor is 1 and the mean stays 0. Early wake-ups are negative and
    // pull the mean down.
    mean /= late.empty() ? 1.0 : static_cast<double>(late.size());
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["presents"] = backend.presents;
    state.counters["unchanged_presents"] = backend.unchangedPresents;
    state.counters["waits"] = static_cast<double>(late.size());
    state.counters["late_mean_us"] = mean;
    // The index is always below the size: 600 waits give 594, a single one gives 0.
    state.counters["late_p99_us"] = late.empty() ? 0.0 : late[late.size() * 99 / 100];
    state.counters["late_max_us"] = late.empty() ? 0.0 : late.back();
    state.counters["late_over_1ms"] = static_cast<double>(std::count_if(late.begin(), late.end(), [](double v) { return v > 1000; }));
    // Whatever the exit throws is dropped here, so that finishHarness still runs and the counters
    // are still reported.
    try {
        finishCleanExit(*g);
    } catch (...) {
    }
    finishHarness(g->pf);
}
BENCHMARK(BM_WindowStandingOnTheMap)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
