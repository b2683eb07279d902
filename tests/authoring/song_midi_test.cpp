// Standard MIDI File import: tiny files built here byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "music/patches.h"
#include "music/song.h"
#include "platform/music_player.h"

namespace qx {
namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

Bytes chunk(const char* id, const Bytes& body) {
    Bytes b(id, id + 4);
    std::uint32_t n = static_cast<std::uint32_t>(body.size());
    append(b, {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
               static_cast<std::uint8_t>(n)});
    append(b, body);
    return b;
}

Bytes midiFile(int format, const std::vector<Bytes>& tracks) {
    Bytes b = chunk("MThd", {0, static_cast<std::uint8_t>(format), 0, static_cast<std::uint8_t>(tracks.size()), 0, 96});
    for (const Bytes& t : tracks) append(b, chunk("MTrk", t));
    return b;
}

// Track 0: the tempo (a quarter of 0.5 s, from tick 96 on 0.25 s) and a loop marker at tick 96.
const Bytes kTempoTrack = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                           0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,
                           0x00, 0xFF, 0x06, 0x04, 'L', 'o', 'o', 'p',
                           0x00, 0xFF, 0x2F, 0x00};
// Track 1: strings (program 40) play note 60 for a quarter, then a piano note 64 on channel 2 for a
// quarter (its note off by running status); a drum on channel 10 and a long SysEx in between.
const Bytes kNoteTrack = {0x00, 0xC0, 40,
                          0x00, 0x90, 60, 100,
                          0x00, 0x99, 36, 100,
                          0x00, 0xF0, 0x03, 1, 2, 0xF7,
                          0x60, 0x80, 60, 0,
                          0x00, 0x91, 64, 90,
                          0x60, 64, 0,
                          0x00, 0xFF, 0x2F, 0x00};

TEST(SongMidi, TinyFileImports) {
    Bytes out;
    std::vector<std::string> errors;
    ASSERT_TRUE(importMidi(midiFile(1, {kTempoTrack, kNoteTrack}), "tiny.mid", out, errors)) << errors[0];

    Bytes expected = {0, 0, 0, 0, 0x30};
    append(expected, Bytes(findPatch("strings")->begin(), findPatch("strings")->end()));
    append(expected, {0x10, 60, 0x88,   // 0.5 s: 9 ticks
                      0x51,             // the loop marker
                      0x20, 0x31});
    // velocity 90 after 100: a step of 1.5 dB softer
    const Instrument piano = attenuated(*findPatch("piano"), -1.5);
    append(expected, Bytes(piano.begin(), piano.end()));
    append(expected, {0x11, 64, 0x84,   // 0.25 s more: tick 14
                      0x21, 0x61, 0xFE});
    EXPECT_EQ(out, expected);
}

