// Rendering music: one minute of a song that keeps all nine channels busy, against one minute of
// real time. The counter "x_realtime" is how many seconds of music are made per second (goal: 100).
#include <benchmark/benchmark.h>

#include <vector>

#include "music/patches.h"
#include "platform/music_player.h"

namespace {

std::vector<std::uint8_t> nineChannelSong() {
    const char* voices[9] = {"piano", "strings", "brass", "bass", "flute", "organ", "lead", "pad", "bell"};
    std::vector<std::uint8_t> s = {0, 0, 0, 0};
    for (int c = 0; c < 9; ++c) {
        s.push_back(static_cast<std::uint8_t>(0x30 + c));
        const qx::Instrument& in = *qx::findPatch(voices[c]);
        s.insert(s.end(), in.begin(), in.end());
    }
    s.push_back(0x50);
    for (int step = 0; step < 16; ++step) {
        for (int c = 0; c < 9; ++c) {
            s.push_back(static_cast<std::uint8_t>(0x20 + c));
            s.push_back(static_cast<std::uint8_t>(0x10 + c));
            s.push_back(static_cast<std::uint8_t>(36 + c * 5 + (step * 7) % 12));
        }
        s.push_back(0x84);  // five ticks a step
    }
    s.push_back(0x60);
    s.push_back(0xFE);
    return s;
}

void BM_MusicRenderOneMinute(benchmark::State& state) {
    const std::string chip = qx::oplChipNames()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(chip);
    constexpr int kRate = 44100;
    constexpr int kBlock = 1024;  // what a sound device asks for at a time
    std::vector<std::uint8_t> song = nineChannelSong();
    std::vector<std::int16_t> buf(2 * kBlock);
    qx::MusicPlayer player(chip);
    qx::setSongVolume(player.song, 15);
    qx::startSong(player.song, player.opl, song.data(), song.size());
    for (auto _ : state) {
        for (int done = 0; done < 60 * kRate; done += kBlock) player.render(buf.data(), kBlock, kRate);
        benchmark::DoNotOptimize(buf.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(60.0 * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MusicRenderOneMinute)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
