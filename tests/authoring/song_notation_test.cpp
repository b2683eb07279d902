// The song notation compiles to the player's song bytes; its errors name the file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/scratch_dir.h"
#include "music/patches.h"
#include "music/song.h"

namespace qx {
namespace {

// Compiles short song texts in memory and compares the result with hand-written player bytes, or
// the failure with the exact place and wording of its message. Successful streams start with four
// zero bytes and then the voices, so the expected bytes are assembled from that header, from voice
// events built by this helper, and from the note events. Failing texts are judged mostly by their
// first error and by how many errors were gathered. The later tests cover the size limits and
// reading from disk, where errors of successive calls pile up in one list.
std::vector<std::uint8_t> withInstrument(int channel, const Instrument& in) {
    std::vector<std::uint8_t> b(12);
    b[0] = static_cast<std::uint8_t>(0x30 + channel);
    std::copy(in.begin(), in.end(), b.begin() + 1);
    return b;
}

TEST(SongNotation, CompilesToTheExpectedBytes) {
    const Instrument organ = *findPatch("organ");
    Instrument softBass = *findPatch("bass");
    softBass[3] = 0x04;  // 3 dB more attenuation on the carrier: four steps of 0.75 dB
    struct Case {
        const char* what;
        const char* text;
        // Left empty, it makes the loop append a stream of its own, which needs a second voice.
        std::vector<std::uint8_t> events;  // after the voice of channel 0 (organ)
    };
    // At 120 beats a minute a whole note is 36.41 ticks: quarters fall on ticks 9, 18, 27, 36.
    const Case cases[] = {
        {"two channels side by side, a repeat and a jump back to the start",
         "tempo 120\nvoice 0 organ\nvoice 1 bass level -3\nlabel top\n0: c4 d\n1: c3/2\nrepeat top 1\njump start\n",
         {}},
        {"dots, multiples, holds, sharps and flats, the octave kept from note to note",
         "# a comment\ntempo 120\nvoice 0 organ\n0: c4/8. d#/16 eb*3/8 ~/8  | r/4\n\n",
         {0x10, 60, 0x86, 0x20, 0x10, 63, 0x81, 0x20, 0x10, 63, 0x91, 0x20, 0x88}},
        {"a note longer than one delay event",
         "tempo 12\nVOICE 0 organ\n0: c4/1\n", {0x10, 60, 0xFF, 0xFF, 0xEB, 0x20}},
        {"a line of other white space ends a block like a blank one",
         "voice 0 organ\n0: c4\n\v\f\r\n0: c4\n", {0x10, 60, 0x88, 0x20, 0x10, 60, 0x88, 0x20}},
        {"a call of a section played once on the way",
         "voice 0 organ\nlabel 5\n0: c5/4\nreturn\ncall 5\n",
         {0x55, 0x10, 72, 0x88, 0x20, 0x70, 0x65, 0xFF}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        std::vector<std::string> errors;
        // A failed compile ends the whole test here, so the comparison below never runs on a
        // partial stream.
        ASSERT_TRUE(compileSongText(c.text, "t.song", out, errors)) << c.what << ": " << (errors.empty() ? "" : errors[0]);
        std::vector<std::uint8_t> expected = {0, 0, 0, 0};
        auto voice = withInstrument(0, organ);
        expected.insert(expected.end(), voice.begin(), voice.end());
        if (c.events.empty()) {  // the first case: written out here in full
            auto bass = withInstrument(1, softBass);
            expected.insert(expected.end(), bass.begin(), bass.end());
            // 0x51 sets label 1. Both notes start before the one wait they share: a wait byte is
            // 0x80 plus the ticks less one, so 0x88 lasts 9 ticks. The half note on channel 1 is
            // released by 0x21 at tick 18, together with the second quarter. 0x61 0x01 is the
            // repeat, and 0x60 0xFE jumps to label 0, the start.
            const std::vector<std::uint8_t> rest = {0x51, 0x10, 60, 0x11, 48, 0x88, 0x20, 0x10, 62, 0x88,
                                                    0x20, 0x21, 0x61, 0x01, 0x60, 0xFE};
            expected.insert(expected.end(), rest.begin(), rest.end());
        } else {
            expected.insert(expected.end(), c.events.begin(), c.events.end());
        }
        EXPECT_EQ(out, expected) << c.what;
    }
}

TEST(SongNotation, AJumpBackPutsBackTheVoicesOfItsLabel) {
    std::vector<std::uint8_t> out;
    std::vector<std::string> errors;
    ASSERT_TRUE(compileSongText("voice 0 piano\nlabel x\n0: c4\nvoice 0 flute\n0: d4\njump x\n", "t.song", out, errors));
    // The flute is still set when the jump is reached, so the compiler must write the piano voice
    // again just before 0x61 0xFE, or the second pass would play c4 on the flute.
    std::vector<std::uint8_t> tail = withInstrument(0, *findPatch("piano"));
    tail.push_back(0x61);
    tail.push_back(0xFE);
    // Keeps the iterator arithmetic below inside the stream.
    ASSERT_GT(out.size(), tail.size());
    // Only the end is compared, because the piano voice also stands at the top of the song and
    // finding it there would prove nothing.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), out.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

TEST(SongNotation, OwnInstrumentsFromRegisterBytes) {
    std::vector<std::uint8_t> out;
    std::vector<std::string> errors;
    // Leading zeros do not mean octal: 010 gives the byte 10, not 8, and 08 is channel 8, hence
    // the voice event 0x38.
    ASSERT_TRUE(compileSongText("instrument mine 0x21 1 2 3 4 5 6 7 8 010 0xC1\nvoice 08 mine\n", "t.song", out, errors));
    const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 0x38, 0x21, 1, 2, 3, 4, 5, 6, 7, 8, 10, 0xC1};
    EXPECT_EQ(out, expected);
}

TEST(SongNotation, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;  // the start of the first error
    };
    // Lines and columns count from 1. Some limits follow from the bytes: c4 is 60, so a9 would be
    // 129, above 127, and c0 is 12, so more than twelve flats fall below 0. A repeat count of 254
    // would be 0xFE, which marks a jump. At tempo 1000 a whole note is about 4.4 ticks, so a 64th
    // is far less than one.
    const Case cases[] = {
        {"tempo fast\n", "t.song:1:7: tempo"},
        {"\nvoice 0 kazoo\n", "t.song:2:9: unknown instrument 'kazoo'"},
        {"voice 0 piano\n0: c4 h4\n", "t.song:2:7: unknown note 'h4'"},
        {"0: c4\n", "t.song:1:4: channel 0 has no voice"},
        {"9: c4\n", "t.song:1:1: channel '9' is not 0 to 8"},
        {"voice 0 piano\nlabel x\n0: c4\njump y\n", "t.song:4:6: label 'y' is not set"},
        {"voice 0 piano\nlabel x\njump x\n", "t.song:3:1: no time passes"},
        {"voice 0 piano\n0: c4 a9\n", "t.song:2:7: note 'a9' is outside"},
        {"voice 0 piano\n0: cbbbbbbbbbbbbb0\n", "t.song:2:4: note 'cbbbbbbbbbbbbb0' is outside"},
        {"voice 0 piano\n0: c4/3x\n", "t.song:2:4: bad length"},
        {"tempo 1000\nvoice 0 piano\n0: c4/64\n", "t.song:3:4: note 'c4/64' is shorter than one tick"},
        {"voice 0 piano\nlabel x\n0: c4\nrepeat x 254\n", "t.song:4:10: repeat count"},
        {"instrument x 1 2 3\n", "t.song:1:1: instrument wants"},
        {"voice 0 piano level 3\n", "t.song:1:15: the level"},
        {"~\n", "t.song:1:1: unknown statement"},
        {"voice 0 piano\n0: ~/4\n", "t.song:2:4: '~' holds nothing"},
        {"voice 0 piano\nlabel x\n0: c4\nvoice 0 flute\n0: c4\nrepeat x 2\n", "t.song:6:1: channel 0 changes its voice"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        std::vector<std::string> errors;
        EXPECT_FALSE(compileSongText(c.text, "t.song", out, errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        // Searching backwards from position 0 can match only there, so this tests for a prefix.
        EXPECT_EQ(errors[0].rfind(c.message, 0), 0u) << errors[0];
    }

    std::vector<std::uint8_t> out;
    std::vector<std::string> errors;
    EXPECT_FALSE(compileSongText("voice 0 piano\ntempo x\n0: c4\n0: q\n", "t.song", out, errors));
    ASSERT_EQ(errors.size(), 2u) << "every faulty line is reported";
    EXPECT_EQ(errors[1].rfind("t.song:4:4: unknown note 'q'", 0), 0u) << errors[1];

    errors.clear();
    EXPECT_FALSE(compileSongText("0: c4 d4 e4 f4\n", "t.song", out, errors));
    EXPECT_EQ(errors.size(), 1u) << "one mistake repeated along a line is told once";
}

TEST(SongNotation, TooLongForThePlayer) {
    std::string text = "tempo 1000\nvoice 0 piano\nvoice 1 bass\n";
    // Each beat takes about 7 bytes: two note starts of 2 bytes, a wait and two releases. Four
    // beats 3000 times make some 84,000 bytes, while the fast tempo keeps each wait to a single
    // byte.
    for (int i = 0; i < 3000; ++i) text += "0: c4/4 d e f\n1: c3/4 d e f\n";
    std::vector<std::uint8_t> out;
    std::vector<std::string> errors;
    EXPECT_FALSE(compileSongText(text, "t.song", out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("at most 32770"), std::string::npos);
}

TEST(SongNotation, MusicLongerThanAnySongFileIsNotLaidOut) {
    // Hours of notes: refused from their length before the waits are written out byte by byte.
    std::string text = "tempo 10\nvoice 0 piano\n";
    // A plain note is a quarter, so each c4 alone lasts 9999 beats at 10 a minute, about 1.09
    // million ticks. At 128 ticks a byte that is over 8,500 wait bytes, or some 3.4 million for
    // the 400 lines.
    for (int i = 0; i < 400; ++i) text += "0: c4*9999 d e f\n";
    std::vector<std::uint8_t> out;
    std::vector<std::string> errors;
    EXPECT_FALSE(compileSongText(text, "t.song", out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "t.song:3:1: the music lasts too long for a song file");
}

TEST(SongNotation, CompileSongReadsFilesByExtension) {
    std::vector<std::uint8_t> out;
    std::vector<std::string> errors;
    EXPECT_FALSE(compileSong("/nonexistent/x.song", out, errors));
    EXPECT_FALSE(compileSong("tune.txt", out, errors));
    // Both calls share the list, so the second must add its error and leave the first in place.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "/nonexistent/x.song: cannot be opened");
    EXPECT_NE(errors[1].find(".song or a .mid"), std::string::npos);
    // A directory of a song's name opens but cannot be read.
    qx::test::ScratchDir dir;
    std::filesystem::create_directory(dir / "town.song");
    // Emptied because compileSong appends, and the count below is for the directory alone.
    errors.clear();
    EXPECT_FALSE(compileSong(dir / "town.song", out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (dir / "town.song") + ": cannot be read: is a directory");
}

}  // namespace
}  // namespace qx