TEST(SongMidi, LoopMarkersCutTheSong) {
    // loopStart at 96; a note from 96 to 192; loopEnd at 192; a note at 192 that is never heard
    const Bytes track = {0x00, 0x90, 50, 100,  0x60, 0x80, 50, 0,
                         0x00, 0xFF, 0x06, 0x09, 'l', 'o', 'o', 'p', 'S', 't', 'a', 'r', 't',
                         0x00, 0x90, 55, 100, 0x60, 0x80, 55, 0,
                         0x00, 0xFF, 0x06, 0x07, 'L', 'O', 'O', 'P', 'E', 'N', 'D',
                         0x00, 0x90, 57, 100, 0x60, 0x80, 57, 0, 0x00, 0xFF, 0x2F, 0x00};
    Bytes out;
    std::vector<std::string> errors;
    ASSERT_TRUE(importMidi(midiFile(0, {track}), "loop.mid", out, errors));
    // the second note takes channel 0 again: it already holds the piano
    const Bytes tail = {0x51, 0x20, 0x10, 55, 0x88, 0x20, 0x61, 0xFE};
    ASSERT_GT(out.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), out.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

TEST(SongMidi, MoreThanNineNotesStealTheOldest) {
    Bytes track;
    for (int k = 0; k < 10; ++k) append(track, {0x00, 0x90, static_cast<std::uint8_t>(50 + k), 100});
    append(track, {0x60, 0xFF, 0x2F, 0x00});
    Bytes out;
    std::vector<std::string> errors;
    ASSERT_TRUE(importMidi(midiFile(0, {track}), "many.mid", out, errors));
    // the tenth note takes channel 0 from the first, which is released first
    Bytes tail = {0x20, 0x10, 59};
    EXPECT_NE(std::search(out.begin(), out.end(), tail.begin(), tail.end()), out.end());
}

// The carrier's attenuation (0..63) of each instrument event of a song, in order.
std::vector<int> carrierLevels(const Bytes& song) {
    std::vector<int> levels;
    for (std::size_t i = 4; i + 11 < song.size(); ++i)
        if ((song[i] & 0xF0) == 0x30) {
            levels.push_back(song[i + 4] & 0x3F);
            i += 11;
        } else if ((song[i] & 0xF0) == 0x10 || (song[i] & 0xF0) == 0x60) {
            ++i;  // the operand
        }
    return levels;
}

// Velocity, channel volume and expression each lower a note by 40 log10(v / 127) dB, in steps of
// 1.5 dB (two steps of the chip's attenuation); the loudest note is raised to the patch's own level.
TEST(SongMidi, VelocityVolumeAndExpressionSetTheLevels) {
    const int own = (*findPatch("clarinet"))[3] & 0x3F;
    struct Case {
        const char* what;
        Bytes soft;     // the second voice's controllers and note on, channel 1
        int steps;      // of 1.5 dB below the first
    } cases[] = {
        {"velocity 64", {0x00, 0x91, 62, 64}, 8},
        {"volume 64", {0x00, 0xB1, 7, 64, 0x00, 0x91, 62, 127}, 8},
        {"expression 32", {0x00, 0xB1, 11, 32, 0x00, 0x91, 62, 127}, 16},
        {"as loud", {0x00, 0x91, 62, 127}, 0},
    };
    for (const Case& c : cases) {
        Bytes track = {0x00, 0xC0, 71, 0x00, 0xC1, 71, 0x00, 0xB0, 7, 127, 0x00, 0xB1, 7, 127, 0x00, 0x90, 60, 127};
        append(track, c.soft);
        append(track, {0x60, 0x80, 60, 0, 0x00, 0x81, 62, 0, 0x00, 0xFF, 0x2F, 0x00});
        Bytes out;
        std::vector<std::string> errors;
        ASSERT_TRUE(importMidi(midiFile(0, {track}), "levels.mid", out, errors)) << errors[0];
        EXPECT_EQ(carrierLevels(out), (std::vector<int>{own, own + 2 * c.steps})) << c.what;
    }
}

// Nine loud voices struck together again and again: the chip's output never reaches full scale,
// and the song is not made needlessly quiet either.
TEST(SongMidi, AManyVoiceSongStaysBelowFullScale) {
    const int keys[9] = {48, 55, 60, 64, 67, 72, 76, 79, 84};
    for (int program : {71, 73, 16, 48}) {
        Bytes track;
        for (int ch = 0; ch < 9; ++ch)
            append(track, {0x00, static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(program), 0x00,
                           static_cast<std::uint8_t>(0xB0 | ch), 7, 127});
        for (int bar = 0; bar < 12; ++bar) {
            for (int ch = 0; ch < 9; ++ch)
                append(track, {0x00, static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(keys[ch] + bar % 3), 127});
            for (int ch = 0; ch < 9; ++ch)
                append(track, {static_cast<std::uint8_t>(ch == 0 ? 0x60 : 0), static_cast<std::uint8_t>(0x80 | ch),
                               static_cast<std::uint8_t>(keys[ch] + bar % 3), 0});
        }
        append(track, {0x00, 0xFF, 0x2F, 0x00});
        Bytes song;
        std::vector<std::string> errors;
        ASSERT_TRUE(importMidi(midiFile(0, {track}), "many.mid", song, errors)) << errors[0];
        MusicPlayer player("emu");
        startSong(player.song, player.opl, song.data(), song.size());
        std::vector<std::int16_t> buf(2 * 44100 * 6);
        player.render(buf.data(), 44100 * 6, 44100);
        int peak = 0;
        for (std::int16_t x : buf) peak = std::max(peak, std::abs(static_cast<int>(x)));
        EXPECT_LT(peak, 29205) << program;  // below -1 dBFS
        EXPECT_GT(peak, 8231) << program;   // above -12 dBFS
    }
}

// What the song cannot play is said as a warning with its count; the song is still made.
TEST(SongMidi, DrumsAndPitchBendsAreWarnedAbout) {
    const Bytes track = {0x00, 0x99, 36, 100, 0x10, 0x89, 36, 0, 0x00, 0x99, 38, 100, 0x10, 0x89, 38, 0,
                         0x00, 0xE0, 0x00, 0x40,  // the centre: not a bend
                         0x00, 0xE0, 0x00, 0x50, 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    Bytes out;
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(importMidi(midiFile(0, {track}), "drums.mid", out, errors, &warnings));
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "drums.mid: warning: 2 drum notes of the percussion channel (MIDI channel 10) left out",
                            "drums.mid: warning: 1 pitch bend left out (the notes keep their pitch)"}));
    // A song too long for the song file tells where a loopEnd marker would end it in time.
    Bytes longTrack;
    for (int k = 0; k < 9000; ++k) append(longTrack, {0x08, 0x90, static_cast<std::uint8_t>(40 + k % 40), 100});
    append(longTrack, {0x00, 0xFF, 0x2F, 0x00});
    errors.clear();
    EXPECT_FALSE(importMidi(midiFile(0, {longTrack}), "long.mid", out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a marker \"loopEnd\" before "), std::string::npos) << errors[0];
}

TEST(SongMidi, DamagedOrUnsuitableFilesAreRefused) {
    const Bytes good = midiFile(1, {kTempoTrack, kNoteTrack});
    struct Case {
        Bytes file;
        const char* message;
    };
    Bytes format2 = good;
    format2[9] = 2;
    Bytes drumsOnly = midiFile(0, {{0x00, 0x99, 36, 100, 0x60, 0x89, 36, 0, 0x00, 0xFF, 0x2F, 0x00}});
    const Case cases[] = {
        {Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, "not a Standard MIDI File"},
        {format2, "MIDI format 2"},
        {Bytes(good.begin(), good.end() - 5), "cut short"},
        {drumsOnly, "no notes"},
        {midiFile(0, {{0x00, 0x40, 0x00}}), "damaged"},
    };
    for (const Case& c : cases) {
        Bytes out;
        std::vector<std::string> errors;
        EXPECT_FALSE(importMidi(c.file, "bad.mid", out, errors)) << c.message;
        ASSERT_EQ(errors.size(), 1u) << c.message;
        EXPECT_EQ(errors[0].rfind("bad.mid: ", 0), 0u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
    // every shorter piece of a good file is refused or imported, never read past
    for (std::size_t n = 0; n < good.size(); ++n) {
        Bytes out;
        std::vector<std::string> errors;
        importMidi(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)), "cut.mid", out, errors);
    }
}

}  // namespace
}  // namespace qx
