// The song player's event stream, register writes and volume fade, on a recording chip.
#include <adplug/opl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/music_song.h"

namespace qx {
namespace {

// Runs the song player over short byte sequences, one tick at a time, and checks its fields or the
// register writes it sends. The chip here makes no sound: it appends each register and value to a
// list, which grows until a test clears it. A song is started before its first tick, and the list
// is cleared in between wherever the writes of starting would disturb the comparison. The flow
// tests reduce the list to key bits per tick, while the register tests compare the writes
// themselves.
class RecordingOpl : public Copl {
public:
    void write(int reg, int val) override { writes.emplace_back(reg, val); }
    void init() override {}
    std::vector<std::pair<int, int>> writes;
};

std::vector<std::uint8_t> song(std::initializer_list<int> events) {
    std::vector<std::uint8_t> s = {0xAA, 0xBB, 0xCC, 0xDD};  // the header is never read
    for (int e : events) s.push_back(static_cast<std::uint8_t>(e));
    return s;
}

// What each tick does to the channels' key bits: "+c" key on, "-c" key off, in order, per tick 1..n.
std::vector<std::string> keyTrace(const std::vector<std::uint8_t>& bytes, int ticks) {
    SongPlayer sp;
    RecordingOpl opl;
    startSong(sp, opl, bytes.data(), bytes.size());
    std::vector<std::string> trace;
    for (int t = 0; t < ticks; ++t) {
        opl.writes.clear();
        songTick(sp, opl);
        std::string s;
        for (auto [reg, val] : opl.writes) {
            // Registers 0xB0 to 0xB8 hold the key bits of the nine channels; other writes are left
            // out. A tick without key writes gives an empty string.
            if (reg < 0xB0 || reg > 0xB8) continue;
            if (!s.empty()) s += ' ';
            s += ((val & 0x20) ? "+" : "-") + std::to_string(reg - 0xB0);
        }
        trace.push_back(s);
    }
    return trace;
}

TEST(SongEvents, NoteWithDelayAndJumpRepeatsEveryTenTicks) {
    // The wait byte 0x89 lasts ten ticks, 0x09 plus one. Tick 11 therefore does the note-off, the
    // jump back and the new note-on together, which is why index 10 reads "-0 +0".
    auto trace = keyTrace(song({0x50, 0x10, 69, 0x89, 0x20, 0x60, 0xFE}), 31);
    for (int t = 0; t < 31; ++t) {
        std::string expected = t == 0 ? "+0" : (t % 10 == 0 ? "-0 +0" : "");
        EXPECT_EQ(trace[static_cast<std::size_t>(t)], expected) << "tick " << t + 1;
    }
}

TEST(SongEvents, FlowControl) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> trace;  // ticks 1.. (further ticks must be quiet)
    };
    // In the undefined-label case, the call to label 6 goes nowhere but stores the position after
    // its count byte. The first 0x70 returns there and plays channel 1 again; on the second pass
    // the stored point is used up, so both 0x70 bytes are ignored and the song runs out.
    const Case cases[] = {
        {"a repeat count of 2 plays the section three times, then goes on",
         song({0x51, 0x11, 60, 0x80, 0x61, 2, 0x12, 60, 0x80}),
         {"+1", "+1", "+1", "+2"}},
        {"a call comes back after its count byte; a return without a call is ignored",
         song({0x51, 0x11, 60, 0x80, 0x70, 0x12, 60, 0x80, 0x61, 0xFF, 0x13, 60, 0x80}),
         {"+1", "+2", "+1", "+3"}},
        {"jumps to an undefined label stay put; a call still records its return point",
         song({0x65, 0xFE, 0x10, 60, 0x80, 0x66, 0xFF, 0x11, 60, 0x80, 0x70, 0x70}),
         {"+0", "+1", "+1"}},
        {"a repeat count of 0 repeats for ever",
         song({0x52, 0x14, 60, 0x80, 0x62, 0, 0x15, 60}),
         std::vector<std::string>(40, "+4")},
        {"ignored bytes, channels above 8 and a cut-off instrument change nothing",
         song({0x00, 0x0F, 0x40, 0x4F, 0x19, 60, 0x29, 0x3C, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x10, 60, 0x80,
               0x31, 1, 2}),
         {"+0"}},
    };
    for (const Case& c : cases) {
        auto trace = keyTrace(c.bytes, 40);
        std::vector<std::string> expected = c.trace;
        // Padding with empty strings to 40 ticks makes any late key write fail the comparison.
        expected.resize(40);
        EXPECT_EQ(trace, expected) << c.what;
    }
}

