// The song player fed arbitrary song bytes for a few hundred ticks (enough for every event of a
// short input, and thousands of runs a second): it must never read past the
// loaded data, never hang (a tick reads at most kMaxEventsPerTick events) and only write registers
// of the chip.
#include <adplug/opl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/music_song.h"

namespace {

class CheckingOpl : public Copl {
public:
    void write(int reg, int val) override {
        if (reg < 0x01 || reg > 0xF5 || val < 0 || val > 0xFF) std::abort();
    }
    void init() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qx::SongPlayer sp;  // large: kept between runs rather than on the stack
    CheckingOpl opl;
    sp = qx::SongPlayer{};
    qx::startSong(sp, opl, data, size);
    for (int t = 0; t < 300; ++t) {
        qx::songTick(sp, opl);
        if (sp.position < 0 || sp.position > std::max(sp.length, qx::kSongHeaderBytes)) std::abort();
    }
    return 0;
}
