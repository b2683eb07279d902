// The builder's song compilers on fuzzed sources: the first byte chooses the song notation or a
// MIDI file, the rest is the source. A song compiles or is refused with messages naming it; a
// compiled song fits the player's song buffer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/song.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> out;
    std::vector<std::string> errors;
    bool ok = false;
    if ((data[0] & 1) == 0) {
        ok = qx::compileSongText(std::string(reinterpret_cast<const char*>(data + 1), size - 1), "fuzz.song", out, errors);
    } else {
        ok = qx::importMidi(std::vector<std::uint8_t>(data + 1, data + size), "fuzz.mid", out, errors);
    }
    if (ok && out.size() > 32770) std::abort();
    if (!ok && errors.empty()) std::abort();
    return 0;
}
