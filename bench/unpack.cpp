// Unpacking a 50 MB game file (four large lumps and 2000 small ones) against copying the same
// bytes with a plain read/write loop, into one file and into one file per lump. Unpacking should
// reach at least 0.8 of the copy's bytes per second. And a game file of one 50 MB lump: unpacking
// it should take at most 1.25 times a plain copy of the game file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
// The odd 12345 bytes keep the size off a multiple of the copy buffers, so a large lump ends in a
// partly filled block. The four large lumps hold 41992420 bytes and the small ones 10000000.
constexpr std::uint32_t kLargeBytes = 10 * 1024 * 1024 + 12345;
constexpr int kSmallLumps = 2000;
constexpr std::uint32_t kSmallBytes = 5000;
constexpr std::uint32_t kOneLumpBytes = 50 * 1024 * 1024 + 12345;

// The offset is that of the lump's first data byte, past its name and size, so a reader can seek
// there without parsing the file.
struct LumpPlace {
    std::string name;
    std::uint64_t offset;
    std::uint32_t size;
};

// Owns a temporary directory with the generated game file and, while benchmarks run, their latest
// output. The file's full size, lump heads included, is the byte count behind every rate reported
// here.
struct GameFileFixture {
    std::string root;
    std::string game;
    std::int64_t bytes = 0;
    std::vector<LumpPlace> lumps;

    GameFileFixture(int largeLumps, std::uint32_t largeBytes, int smallLumps, std::uint32_t smallBytes) {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qx-bench-unpack-XXXXXX";
        // mkdtemp overwrites the X's in place, so it needs a writable copy that ends in a zero
        // byte.
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) std::abort();
        root = buf.data();
        game = root + "/BENCH.RPG";
        std::ofstream out(game, std::ios::binary);
        std::vector<char> data(std::max(largeBytes, smallBytes));
        // The second term shifts the pattern by one every 977 bytes; i * 31 alone would repeat
        // every 256 bytes. Byte 977 is 80 instead of 79.
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 + i / 977);
        // Appends one lump: the name with its zero byte, the size, the data. The size is stored
        // high word first, each word low byte first: 5000 (0x1388) becomes 00 00 88 13.
        auto entry = [&](const std::string& name, std::uint32_t size) {
            out.write(name.c_str(), static_cast<std::streamsize>(name.size() + 1));
            const char head[4] = {static_cast<char>(size >> 16), static_cast<char>(size >> 24), static_cast<char>(size),
                                  static_cast<char>(size >> 8)};
            out.write(head, 4);
            // The position must be taken between head and data. For the first lump, "BENCH.PT0",
            // it is 9 + 1 + 4 = 14.
            lumps.push_back({name, static_cast<std::uint64_t>(out.tellp()), size});
            out.write(data.data(), size);
        };
        for (int i = 0; i < largeLumps; ++i) entry("BENCH.PT" + std::to_string(i), largeBytes);
        for (int i = 0; i < smallLumps; ++i) entry(std::to_string(i) + ".VKX", smallBytes);
        // Closing flushes the stream; before that the size on disk could fall short.
        out.close();
        bytes = static_cast<std::int64_t>(fs::file_size(game));
    }
    ~GameFileFixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Deletes the previous pass's output, so that each pass creates its files anew instead of
    // overwriting old ones. The callers pause the timer around it.
    std::string freshOutput() const {
        std::string dir = root + "/out";
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directory(dir);
        return dir;
    }
};

// Built at the first call and shared by the benchmarks that use it, so the large file is written
// once per process. The callers ask for it before their timed loop starts.
GameFileFixture& fixture() {
    static GameFileFixture f(kLargeLumps, kLargeBytes, kSmallLumps, kSmallBytes);
    return f;
}

GameFileFixture& oneLumpFixture() {
    static GameFileFixture f(1, kOneLumpBytes, 0, 0);
    return f;
}

void unpackInto(benchmark::State& state, GameFileFixture& f) {
    std::vector<std::uint8_t> buffer(65536);
    for (auto _ : state) {
        state.PauseTiming();
        std::string out = f.freshOutput();
        state.ResumeTiming();
        qx::extractAllLumps(f.game, out + "/", buffer);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

void UnpackGameFile(benchmark::State& state) { unpackInto(state, fixture()); }
// Real time is used because waiting for the disk does not show up in CPU time, and the byte rates
// would come out too high.
BENCHMARK(UnpackGameFile)->Unit(benchmark::kMillisecond)->UseRealTime();
void UnpackOneLargeLump(benchmark::State& state) { unpackInto(state, oneLumpFixture()); }
BENCHMARK(UnpackOneLargeLump)->Unit(benchmark::kMillisecond)->UseRealTime();

void copyGameFile(benchmark::State& state, GameFileFixture& f) {
    std::vector<char> buffer(32768);
    for (auto _ : state) {
        state.PauseTiming();
        std::string out = f.freshOutput();
        state.ResumeTiming();
        int in = ::open(f.game.c_str(), O_RDONLY);
        int dst = ::open((out + "/COPY").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (;;) {
            // End of file (0), a read error (-1) and a short write all end the copy.
            ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got <= 0 || ::write(dst, buffer.data(), static_cast<std::size_t>(got)) != got) break;
        }
        ::close(dst);
        ::close(in);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

void CopyGameFile(benchmark::State& state) { copyGameFile(state, fixture()); }
BENCHMARK(CopyGameFile)->Unit(benchmark::kMillisecond)->UseRealTime();
void CopyOneLargeLumpGameFile(benchmark::State& state) { copyGameFile(state, oneLumpFixture()); }
BENCHMARK(CopyOneLargeLumpGameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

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
                // The read is capped at what is left, so it never runs into the next lump's head.
                // A large lump takes 320 full blocks of 32768 and a last one of 12345.
                ssize_t got = ::read(in, buffer.data(), left < buffer.size() ? left : buffer.size());
                // This leaves only the current lump; the loop goes on with the next.
                if (got <= 0 || ::write(dst, buffer.data(), static_cast<std::size_t>(got)) != got) break;
                left -= static_cast<std::uint32_t>(got);
            }
            ::close(dst);
        }
        ::close(in);
    }
    // The lump heads are counted though this loop skips them. They come to about 25 KB of 52 MB,
    // and the same total keeps the rates comparable with the other benchmarks.
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(CopyIntoLumpFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
