// The music player as the sound thread sees it: an AudioSource that renders the emulated chip and
// counts the music timer tick (1193182 / 65536 Hz) on the sample clock, so the tempo follows the
// audio rather than the frame rate. The game side reaches it only through the operations of
// music.h, each holding `mutex` for a few register writes at most.
#pragma once

#include <adplug/opl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/music_song.h"
#include "platform/opl_chips.h"

namespace qx {

constexpr std::int64_t kPitClock = 1193182;  // the timer's input clock; one tick every 65536 counts
constexpr std::int64_t kPitDivisor = 65536;

// Passes register writes on to the emulated chip and keeps a copy of every register, so that a
// chip made afresh (another sample rate) can be given the same state.
class ShadowOpl final : public Copl {
public:
    void write(int reg, int val) override;
    void init() override;
    // Renders `frames` stereo frames at `sampleRate` into `out`, making the chip first if needed.
    void renderStereo(std::int16_t* out, int frames, int sampleRate);

    std::string chipName;
    std::array<std::uint8_t, 256> regs{};
    OplChip chip;
    int chipRate = 0;
    std::vector<std::int16_t> scratch;
};

class MusicPlayer final : public AudioSource {
public:
    explicit MusicPlayer(std::string chipName);
    // Unhooks itself from the backend it is hooked to, which must still exist then (the player
    // lives in Platform, which goes before the backend).
    ~MusicPlayer() override;
    void render(std::int16_t* interleavedStereo, int frames, int sampleRate) override;
    void advance(int frames, int sampleRate) override;

    std::mutex mutex;  // guards everything below
    SongPlayer song;
    ShadowOpl opl;
    std::int64_t tickPhase = 0;  // progress toward the next tick, in clock counts times the sample rate
    std::uint64_t ticks = 0;     // music ticks run so far
    std::int32_t gain = 0;       // output gain now, in 1/65536 (follows the volume level)
    Backend* hookedTo = nullptr;  // the backend this player is the audio source of

private:
    void run(std::int16_t* out, int frames, int sampleRate);
    void applyGain(std::int16_t* out, int frames);
};

// Amplitude factor of output level 0..15: 0 silent, 15 full, 2 dB a level between.
double levelGain(int level);

}  // namespace qx
