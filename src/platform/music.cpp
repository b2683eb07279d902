/*
 * Turns song files into sound on an emulated FM chip. The backend pulls audio through MusicPlayer,
 * whose run alternates song ticks with stretches of chip output and scales the result by the
 * volume gain. The game's operations find or create the player in Platform::music and change it
 * under its mutex, so a change lands between two stretches. ShadowOpl keeps a copy of the
 * registers, which lets the chip be thrown away and rebuilt at the next render.
 */
#include "platform/music.h"
#include "platform/native_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/files.h"
#include "platform/music_player.h"
#include "platform/platform.h"
#include "platform/verbose.h"

namespace qx {

namespace {

// A player made here is not hooked to a backend yet; until installMusicTimer does that, no backend
// drives its ticks.
MusicPlayer& playerOf(Platform& pf) {
    if (!pf.music) pf.music = std::make_shared<MusicPlayer>(defaultOplChip());
    return *pf.music;
}

// Up to one song buffer of the file; false when it cannot be opened (or is no plain file, which
// could not be read or might never end).
bool readSongFile(const std::string& file, std::vector<std::uint8_t>& data) {
    const std::string name = resolveName(file);
    std::error_code ec;
    // With the error code a failed lookup gives false instead of throwing.
    if (!std::filesystem::is_regular_file(nativePath(name), ec)) return false;
    std::ifstream in(nativePath(name), std::ios::binary);
    if (!in) return false;
    // Sized for the full read, then cut to what arrived: a longer file is truncated, and an empty
    // one still counts as opened.
    data.resize(kSongBufferBytes);
    in.read(reinterpret_cast<char*>(data.data()), kSongBufferBytes);
    data.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

// Level gains in 1/65536, so that the sound thread multiplies integers only.
const std::array<std::int32_t, 16>& gainTable() {
    static const std::array<std::int32_t, 16> table = [] {
        std::array<std::int32_t, 16> t{};
        for (int v = 0; v < 16; ++v) t[static_cast<std::size_t>(v)] = static_cast<std::int32_t>(std::lround(levelGain(v) * 65536.0));
        return t;
    }();
    return table;
}

}  // namespace

double levelGain(int level) {
    level &= 15;
    // The formula alone would leave level 0 at -30 dB, a factor of about 0.032. Level 5 gives -20
    // dB, a factor of 0.1.
    if (level == 0) return 0.0;
    return std::pow(10.0, -2.0 * (15 - level) / 20.0);
}

// --- ShadowOpl --------------------------------------------------------------------------------

void ShadowOpl::write(int reg, int val) {
    // Recorded even while there is no chip, so writes made before the first render reach the chip
    // once it is built.
    regs[static_cast<std::size_t>(reg & 0xFF)] = static_cast<std::uint8_t>(val);
    if (chip.chip) chip.chip->write(reg & 0xFF, val & 0xFF);
}

void ShadowOpl::init() {
    regs.fill(0);
    if (chip.chip) chip.chip->init();
}

void ShadowOpl::renderStereo(std::int16_t* out, int frames, int sampleRate) {
    if (!chip.chip || chipRate != sampleRate) {
        chip = makeOplChip(chipName, sampleRate);
        chipRate = sampleRate;
        // Ascending order matters: the operator settings and low frequency bytes are in place
        // before the key-on registers from 0xB0 start the notes.
        if (chip.chip)
            for (int reg = 1; reg <= 0xF5; ++reg) chip.chip->write(reg, regs[static_cast<std::size_t>(reg)]);
    }
    // With no chip the output is silence, and creation is tried again on the next call.
    if (!chip.chip) {
        std::memset(out, 0, sizeof(std::int16_t) * 2 * static_cast<std::size_t>(frames));
        return;
    }
    if (chip.stereo) {
        chip.chip->update(out, frames);
        return;
    }
    // A mono chip renders into scratch, and each sample is then copied to the left and right
    // channels.
    scratch.resize(static_cast<std::size_t>(frames));
    chip.chip->update(scratch.data(), frames);
    for (int i = frames - 1; i >= 0; --i) {
        std::int16_t s = scratch[static_cast<std::size_t>(i)];
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
}

// --- MusicPlayer ------------------------------------------------------------------------------

MusicPlayer::MusicPlayer(std::string chipName) { opl.chipName = std::move(chipName); }

MusicPlayer::~MusicPlayer() {
    // The backend holds a plain pointer to this player and would otherwise call into a destroyed
    // object.
    if (hookedTo) hookedTo->setAudioSource(nullptr);
}

void MusicPlayer::render(std::int16_t* out, int frames, int sampleRate) { run(out, frames, sampleRate); }

// Overrides the base version, which renders and discards. Here neither the chip nor the gain glide
// moves on.
void MusicPlayer::advance(int frames, int sampleRate) { run(nullptr, frames, sampleRate); }

// The ticks fall between samples: render up to the next tick, run it, go on. Without `out` only
// the ticks run (nobody listens), so the song moves on exactly as it would with sound.
void MusicPlayer::run(std::int16_t* out, int frames, int sampleRate) {
    if (sampleRate <= 0) {
        if (out) std::memset(out, 0, sizeof(std::int16_t) * 2 * static_cast<std::size_t>(std::max(frames, 0)));
        return;
    }
    constexpr int kChunk = 1024;
    // Phase is counted in clock counts times the sample rate, so it stays an exact integer. At
    // 44100 Hz the period is 2890137600, beyond 32 bits; a tick comes due after 2423 frames and
    // the excess of 942386 carries over, so the tempo does not drift.
    const std::int64_t period = kPitDivisor * sampleRate;
    while (frames > 0) {
        // Taken anew on each pass, so a game-side call waits for one chunk at most, not the whole
        // request.
        std::lock_guard<std::mutex> lock(mutex);
        if (tickPhase >= period) {
            tickPhase -= period;
            ++ticks;
            songTick(song, opl);
            continue;
        }
        // Rounded up: rounding down could give 0 frames just before a tick, and the loop would
        // never end.
        std::int64_t untilTick = (period - tickPhase + kPitClock - 1) / kPitClock;
        int n = static_cast<int>(std::min<std::int64_t>({frames, untilTick, out ? kChunk : frames}));
        if (out) {
            opl.renderStereo(out, n, sampleRate);
            applyGain(out, n);
            out += 2 * n;
        }
        tickPhase += n * kPitClock;
        frames -= n;
    }
}

// A change of level glides over 128 frames rather than jumping, which would click.
void MusicPlayer::applyGain(std::int16_t* out, int frames) {
    // The step is fixed at 512, so only a full swing takes 128 frames; level 15 to 12 (65536 to
    // 32846) takes 64.
    constexpr std::int32_t kGainStep = 65536 / 128;
    const std::int32_t target = gainTable()[static_cast<std::size_t>(song.volume & 15)];
    auto scale = [](std::int16_t& s, std::int32_t g) {
        // The product fits 32 bits only while the gain is at most 65536: -32768 * 65536 is exactly
        // the lowest value.
        s = static_cast<std::int16_t>(std::clamp<std::int32_t>((static_cast<std::int32_t>(s) * g) >> 16, -32768, 32767));
    };
    int i = 0;
    for (; i < frames && gain != target; ++i) {
        gain = gain < target ? std::min(target, gain + kGainStep) : std::max(target, gain - kGainStep);
        scale(out[2 * i], gain);
        scale(out[2 * i + 1], gain);
    }
    for (int k = 2 * i; k < 2 * frames; ++k) scale(out[k], gain);
}

// --- the game side's operations ---------------------------------------------------------------

void installMusicTimer(Platform& pf) {
    MusicPlayer& p = playerOf(pf);
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.song.playing = false;
    }
    if (!p.hookedTo && pf.backend) {
        pf.backend->setAudioSource(&p);
        p.hookedTo = pf.backend;
    }
}

void removeMusicTimer(Platform& pf) {
    MusicPlayer& p = playerOf(pf);
    {
        // The lock must end before setAudioSource: the headless backend catches up its audio
        // there, calling into this player, which takes the same mutex and would deadlock.
        std::lock_guard<std::mutex> lock(p.mutex);
        stopSong(p.song, p.opl);
    }
    if (p.hookedTo) p.hookedTo->setAudioSource(nullptr);
    // Lets a later installMusicTimer hook the player again.
    p.hookedTo = nullptr;
}

void playSongFile(Platform& pf, const std::string& file) {
    MusicPlayer& p = playerOf(pf);
    std::vector<std::uint8_t> data;
    // The file is read before the lock is taken, so a slow disk does not hold up the sound.
    bool opened = readSongFile(file, data);
    sayLoaded(pf, (opened ? "song " : "song cannot be read: ") + file);
    std::lock_guard<std::mutex> lock(p.mutex);
    if (opened)
        startSong(p.song, p.opl, data.data(), data.size());
    else
        stopSong(p.song, p.opl);
}

void stopMusic(Platform& pf) {
    MusicPlayer& p = playerOf(pf);
    std::lock_guard<std::mutex> lock(p.mutex);
    stopSong(p.song, p.opl);
}

void resetSynth(Platform& pf) {
    MusicPlayer& p = playerOf(pf);
    std::lock_guard<std::mutex> lock(p.mutex);
    resetSongSynth(p.song, p.opl);
}

int getMusicVolume(Platform& pf) {
    MusicPlayer& p = playerOf(pf);
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.song.volume;
}

void setMusicVolume(Platform& pf, int level) {
    MusicPlayer& p = playerOf(pf);
    std::lock_guard<std::mutex> lock(p.mutex);
    setSongVolume(p.song, level);
}

void setMusicVolumeTarget(Platform& pf, int level) {
    MusicPlayer& p = playerOf(pf);
    std::lock_guard<std::mutex> lock(p.mutex);
    setSongVolumeTarget(p.song, level);
}

bool selectOplChip(Platform& pf, const std::string& name) {
    if (!isOplChipName(name)) return false;
    MusicPlayer& p = playerOf(pf);
    std::lock_guard<std::mutex> lock(p.mutex);
    // Choosing the current chip again changes nothing; a rebuild would restart the sounding notes.
    if (p.opl.chipName != name) {
        p.opl.chipName = name;
        p.opl.chip = OplChip{};  // made afresh, with the registers replayed, at the next render
    }
    return true;
}

void readMusicPosition(Platform& pf, MusicPosition& out) {
    MusicPlayer& p = playerOf(pf);
    // One lock covers the whole copy, so song, registers and tick clock belong to the same moment.
    std::lock_guard<std::mutex> lock(p.mutex);
    out.song = p.song;
    out.regs = p.opl.regs;
    out.tickPhase = p.tickPhase;
    out.ticks = p.ticks;
    out.gain = p.gain;
}

void setMusicPosition(Platform& pf, const MusicPosition& position) {
    MusicPlayer& p = playerOf(pf);
    std::lock_guard<std::mutex> lock(p.mutex);
    p.song = position.song;
    p.opl.regs = position.regs;
    p.opl.chip = OplChip{};  // made afresh, with the registers replayed, at the next render
    // The phase is scaled by the sample rate it was read at; at another rate the next tick would
    // shift.
    p.tickPhase = position.tickPhase;
    p.ticks = position.ticks;
    // Restored too, so the level resumes where it stood instead of gliding there.
    p.gain = position.gain;
}

}  // namespace qx
