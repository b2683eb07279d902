/*
 * Appends song events to one byte vector, each a high nibble for the event plus a channel or label
 * number, then its operands. Callers run waitUntil before an event to place it, as nothing else
 * here moves now.
 */
#include "music/song_writer.h"

namespace qx {

void SongWriter::waitUntil(long tick) {
    while (tick > now) {
        long d = tick - now;
        // 300 ticks become 0xFF, 0xFF, 0xAB: 128 + 128 + 44.
        if (d > 128) d = 128;
        bytes.push_back(static_cast<std::uint8_t>(0x80 + d - 1));
        now += d;
    }
}

// k must stay in 0..15; 16 would give 0x60, a jump.
void SongWriter::label(int k) { bytes.push_back(static_cast<std::uint8_t>(0x50 + k)); }

void SongWriter::jump(int k, int count) {
    bytes.push_back(static_cast<std::uint8_t>(0x60 + k));
    bytes.push_back(static_cast<std::uint8_t>(count));
}

void SongWriter::giveBack() { bytes.push_back(0x70); }

void SongWriter::instrument(int channel, const Instrument& in) {
    bytes.push_back(static_cast<std::uint8_t>(0x30 + channel));
    bytes.insert(bytes.end(), in.begin(), in.end());
}

void SongWriter::noteOn(int channel, int note) {
    bytes.push_back(static_cast<std::uint8_t>(0x10 + channel));
    bytes.push_back(static_cast<std::uint8_t>(note & 0x7F));
}

void SongWriter::noteOff(int channel) { bytes.push_back(static_cast<std::uint8_t>(0x20 + channel)); }

}  // namespace qx
