// The script tools on code that grows: disassembling a chain of n one-argument nodes and a chain of
// n nodes that each use the next one twice (2^n leaves written out in full), and compiling a flat
// sum of n terms. Each should take time in proportion to n (the complexity line says so: O(N)).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "script/bytecode.h"
#include "script/compiler.h"

namespace {

using qx::authoring::Bytes;

Bytes rawScript(const std::vector<int>& words) {
    Bytes b = {10, 0, 0, 0, 0, 0, 1, 0, 's', 0};
    for (int w : words) {
        b.push_back(static_cast<std::uint8_t>(w & 0xFF));
        b.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
    }
    return b;
}

void disassemble(benchmark::State& state, const Bytes& file) {
    std::size_t out = 0;
    for (auto _ : state) {
        std::string text, error;
        if (!qx::authoring::disassembleScript(1, file, text, error)) state.SkipWithError(error.c_str());
        out = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["textPerCodeByte"] = static_cast<double>(out) / static_cast<double>(file.size());
    state.SetComplexityN(state.range(0));
}

void BM_DisassembleChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<int> w;
    for (int k = 0; k < n; ++k) w.insert(w.end(), {5, 6, 1, 4 * (k + 1)});
    w.insert(w.end(), {1, 1, 0});
    disassemble(state, rawScript(w));
}
BENCHMARK(BM_DisassembleChain)->RangeMultiplier(2)->Range(500, 8000)->Complexity(benchmark::oN);

void BM_DisassembleSharedChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<int> w;
    for (int k = 0; k < n; ++k) w.insert(w.end(), {5, 6, 2, 5 * (k + 1), 5 * (k + 1)});
    w.insert(w.end(), {1, 1, 0});
    disassemble(state, rawScript(w));
}
BENCHMARK(BM_DisassembleSharedChain)->RangeMultiplier(2)->Range(40, 5120)->Complexity(benchmark::oN);

void BM_CompileFlatSum(benchmark::State& state) {
    std::string source = "script 1 a() = 1";
    for (std::int64_t k = 0; k < state.range(0); ++k) source += " + 1";
    for (auto _ : state) {
        std::map<int, Bytes> out;
        std::vector<std::string> errors;
        benchmark::DoNotOptimize(qx::authoring::compileScripts({{"sum.qs", source}}, {}, out, errors));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CompileFlatSum)->RangeMultiplier(4)->Range(400, 102400)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace
