// Standard MIDI File import: tiny files built here byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "music/patches.h"
#include "music/song.h"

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
    append(expected, Bytes(findPatch("piano")->begin(), findPatch("piano")->end()));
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
