// Unpacking a 50 MB game file (four large lumps and 2000 small ones) against copying the same
// bytes with a plain read/write loop, into one file and into one file per lump. Unpacking should
// reach at least 0.8 of the copy's bytes per second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/unlump.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLargeLumps = 4;
constexpr std::uint32_t kLargeBytes = 10 * 1024 * 1024 + 12345;
constexpr int kSmallLumps = 2000;
constexpr std::uint32_t kSmallBytes = 5000;

struct LumpPlace {
    std::string name;
    std::uint64_t offset;
    std::uint32_t size;
};

struct GameFileFixture {
    std::string root;
    std::string game;
    std::int64_t bytes = 0;
    std::vector<LumpPlace> lumps;

    GameFileFixture() {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qx-bench-unpack-XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) std::abort();
        root = buf.data();
        game = root + "/BENCH.RPG";
        std::ofstream out(game, std::ios::binary);
        std::vector<char> data(kLargeBytes);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 + i / 977);
        auto entry = [&](const std::string& name, std::uint32_t size) {
            out.write(name.c_str(), static_cast<std::streamsize>(name.size() + 1));
            const char head[4] = {static_cast<char>(size >> 16), static_cast<char>(size >> 24), static_cast<char>(size),
                                  static_cast<char>(size >> 8)};
            out.write(head, 4);
            lumps.push_back({name, static_cast<std::uint64_t>(out.tellp()), size});
            out.write(data.data(), size);
        };
        for (int i = 0; i < kLargeLumps; ++i) entry("BENCH.PT" + std::to_string(i), kLargeBytes);
        for (int i = 0; i < kSmallLumps; ++i) entry(std::to_string(i) + ".VKX", kSmallBytes);
        out.close();
        bytes = static_cast<std::int64_t>(fs::file_size(game));
    }
    ~GameFileFixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string freshOutput() const {
        std::string dir = root + "/out";
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directory(dir);
        return dir;
    }
};

GameFileFixture& fixture() {
    static GameFileFixture f;
    return f;
}

void UnpackGameFile(benchmark::State& state) {
    GameFileFixture& f = fixture();
    std::vector<std::uint8_t> buffer(65536);
    for (auto _ : state) {
        state.PauseTiming();
        std::string out = f.freshOutput();
        state.ResumeTiming();
        qx::extractAllLumps(f.game, out + "/", buffer);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(UnpackGameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void CopyGameFile(benchmark::State& state) {
    GameFileFixture& f = fixture();
    std::vector<char> buffer(32768);
    for (auto _ : state) {
        state.PauseTiming();
        std::string out = f.freshOutput();
        state.ResumeTiming();
        int in = ::open(f.game.c_str(), O_RDONLY);
        int dst = ::open((out + "/COPY").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (;;) {
            ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got <= 0 || ::write(dst, buffer.data(), static_cast<std::size_t>(got)) != got) break;
        }
        ::close(dst);
        ::close(in);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(CopyGameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same plain loop writing every lump into a file of its own, its place known beforehand: what
// the file system itself costs for creating the 2004 files.
void CopyIntoLumpFiles(benchmark::State& state) {
    GameFileFixture& f = fixture();
    std::vector<char> buffer(32768);
    for (auto _ : state) {
        state.PauseTiming();
        std::string out = f.freshOutput();
        state.ResumeTiming();
        int in = ::open(f.game.c_str(), O_RDONLY);
        for (const LumpPlace& lump : f.lumps) {
            int dst = ::open((out + "/" + lump.name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::lseek(in, static_cast<off_t>(lump.offset), SEEK_SET);
            std::uint32_t left = lump.size;
            while (left > 0) {
                ssize_t got = ::read(in, buffer.data(), left < buffer.size() ? left : buffer.size());
                if (got <= 0 || ::write(dst, buffer.data(), static_cast<std::size_t>(got)) != got) break;
                left -= static_cast<std::uint32_t>(got);
            }
            ::close(dst);
        }
        ::close(in);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(CopyIntoLumpFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