TEST(SongEvents, RunningPastTheEndStopsReadingButKeepsFading) {
    SongPlayer sp;
    RecordingOpl opl;
    auto bytes = song({0x10, 60, 0x11});  // a note event cut off after its first byte
    startSong(sp, opl, bytes.data(), bytes.size());
    // Set after starting the song. Five levels at three ticks each need about 15 ticks, so 100 are
    // ample.
    sp.volume = 5;
    sp.target = 0;
    for (int t = 0; t < 100; ++t) songTick(sp, opl);
    // Two separate flags: ended stops the reading of events, while playing stays set and keeps the
    // fade going. The position stops exactly at the length, even though the last event lacks its
    // second byte.
    EXPECT_TRUE(sp.ended);
    EXPECT_TRUE(sp.playing);
    EXPECT_EQ(sp.position, sp.length);
    EXPECT_EQ(sp.volume, 0);
}

TEST(SongEvents, LongerThanTheBufferLoadsOnlyTheBuffer) {
    std::vector<std::uint8_t> bytes(40000, 0x00);     // nothing but ignored events in the buffer...
    bytes[kSongBufferBytes] = 0x10;                    // ...and a note just past it
    bytes[kSongBufferBytes + 1] = 60;
    SongPlayer sp;
    RecordingOpl opl;
    startSong(sp, opl, bytes.data(), bytes.size());
    EXPECT_EQ(sp.length, kSongBufferBytes);
    // Drops the writes made by starting, so an empty list afterwards proves that the note past the
    // buffer was never read.
    opl.writes.clear();
    for (int t = 0; t < 20; ++t) songTick(sp, opl);
    EXPECT_TRUE(sp.ended);
    EXPECT_TRUE(opl.writes.empty());
}

TEST(SongEvents, ALoopWithoutDelayIsCutPerTick) {
    SongPlayer sp;
    RecordingOpl opl;
    auto bytes = song({0x50, 0x10, 60, 0x60, 0xFE});
    startSong(sp, opl, bytes.data(), bytes.size());
    // Several ticks show that the cut ends only the current tick: the loop carries on in the next
    // one.
    for (int t = 0; t < 3; ++t) {
        opl.writes.clear();
        songTick(sp, opl);
        // each event here is a note (two writes) or a jump: at most kMaxEventsPerTick events in all
        EXPECT_GT(opl.writes.size(), 100u);
        EXPECT_LE(opl.writes.size(), 2u * kMaxEventsPerTick);
    }
}

TEST(SongRegisters, NoteTable) {
    const std::pair<int, int> cases[] = {
        {0, 172},           {11, 326},          {12, 345},          {23, 651},          {24, (1 << 10) | 345},
        {60, (4 << 10) | 345}, {69, (4 << 10) | 580}, {107, (7 << 10) | 651}, {108, (7 << 10) | 690},
        {114, (7 << 10) | 975}, {115, (7 << 10) | 1023}, {127, (7 << 10) | 1023},
    };
    // The result packs the octave block above a 10-bit frequency number. Notes 12 and 24 share 345
    // and differ only in block. From 108 on the block stays at 7 and the number grows instead,
    // until it is held at 1023 from note 115.
    for (auto [n, pitch] : cases) EXPECT_EQ(notePitch(n), pitch) << "note " << n;
    // The chip's frequency formula undoes the packing: note 69 has number 580 in block 4, so 580 *
    // 49716 / 65536 is about 440 Hz.
    auto hz = [](int n) { return (notePitch(n) & 1023) * 49716.0 / std::pow(2.0, 20 - (notePitch(n) >> 10)); };
    EXPECT_NEAR(hz(69), 440.0, 0.5);
    EXPECT_NEAR(hz(60), 261.6, 0.5);
}

TEST(SongRegisters, NoteOnAndOffWrites) {
    SongPlayer sp;
    RecordingOpl opl;
    // 0x80 | 69: only the low 7 bits name the note
    auto bytes = song({0x17, 0x80 | 69, 0x27, 0x80});
    startSong(sp, opl, bytes.data(), bytes.size());
    opl.writes.clear();
    songTick(sp, opl);
    // Note 69 has number 580, or 0x244, in block 4. The low byte 0x44 goes to 0xA7; the upper bits
    // 2, the block as 0x10 and the key bit 0x20 make 0x32. The note-off sends the same byte
    // without the key bit, so the pitch holds during the release.
    std::vector<std::pair<int, int>> expected = {{0xA7, 0x44}, {0xB7, 0x32}, {0xB7, 0x12}};
    EXPECT_EQ(opl.writes, expected);
}

