// Building the demo game from its project (text maps), and from the project the unbuilder makes of it
// (every map a Tiled map, the tileset compared by its picture): each should take under 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build/project.h"
#include "unbuild/unbuild.h"

namespace {

namespace fs = std::filesystem;

void buildOnce(benchmark::State& state, const std::string& project) {
    const std::string out = (fs::temp_directory_path() / ("qx-bench-build-" + std::to_string(::getpid()) + ".rpg")).string();
    for (auto _ : state) {
        std::vector<std::string> messages;
        if (!qx::build::buildProject(project, out, messages)) {
            state.SkipWithError(messages.empty() ? "the build failed" : messages[0].c_str());
            break;
        }
    }
    fs::remove(out);
}

void BM_BuildDemo(benchmark::State& state) { buildOnce(state, QX_SOURCE_DIR "/games/demo"); }
BENCHMARK(BM_BuildDemo)->Unit(benchmark::kMillisecond);

void BM_BuildUnbuiltDemo(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("qx-bench-unbuilt-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    qx::unbuild::Report report;
    std::string error;
    if (!qx::unbuild::unbuildGame(QX_BINARY_DIR "/demo.rpg", dir.string(), report, error)) {
        state.SkipWithError("no demo game to unbuild");
        return;
    }
    buildOnce(state, dir.string());
    fs::remove_all(dir);
}
BENCHMARK(BM_BuildUnbuiltDemo)->Unit(benchmark::kMillisecond);

}  // namespace
