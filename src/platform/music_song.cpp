/*
 * Reads a song's bytes as events, turns them into FM register writes and moves the volume toward
 * its target. startSong loads the data and sets the reader to the first event; after that each
 * songTick steps the fade, counts down the delay and, when it runs out, carries out events until
 * one sets a new delay or the data ends. All state between ticks lives in SongPlayer, including
 * labels, repeat counts and one return position. Nothing here locks, so calls on one SongPlayer
 * must not overlap.
 */
#include "platform/music_song.h"

#include <adplug/opl.h>

#include <algorithm>
#include <cstring>

namespace qx {

namespace {

// Operators lie in groups of six registers, three modulators and then their carriers, with a gap
// of two after each group. So the carrier is the modulator's offset plus 3.
constexpr std::array<int, kSongChannels> kModulatorOffset = {0, 1, 2, 8, 9, 10, 16, 17, 18};

// Note 60 gives block (60 - 12) / 12 = 4 and F-number base[0] = 345, so 4 * 1024 + 345 = 4441.
// Notes 108 to 114 stay in block 7, the highest, with larger F-numbers, and those above get 1023,
// the most that 10 bits hold.
constexpr std::array<int, 128> buildNoteTable() {
    constexpr int low[12] = {172, 182, 193, 205, 217, 230, 243, 258, 274, 290, 307, 326};
    constexpr int base[12] = {345, 365, 387, 410, 435, 460, 489, 517, 547, 580, 614, 651};
    constexpr int top[7] = {690, 730, 774, 820, 869, 921, 975};
    std::array<int, 128> t{};
    for (int n = 0; n < 128; ++n) {
        int block = 0, f = 0;
        if (n < 12) {
            f = low[n];
        } else if (n < 108) {
            block = (n - 12) / 12;
            f = base[(n - 12) % 12];
        } else if (n < 115) {
            block = 7;
            f = top[n - 108];
        } else {
            block = 7;
            f = 1023;
        }
        t[n] = (block << 10) | f;
    }
    return t;
}

constexpr std::array<int, 128> kNoteTable = buildNoteTable();

int clampLevel(int level) { return level & 15; }

// The next byte of the song, or -1 past the loaded data (which ends the song's reading).
int nextByte(SongPlayer& sp) {
    if (sp.position >= sp.length) {
        sp.ended = true;
        return -1;
    }
    return sp.buffer[static_cast<std::size_t>(sp.position++)];
}

void jumpToLabel(SongPlayer& sp, int k) {
    // A label not seen yet leaves the position alone, so the song reads on after the jump event.
    if ((sp.labelDefined >> k) & 1) sp.position = sp.labels[static_cast<std::size_t>(k)];
}

// A jump event 0x60 + k with its count byte.
void jumpEvent(SongPlayer& sp, int k, int count) {
    // A call. There is one return position, so calls do not nest: a second call replaces the first
    // one's return.
    if (count == 0xFF) {
        sp.callPending = true;
        sp.returnPosition = sp.position;
        jumpToLabel(sp, k);
        return;
    }
    if (count == 0xFE) {
        jumpToLabel(sp, k);
        return;
    }
    // With count 3 the counter goes 3, 2, 1 with a jump each time, and the fourth arrival clears
    // it and reads on: three jumps, four passes. The cleared counter lets the same loop run again
    // later.
    std::uint8_t& r = sp.repeats[static_cast<std::size_t>(k)];
    if (r == 1) {
        r = 0;
        return;
    }
    if (r == 0)
        r = static_cast<std::uint8_t>(count);
    else
        --r;
    jumpToLabel(sp, k);
}

// Carries out one event; returns false when the event was a delay (or the data ran out).
bool runEvent(SongPlayer& sp, Copl& opl) {
    int b = nextByte(sp);
    if (b < 0) return false;
    if (b >= 0x80) {
        // 0x80 waits 1 tick and 0xFF waits 128.
        sp.delay = (b - 0x80) + 1;
        return false;
    }
    int low = b & 0x0F;
    switch (b >> 4) {
    case 0x1: {
        int n = nextByte(sp);
        if (n < 0) return false;
        // The note byte is read even for channels 9 to 15, which do not exist, so that the stream
        // stays in step.
        if (low < kSongChannels) noteOn(sp, opl, low, n & 0x7F);
        return true;
    }
    case 0x2:
        if (low < kSongChannels) noteOff(sp, opl, low);
        return true;
    case 0x3: {
        // An instrument cut short by the end of the data is dropped whole, so setInstrument is
        // never handed fewer than 11 bytes.
        if (sp.length - sp.position < 11) {
            sp.position = sp.length;
            sp.ended = true;
            return false;
        }
        const std::uint8_t* bytes = sp.buffer.data() + sp.position;
        sp.position += 11;
        if (low < kSongChannels) setInstrument(opl, low, bytes);
        return true;
    }
    case 0x5:
        // The position is already past the label byte, so a jump lands on the event after it.
        sp.labels[static_cast<std::size_t>(low)] = sp.position;
        sp.labelDefined = static_cast<std::uint16_t>(sp.labelDefined | (1u << low));
        return true;
    case 0x6: {
        int count = nextByte(sp);
        if (count < 0) return false;
        jumpEvent(sp, low, count);
        return true;
    }
    case 0x7:
        // A return without a call does nothing.
        if (sp.callPending) {
            sp.position = sp.returnPosition;
            sp.callPending = false;
        }
        return true;
    default:  // 0x00..0x0F and 0x40..0x4F
        return true;
    }
}

void releaseAll(SongPlayer& sp, Copl& opl) {
    for (int c = kSongChannels - 1; c >= 0; --c) noteOff(sp, opl, c);
}

}  // namespace

int notePitch(int n) { return kNoteTable[static_cast<std::size_t>(n & 0x7F)]; }

// For example 0x40, channel 4, carrier: 0x40 + 9 + 3 = 0x4C.
int operatorRegister(int reg, int channel, bool carrier) {
    return reg + kModulatorOffset[static_cast<std::size_t>(channel)] + (carrier ? 3 : 0);
}

void noteOn(SongPlayer& sp, Copl& opl, int channel, int note) {
    int pitch = notePitch(note);
    int high = (pitch >> 8) & 0x1F;
    // The low pitch bits go first, because the next write sets the key bit and starts the note.
    // Note 60 is 0x1159: 0x59 here, then 0x11 with the key bit, 0x31.
    opl.write(0xA0 + channel, pitch & 0xFF);
    opl.write(0xB0 + channel, high | 0x20);
    sp.lastHigh[static_cast<std::size_t>(channel)] = static_cast<std::uint8_t>(high);
}

void noteOff(SongPlayer& sp, Copl& opl, int channel) {
    // Writing the same block and high bits without the key bit lets the note die away at its own
    // pitch.
    opl.write(0xB0 + channel, sp.lastHigh[static_cast<std::size_t>(channel)]);
}

void setInstrument(Copl& opl, int channel, const std::uint8_t* bytes) {
    constexpr int regs[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
    int i = 0;
    for (int reg : regs) {
        opl.write(operatorRegister(reg, channel, false), bytes[i++]);
        opl.write(operatorRegister(reg, channel, true), bytes[i++]);
    }
    opl.write(0xC0 + channel, bytes[10]);
}

void startSong(SongPlayer& sp, Copl& opl, const std::uint8_t* data, std::size_t size) {
    // Volume, target and fade are not touched, so a new song starts at the current level.
    sp.playing = false;
    releaseAll(sp, opl);
    std::size_t n = std::min<std::size_t>(size, kSongBufferBytes);
    if (n > 0) std::memcpy(sp.buffer.data(), data, n);
    sp.length = static_cast<int>(n);
    sp.ended = false;
    sp.position = kSongHeaderBytes;
    sp.labels.fill(0);
    // Label 0 is defined from the start, so a song can jump to its beginning without marking it.
    sp.labels[0] = kSongHeaderBytes;
    sp.labelDefined = 1;
    // The first tick counts this down to 0 and reads the first events at once.
    sp.delay = 1;
    sp.callPending = false;
    sp.returnPosition = 0;
    sp.repeats.fill(0);
    sp.playing = true;
}

void stopSong(SongPlayer& sp, Copl& opl) {
    sp.playing = false;
    releaseAll(sp, opl);
}

void resetSongSynth(SongPlayer& sp, Copl& opl) {
    for (int reg = 245; reg >= 1; --reg) opl.write(reg, 0);
    // Must follow the loop, which clears register 1; without this bit the chip ignores the
    // waveforms in 0xE0 and up.
    opl.write(1, 0x20);
    // The output level here keeps all 16 levels, so reading back a 0 gives s = 0.
    int remembered = sp.volume;
    sp.volume = 0;
    sp.volumeStep = sp.volume & 1;
    sp.volume = remembered;
}

void setSongVolume(SongPlayer& sp, int level) {
    sp.target = clampLevel(level);
    sp.volume = sp.target;
}

void setSongVolumeTarget(SongPlayer& sp, int level) { sp.target = clampLevel(level); }

void songTick(SongPlayer& sp, Copl& opl) {
    if (!sp.playing) return;

    int s = sp.volumeStep;
    // With s = 0 the counter goes 2, 4, 6, so the level moves by 1 every third tick, and 15 to 0
    // takes about 45 ticks. With s = 1 it moves by 2 every fifth tick, between odd levels.
    sp.fadeCounter += 2 - s;
    if (sp.fadeCounter >= 5) {
        sp.fadeCounter = 0;
        int goal = sp.target | s;
        if (sp.volume > goal) sp.volume = std::max(0, sp.volume - 1 - s);
        else if (sp.volume < goal) sp.volume = std::min(15, sp.volume + 1 + s);
    }

    // Checked after the fade, so the volume still moves once the data has run out.
    if (sp.ended) return;  // a never-ending delay
    if (--sp.delay != 0) return;

    for (int events = 0; events < kMaxEventsPerTick; ++events) {
        if (!runEvent(sp, opl)) return;
    }
    sp.delay = 1;  // too many events without a delay: go on at the next tick
}

}  // namespace qx