TEST(SongRegisters, InstrumentWritesInOrderPerChannel) {
    // Operator registers are not consecutive: each group of three channels starts 8 further on,
    // and the second operator of a channel lies 3 above its first. Only the 0xC0 register goes by
    // channel number.
    const int modulator[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
    for (int c = 0; c < 9; ++c) {
        SongPlayer sp;
        RecordingOpl opl;
        auto bytes = song({0x30 + c, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 0x80});
        startSong(sp, opl, bytes.data(), bytes.size());
        opl.writes.clear();
        songTick(sp, opl);
        int m = modulator[c];
        std::vector<std::pair<int, int>> expected = {
            {0x20 + m, 11}, {0x23 + m, 12}, {0x40 + m, 13}, {0x43 + m, 14}, {0x60 + m, 15}, {0x63 + m, 16},
            {0x80 + m, 17}, {0x83 + m, 18}, {0xE0 + m, 19}, {0xE3 + m, 20}, {0xC0 + c, 21}};
        EXPECT_EQ(opl.writes, expected) << "channel " << c;
    }
}

TEST(SongRegisters, StartStopAndResetWrites) {
    SongPlayer sp;
    RecordingOpl opl;
    auto bytes = song({0x13, 69, 0x80});
    startSong(sp, opl, bytes.data(), bytes.size());
    songTick(sp, opl);
    opl.writes.clear();
    stopSong(sp, opl);
    ASSERT_EQ(opl.writes.size(), 9u);
    EXPECT_EQ(opl.writes[0].first, 0xB8);  // channels 8 down to 0, each with its remembered byte
    // Index 5 is channel 3, counting down from 8. Its byte keeps block and pitch with the key bit
    // cleared; channel 0 never played, so its byte is 0.
    EXPECT_EQ(opl.writes[5], std::make_pair(0xB3, 0x12));
    EXPECT_EQ(opl.writes[8], std::make_pair(0xB0, 0));
    EXPECT_FALSE(sp.playing);

    opl.writes.clear();
    sp.volumeStep = 1;
    resetSongSynth(sp, opl);
    // Registers 245 down to 1 are zeroed, which makes 245 writes, and then register 1 is written
    // again with 0x20, the bit that enables waveform selection on this chip. That write has to
    // come last or the clearing would undo it.
    ASSERT_EQ(opl.writes.size(), 246u);
    EXPECT_EQ(opl.writes.front(), std::make_pair(245, 0));
    EXPECT_EQ(opl.writes[244], std::make_pair(1, 0));
    EXPECT_EQ(opl.writes.back(), std::make_pair(1, 0x20));
    EXPECT_EQ(sp.volumeStep, 0);  // all 16 levels are kept
    EXPECT_EQ(sp.volume, 15);
}

TEST(SongVolume, FadeMovesOneLevelEveryThreeTicks) {
    SongPlayer sp;
    RecordingOpl opl;
    // No notes: the song only waits 128 ticks at a time and jumps back, so it keeps playing
    // through the whole fade.
    auto bytes = song({0x50, 0xFF, 0x60, 0xFE});
    startSong(sp, opl, bytes.data(), bytes.size());
    setSongVolume(sp, 12);
    setSongVolumeTarget(sp, 0x10);  // higher bits ignored: target 0
    for (int t = 1; t <= 40; ++t) {
        songTick(sp, opl);
        EXPECT_EQ(sp.volume, std::max(0, 12 - t / 3)) << "tick " << t;
    }
    setSongVolumeTarget(sp, 2);
    // Six ticks hold two steps wherever the count of three stands, so the upward fade reaches 2.
    for (int t = 0; t < 6; ++t) songTick(sp, opl);
    EXPECT_EQ(sp.volume, 2);
    stopSong(sp, opl);
    setSongVolumeTarget(sp, 9);
    for (int t = 0; t < 30; ++t) songTick(sp, opl);
    EXPECT_EQ(sp.volume, 2) << "no fade while stopped";
}

}  // namespace
}  // namespace qx
