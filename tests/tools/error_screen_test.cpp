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

void bindRomFont(Game& g) {
    buildFontFromRom(g.font.data());
    bindFont(g.pf, g.font.data());
}

void writeImage(const std::string& path, const std::vector<Word>& words) {
    std::ofstream out(path, std::ios::binary);
    const std::uint16_t len = static_cast<std::uint16_t>(words.size() * 2);
    const unsigned char header[7] = {0xFD, 0x99, 0x99, 0, 0, static_cast<unsigned char>(len & 0xFF), static_cast<unsigned char>(len >> 8)};
    out.write(reinterpret_cast<const char*>(header), 7);
    for (Word w : words) {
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
    EXPECT_EQ(countColour(g, 0, 15, 28, 35), 0);
    EXPECT_GT(countColour(g, 0, 7, 40, 67), 200);
}

TEST(ErrorScreen, ALongMessageStaysReadableOnTwoLines) {
    TempDir dir;
    HeadlessGame hg("1 tap A\n", dir);
    Game& g = *hg.game;
    bindRomFont(g);
    showError(g, "general data missing from /tmp/quendrix-abcdef/playing.tmp/TEST");
    EXPECT_GT(countColour(g, 0, 15, 20, 27), 100);
    EXPECT_GT(countColour(g, 0, 15, 28, 35), 100);
}

TEST(ErrorScreen, EscapeEndsWithTheMessage) {
    TempDir dir;
    HeadlessGame hg("1 tap ESC\n", dir);
    Game& g = *hg.game;
    bindRomFont(g);
    try {
        showError(g, "general data missing from /x/TEST");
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
    EXPECT_TRUE(loadOrError(g, dir.file("test.gen"), arr.data(), 2, "unused"));
    // Only as many words as the array takes.
    EXPECT_EQ(arr, (std::array<Word, 4>{7, -2, 9, 9}));
    EXPECT_EQ(g.pf.timer.frame, 0);
}

TEST(LoadOrError, AMissingLumpShowsTheErrorAndLeavesTheArray) {
    TempDir dir;
    HeadlessGame hg("1 tap SPACE\n", dir);
    Game& g = *hg.game;
    bindRomFont(g);
    std::array<Word, 3> arr{1, 2, 3};
    EXPECT_FALSE(loadOrError(g, dir.file("none.mas"), arr.data(), arr.size(), "master palette missing from x"));
    EXPECT_EQ(arr, (std::array<Word, 3>{1, 2, 3}));
    EXPECT_GT(countColour(g, 0, 50, 11, 189), 40000);
}

}  // namespace
}  // namespace qx
