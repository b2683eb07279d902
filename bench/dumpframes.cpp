// Headless demo runs with --dump-frames into a new directory (on tmpfs where /dev/shm exists, or
// QX_DUMP_DIR), 2,000 and 20,000 frames, in this process; against writing the same number of
// bitmap-sized files with a plain open/write/close loop. Goals: the long run's cost per frame at
// most 1.1 times the short one's (the cost of a frame does not grow as the directory fills), and
// at most 2 times the plain loop's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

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

namespace {

namespace fs = std::filesystem;

std::string scratchBase() {
    if (const char* p = std::getenv("QX_DUMP_DIR"); p && *p) return p;
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

// A fresh private directory, removed (with the dumped frames) when done.
struct DumpDir {
    std::string path;
    DumpDir() {
        std::string templ = scratchBase() + "/qx-bench-dump-XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) std::abort();
        path = buf.data();
    }
    ~DumpDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

constexpr std::size_t kBitmapBytes = 192054;

double microsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DumpFrames(benchmark::State& state) {
    const std::string game = QX_BINARY_DIR "/demo.rpg";
    if (!fs::exists(game)) {
        state.SkipWithError("no demo game");
        return;
    }
    const std::int64_t frames = state.range(0);
    DumpDir dir;
    auto backend = qx::makeHeadlessBackend();
    auto g = std::make_unique<qx::Game>();
    g->pf.backend = backend.get();
    qx::RunOptions options;
    options.headless = true;
    options.frames = frames - 1;  // frames 0 .. N - 1
    options.dumpFramesDir = dir.path + "/frames";
    std::string error;
    if (!qx::setUpHarness(g->pf, options, error)) std::abort();
    qx::seedRandom(g->rng, 1);
    qx::StartOptions start;
    start.commandLine = game;
    start.seedGiven = true;
    double micros = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        qx::runPlayer(*g, start);
        micros = microsSince(t0);
    }
    qx::finishHarness(g->pf);
    state.counters["us_per_frame"] = micros / static_cast<double>(frames);
}
BENCHMARK(BM_DumpFrames)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same count of files of a bitmap's size, each created, written in one write and closed.
void BM_PlainFrameWrites(benchmark::State& state) {
    const std::int64_t frames = state.range(0);
    std::vector<char> bytes(kBitmapBytes, 'x');
    DumpDir dir;
    double micros = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        char name[64];
        for (std::int64_t k = 0; k < frames; ++k) {
            std::snprintf(name, sizeof name, "/frame-%06lld.bmp", static_cast<long long>(k));
            int fd = ::open((dir.path + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
            ::close(fd);
        }
        micros = microsSince(t0);
    }
    state.counters["us_per_frame"] = micros / static_cast<double>(frames);
}
BENCHMARK(BM_PlainFrameWrites)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
