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
    std::string path;
    std::string error;  // why a write failed ("PATH: reason"); empty while every write went in
};

// Creates the file and writes a provisional header. False with `error` set when it cannot.
bool openWav(WavWriter& w, const std::string& path, int sampleRate, std::string& error);
void writeWav(WavWriter& w, const std::int16_t* interleavedStereo, int frames);
// Writes the final sizes into the header and closes the file. Does nothing when none is open.
// False when this or an earlier write of the file failed (the reason stays in w.error).
bool closeWav(WavWriter& w);

}  // namespace qx
