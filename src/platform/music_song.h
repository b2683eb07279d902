// The song player itself: the event stream of a song file read on the music timer tick, the note
// table, instruments, and the volume fade. Plain data and free functions; the caller owns the
// locking (see music_player.h). Every register write goes to the given OPL chip interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class Copl;

namespace qx {

constexpr int kSongBufferBytes = 32770;  // 16385 words: the largest song that can be loaded
constexpr int kSongHeaderBytes = 4;      // the events start at byte 4
constexpr int kSongChannels = 9;
constexpr int kSongLabels = 16;
// A tick that carries out this many events without reaching a delay stops reading there and goes
// on at the next tick, so that a song without any delay in a loop cannot hang the sound thread.
constexpr int kMaxEventsPerTick = 4096;

struct SongPlayer {
    std::array<std::uint8_t, kSongBufferBytes> buffer{};
    int length = 0;          // bytes of the buffer that hold the loaded song
    bool playing = false;
    bool ended = false;      // the events ran past the loaded data: nothing more is read
    int position = 0;        // next byte to read
    int delay = 0;           // ticks until the next events are read
    std::array<int, kSongLabels> labels{};
    std::uint16_t labelDefined = 0;  // bit k: label k has been seen
    std::array<std::uint8_t, kSongLabels> repeats{};
    bool callPending = false;
    int returnPosition = 0;
    std::array<std::uint8_t, kSongChannels> lastHigh{};  // block and F-number high bits, key bit clear
    int volume = 15;         // the output level 0..15 (what the mixer holds)
    int target = 15;         // the level the volume fades toward
    int fadeCounter = 0;
    int volumeStep = 0;      // s: 0 where all 16 levels are kept, 1 where only the odd ones are
};

// The 13-bit pitch of note n (0..127): bits 0..9 F-number, bits 10..12 block.
int notePitch(int n);

// Register of operator base `reg` (0x20, 0x40, 0x60, 0x80, 0xE0) for channel c's modulator or carrier.
int operatorRegister(int reg, int channel, bool carrier);

void noteOn(SongPlayer& sp, Copl& opl, int channel, int note);
void noteOff(SongPlayer& sp, Copl& opl, int channel);
// The 11 instrument bytes in their order: 0x20, 0x40, 0x60, 0x80, 0xE0 (modulator, then carrier each),
// then 0xC0 + channel.
void setInstrument(Copl& opl, int channel, const std::uint8_t* bytes);

// Song start: stop, release channels 8 down to 0, take up to kSongBufferBytes of `data`, start at byte 4.
void startSong(SongPlayer& sp, Copl& opl, const std::uint8_t* data, std::size_t size);
// Not playing; all channels released.
void stopSong(SongPlayer& sp, Copl& opl);
// Every register 245 down to 1 set to 0, then waveform select enabled; finds the volume step.
void resetSongSynth(SongPlayer& sp, Copl& opl);

void setSongVolume(SongPlayer& sp, int level);        // target and volume at once
void setSongVolumeTarget(SongPlayer& sp, int level);  // target only; the tick fades toward it

// One timer tick of the music player (about 18.2 per second).
void songTick(SongPlayer& sp, Copl& opl);

}  // namespace qx
