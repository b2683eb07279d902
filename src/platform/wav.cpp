// A small writer of 16-bit stereo PCM WAV files.
#include "platform/wav.h"
#include "platform/native_files.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

namespace qx {

namespace {

constexpr int kChannels = 2;
// One stereo frame is two 16-bit samples, so 4 bytes; all sizes below are counted in whole frames.
constexpr int kBytesPerFrame = kChannels * 2;
// The RIFF sizes are 32-bit: past this many data bytes the file stops growing.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

// Stores the low byte first whatever the host's byte order, as WAV requires: 44100 (0xAC44)
// becomes 44 AC 00 00.
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Used twice per file: with 0 frames on opening and with the real count on closing. The narrowing
// to 32 bits loses nothing because writeWav stops at kMaxDataBytes.
std::array<std::uint8_t, 44> makeHeader(int sampleRate, std::uint64_t frames) {
    std::array<std::uint8_t, 44> h{};
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * kBytesPerFrame);
    std::memcpy(h.data(), "RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, so 1000 frames give 36 +
    // 4000 = 4036.
    put32(h.data() + 4, 36 + dataBytes);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    put32(h.data() + 16, 16);  // size of the format chunk
    put16(h.data() + 20, 1);   // PCM
    put16(h.data() + 22, kChannels);
    put32(h.data() + 24, static_cast<std::uint32_t>(sampleRate));
    put32(h.data() + 28, static_cast<std::uint32_t>(sampleRate * kBytesPerFrame));
    put16(h.data() + 32, kBytesPerFrame);
    put16(h.data() + 34, 16);  // bits per sample
    std::memcpy(h.data() + 36, "data", 4);
    put32(h.data() + 40, dataBytes);
    return h;
}

// Only the first failure is kept. Callers zero errno beforehand, so a short write that sets none
// is reported as EIO, not as an older error.
void noteFailure(WavWriter& w) {
    if (w.error.empty()) w.error = w.path + ": " + std::strerror(errno != 0 ? errno : EIO);
}

}  // namespace

bool openWav(WavWriter& w, const std::string& path, int sampleRate, std::string& error) {
    closeWav(w);
    w.file = openFile(path, "wb");
    if (w.file == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    w.frames = 0;
    w.sampleRate = sampleRate;
    w.path = path;
    w.error.clear();
    auto h = makeHeader(sampleRate, 0);
    errno = 0;
    // A failure here still returns true: writeWav then writes nothing and closeWav reports it.
    if (std::fwrite(h.data(), 1, h.size(), w.file) != h.size()) noteFailure(w);
    return true;
}

void writeWav(WavWriter& w, const std::int16_t* samples, int frames) {
    if (w.file == nullptr || frames <= 0) return;
    // Whole frames that still fit, at most 1073741814 in a file; frames past that are dropped
    // without an error.
    std::uint64_t room = (kMaxDataBytes - w.frames * kBytesPerFrame) / kBytesPerFrame;
    std::uint64_t n = static_cast<std::uint64_t>(frames) < room ? static_cast<std::uint64_t>(frames) : room;
    if (n == 0 || !w.error.empty()) return;
    errno = 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (std::fwrite(samples, kBytesPerFrame, n, w.file) != n) noteFailure(w);
    } else {
        std::array<std::uint8_t, 512> buf{};
        std::size_t used = 0;
        for (std::uint64_t i = 0; i < n * kChannels; ++i) {
            put16(buf.data() + used, static_cast<std::uint16_t>(samples[i]));
            used += 2;
            // Samples are 2 bytes and the buffer 512, so `used` lands exactly on its size.
            if (used == buf.size()) {
                if (std::fwrite(buf.data(), 1, used, w.file) != used) noteFailure(w);
                used = 0;
            }
        }
        if (std::fwrite(buf.data(), 1, used, w.file) != used) noteFailure(w);
    }
    w.frames += n;
}

bool closeWav(WavWriter& w) {
    if (w.file == nullptr) return w.error.empty();
    auto h = makeHeader(w.sampleRate, w.frames);
    errno = 0;
    if (std::fflush(w.file) != 0) noteFailure(w);
    // Overwrites the provisional header in place; both are 44 bytes, so the samples stay
    // untouched.
    if (std::fseek(w.file, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), w.file) != h.size()) noteFailure(w);
    if (std::fclose(w.file) != 0) noteFailure(w);
    w.file = nullptr;
    return w.error.empty();
}

}  // namespace qx
