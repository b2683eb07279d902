// Song files read back as notation: the notation compiles to the very bytes, and files it cannot
// express are told apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "music/song.h"
#include "music/song_reader.h"

namespace qx {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes compiled(const std::string& text) {
    Bytes out;
    std::vector<std::string> errors;
    EXPECT_TRUE(compileSongText(text, "t.song", out, errors)) << (errors.empty() ? "" : errors[0]);
    return out;
}

class DemoSong : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoSong, ComesBackAsNotationOfTheSameBytes) {
    const auto file = std::filesystem::path(QX_SOURCE_DIR) / "games/demo/music" / (std::string(GetParam()) + ".song");
    Bytes bytes;
    std::vector<std::string> errors;
    ASSERT_TRUE(compileSong(file.string(), bytes, errors)) << errors[0];
    std::string text, why;
    ASSERT_TRUE(decompileSong(bytes, text, why)) << why;
    EXPECT_EQ(compiled(text), bytes) << text;
    EXPECT_TRUE(songAsNotation(bytes, text, why)) << why;
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoSong, ::testing::Values("title", "town", "battle", "victory", "nocturne"));

// Streams the compiler writes in other ways than the plain one: split blocks where one tick's events
// come in another order, waits not 128 ticks at a time, a called section, a repeat, own instruments.
TEST(SongReader, StreamsOfTheCompilersOtherShapesRoundTrip) {
    const Bytes stream = {0, 0, 0, 0,
                          0x30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,  // own instrument on channels 0 and 1
                          0x31, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                          0x50 + 1, 0x10, 60, 0x83, 0x20, 0x80, 0x80,  // waits 1 + 1, not 2
                          0x10, 64, 0x11, 62, 0x81, 0x20, 0x21,       // two notes in one tick
                          0x10, 1, 0xFF, 0x80, 0x20,                   // a low note held 129 ticks
                          0x61, 3, 0x70, 0x81, 0x61, 0xFF, 0x80, 0x60, 0xFE};
    std::string text, why;
    EXPECT_TRUE(songAsNotation(stream, text, why)) << why << "\n" << text;
    // The same on channel 1 before channel 0 in one block: a block of its own each.
    const Bytes reordered = {0, 0, 0, 0, 0x30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x31, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                             0x11, 62, 0x81, 0x21, 0x10, 60, 0x81, 0x20};
    EXPECT_TRUE(songAsNotation(reordered, text, why)) << why << "\n" << text;
}

TEST(SongReader, WhatTheNotationCannotExpressIsRefused) {
    const Bytes voice = {0x30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    auto song = [&](Bytes head, Bytes events) {
        head.insert(head.end(), voice.begin(), voice.end());
        head.insert(head.end(), events.begin(), events.end());
        return head;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"a header that is not zeros", song({1, 0, 0, 0}, {0x10, 60, 0x81, 0x20})},
        {"a note held past a label", song({0, 0, 0, 0}, {0x10, 60, 0x81, 0x51, 0x81, 0x20})},
        {"a note on a sounding note", song({0, 0, 0, 0}, {0x10, 60, 0x81, 0x10, 62, 0x81, 0x20})},
        {"an off before an on's own tick is over", song({0, 0, 0, 0}, {0x11, 60, 0x81, 0x10, 62, 0x21, 0x81, 0x20})},
        {"a note of no time", song({0, 0, 0, 0}, {0x10, 60, 0x20, 0x81})},
        {"an event cut short", song({0, 0, 0, 0}, {0x10})},
        {"channel 9", song({0, 0, 0, 0}, {0x19, 60, 0x81, 0x29})},
        {"a note above 127", song({0, 0, 0, 0}, {0x10, 200, 0x81, 0x20})},
        {"a repeat count of 0", song({0, 0, 0, 0}, {0x51, 0x81, 0x61, 0})},
        {"a note on a channel without a voice", song({0, 0, 0, 0}, {0x12, 60, 0x81, 0x22})},
        {"a jump to a label not yet passed", song({0, 0, 0, 0}, {0x81, 0x63, 0xFE})},
    };
    for (const Case& c : cases) {
        std::string text, why;
        EXPECT_FALSE(songAsNotation(c.bytes, text, why)) << c.what << "\n" << text;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

}  // namespace
}  // namespace qx
