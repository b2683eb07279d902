// A small writer of 16-bit stereo PCM WAV files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qx {

struct WavWriter {
    std::FILE* file = nullptr;
    std::uint64_t frames = 0;  // stereo frames written so far
    int sampleRate = 0;
};

// Creates the file and writes a provisional header. False with `error` set when it cannot.
bool openWav(WavWriter& w, const std::string& path, int sampleRate, std::string& error);
void writeWav(WavWriter& w, const std::int16_t* interleavedStereo, int frames);
// Writes the final sizes into the header and closes the file. Does nothing when none is open.
void closeWav(WavWriter& w);

}  // namespace qx
