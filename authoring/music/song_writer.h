// Writes the event stream of a song file: header, then events placed at whole timer ticks with the
// delay events between them. Shared by the notation compiler and the MIDI import.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qx {

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // the music timer, about 18.2 Hz
constexpr std::size_t kMaxSongBytes = 32770;               // what the player loads of a song file

using Instrument = std::array<std::uint8_t, 11>;

struct SongWriter {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(4, 0);  // the header is not read
    long now = 0;  // the tick at which the next event sounds

    // Delays (up to 128 ticks each) until `tick`; nothing when it is not later than now.
    void waitUntil(long tick);
    void label(int k);
    void jump(int k, int count);  // 0xFE always, 0xFF call, else repeat count
    void giveBack();              // the return event
    void instrument(int channel, const Instrument& in);
    void noteOn(int channel, int note);
    void noteOff(int channel);
};

}  // namespace qx
