// The error screen and the guarded loader, on a headless game in this process.
#include <fstream>

#include <gtest/gtest.h>

#include "core/game.h"
#include "support/scenario.h"
#include "tools/error_screen.h"

namespace qx {
namespace {

using test::HeadlessGame;
using test::TempDir;
using test::countColour;

// Scripted key presses drive the error screen and the guarded loader, and the tests check return
// values, exceptions, wrapped text and pixel counts on page 0. Each test that shows the screen
// calls bindRomFont first, so that there are glyphs to count. The loader tests compare the target
// array before and after, with writeImage supplying the lump for the successful load. The tests of
// line breaks and path shortening call string functions directly and need no game.
void bindRomFont(Game& g) {
    buildFontFromRom(g.font.data());
    bindFont(g.pf, g.font.data());
}

void writeImage(const std::string& path, const std::vector<Word>& words) {
    std::ofstream out(path, std::ios::binary);
    const std::uint16_t len = static_cast<std::uint16_t>(words.size() * 2);
    // The length counts bytes, not words, and is stored low byte first: three words give 6, 0.
    const unsigned char header[7] = {0xFD, 0x99, 0x99, 0, 0, static_cast<unsigned char>(len & 0xFF), static_cast<unsigned char>(len >> 8)};
    out.write(reinterpret_cast<const char*>(header), 7);
    for (Word w : words) {
        // Masking after the shift also suits negative words: -2 becomes 0xFE, 0xFF.
        const unsigned char b[2] = {static_cast<unsigned char>(w & 0xFF), static_cast<unsigned char>((w >> 8) & 0xFF)};
        out.write(reinterpret_cast<const char*>(b), 2);
    }
}

TEST(ErrorScreen, AnyKeyButEscapeGoesOnWithItsScanCode) {
    TempDir dir;
    HeadlessGame hg("1 tap A\n", dir);
    Game& g = *hg.game;
    bindRomFont(g);
    EXPECT_EQ(showError(g, "font missing from /x/TEST"), 30);
    EXPECT_EQ(g.pf.video.displayed, 0);
    // The box (scheme 3: fill 50, edge 60) and the message in colour 15 on page 0.
    EXPECT_GT(countColour(g, 0, 50, 11, 189), 40000);
    EXPECT_GT(countColour(g, 0, 60, 10, 190), 600);
    EXPECT_GT(countColour(g, 0, 15, 20, 27), 50);
    // A message that fits on one line must leave the second line's rows without colour 15.
    EXPECT_EQ(countColour(g, 0, 15, 28, 35), 0);
    EXPECT_GT(countColour(g, 0, 7, 40, 67), 200);
}

TEST(ErrorScreen, ALongMessageStaysReadableOnTwoLines) {
    TempDir dir;
    HeadlessGame hg("1 tap A\n", dir);
    Game& g = *hg.game;
    bindRomFont(g);
    // The message has 63 characters, so it needs both lines of 37; its path alone has exactly 37.
    showError(g, "general data missing from /tmp/quendrix-abcdef/playing.tmp/TEST");
    EXPECT_GT(countColour(g, 0, 15, 20, 27), 100);
    EXPECT_GT(countColour(g, 0, 15, 28, 35), 100);
}

// The two lines break between words, or after a "/" of a path; never inside a word that fits.
TEST(ErrorScreen, LongMessagesBreakBetweenWords) {
    struct Case {
        const char* name;
        std::string message, first, second;
    };
    const std::string longWord(45, 'x');
    const Case cases[] = {
        {"fits", "font missing from /x/TEST", "font missing from /x/TEST", ""},
        {"words", "the general data of this game is missing from it", "the general data of this game is", "missing from it"},
        {"path whole", "general data missing from /tmp/quendrix-*/playing.tmp/TEST", "general data missing from",
         "/tmp/quendrix-*/playing.tmp/TEST"},
        {"path split", "master palette missing from /home/someone/games/very/long/path/DEMO",
         "master palette missing from /home/", "someone/games/very/long/path/DEMO"},
        {"one long word", longWord, std::string(37, 'x'), std::string(8, 'x')},
        {"end shortened", "master palette missing from /home/someone/games/a/very/long/path/to/the/DEMO",
         "master palette missing from /home/", "...games/a/very/long/path/to/the/DEMO"},
    };
    // A path that fits on one line moves there whole; the 39 characters of
    // "/home/someone/games/very/long/path/DEMO" do not, so that one breaks after "/home/". When
    // the remainder is still too long, its front gives way to "...": 42 characters lose 8 and gain
    // 3, which makes 37 and keeps the file name.
    for (const Case& c : cases) {
        const MessageLines lines = wrapErrorMessage(c.message);
        EXPECT_EQ(lines.first, c.first) << c.name;
        EXPECT_EQ(lines.second, c.second) << c.name;
        EXPECT_LE(lines.first.size(), 37u) << c.name;
        EXPECT_LE(lines.second.size(), 37u) << c.name;
    }
}

TEST(ErrorScreen, TheScreenLeavesOutTheScratchDirectorysRandomPart) {
    Paths p;
    p.tempDir = "/tmp/quendrix-Ab12Cd/";
    EXPECT_EQ(screenFormOf(p, "font missing from /tmp/quendrix-Ab12Cd/playing.tmp/DEMO"),
              "font missing from /tmp/quendrix-*/playing.tmp/DEMO");
    // A path outside tempDir stays as it is.
    EXPECT_EQ(screenFormOf(p, "font missing from /elsewhere/DEMO"), "font missing from /elsewhere/DEMO");
    EXPECT_EQ(screenFormOf(Paths{}, "font missing from /tmp/x"), "font missing from /tmp/x");
}

TEST(ErrorScreen, EscapeEndsWithTheMessage) {
    TempDir dir;
    HeadlessGame hg("1 tap ESC\n", dir);
    Game& g = *hg.game;
    bindRomFont(g);
    try {
        showError(g, "general data missing from /x/TEST");
        // Reached only if showError returns; Escape has to leave it by throwing ErrorExit.
        FAIL() << "Escape returned";
    } catch (const ErrorExit& e) {
        EXPECT_EQ(e.message, "general data missing from /x/TEST");
    }
}

TEST(LoadOrError, LoadsAMemoryImageWithoutAScreen) {
    TempDir dir;
    HeadlessGame hg("", dir);
    Game& g = *hg.game;
    writeImage(dir.file("TEST.GEN"), {7, -2, 300});
    std::array<Word, 4> arr{9, 9, 9, 9};
    // The file is TEST.GEN but is asked for in lower case, so the lookup must not depend on case.
    // The count of 2 is below the three words stored.
    EXPECT_TRUE(loadOrError(g, dir.file("test.gen"), arr.data(), 2, "unused"));
    // Only as many words as the array takes.
    EXPECT_EQ(arr, (std::array<Word, 4>{7, -2, 9, 9}));
    // No frame has passed, so nothing waited for a key.
    EXPECT_EQ(g.pf.timer.frame, 0);
}

TEST(LoadOrError, AMissingLumpShowsTheErrorAndLeavesTheArray) {
    TempDir dir;
    HeadlessGame hg("1 tap SPACE\n", dir);
    Game& g = *hg.game;
    bindRomFont(g);
    std::array<Word, 3> arr{1, 2, 3};
    // After the key the loader returns false, and the caller goes on with the values it already
    // had.
    EXPECT_FALSE(loadOrError(g, dir.file("none.mas"), arr.data(), arr.size(), "master palette missing from x"));
    EXPECT_EQ(arr, (std::array<Word, 3>{1, 2, 3}));
    EXPECT_GT(countColour(g, 0, 50, 11, 189), 40000);
}

}  // namespace
}  // namespace qx
