// Talking to NPCs in the built player, headless: the box reveals line by line, the choice sets a tag
// that brings an NPC, a one-time NPC's gift box closes and it is gone.
#include <filesystem>

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using namespace authoring;

constexpr std::uint32_t kTextRgb = 0xFC00FC;  // master colour 250, only the boxes' text uses it

struct Talk : ::testing::Test {
    test::TempDir dir;
    std::string game = dir.file("talk.rpg");

    void SetUp() override {
        GameFile f = test::defaultGame();
        f.masterPalette.colours[250] = {63, 0, 63};
        GameMap m = defaultMap(16, 10);  // one screen: the camera stays at 0, 0
        m.npcDefs.defs.resize(3);
        m.npcDefs.defs[0].textBox = 1;                          // below the start: asks
        m.npcDefs.defs[1].appearTag1 = 10;                      // below left: only once the answer was yes
        m.npcDefs.defs[2].textBox = 2, m.npcDefs.defs[2].oneTimeId = 1;  // left: gives once
        m.npcs.npcs = {{3, 4, 1, 2, 0}, {2, 6, 2, 2, 0}, {2, 3, 3, 2, 0}};
        f.maps = {m};
        f.general.startX = 3, f.general.startY = 3;
        f.textBoxes.resize(3);
        TextBox& ask = f.textBoxes[1];
        for (int i = 0; i < 8; ++i) ask.lines[static_cast<std::size_t>(i)] = "Line " + std::to_string(i);
        ask.textColour = 250;
        ask.choicesOffered = true;
        ask.choices = {TextChoice{"Yes", 10}, TextChoice{"No", 11}};
        TextBox& gift = f.textBoxes[2];
        gift.lines[0] = "Take it";
        gift.textColour = 250;
        gift.verticalPosition = 20;  // low, below the giver
        gift.itemCondition = -1, gift.itemChange = 1;
        test::writeGame(f, game);
    }

    // Plays the script and returns the frame dump directory.
    std::string play(const std::string& name, const std::string& input, int frames) {
        const std::string out = dir.file(name), temp = dir.file(name + "-temp");
        fs::create_directory(out);
        fs::create_directory(temp);
        test::writeTextFile(dir.file(name + ".txt"), input);
        test::RunResult r = test::runPlayer({"--headless", "--seed", "1", "--input", dir.file(name + ".txt"), "--frames",
                                             std::to_string(frames), "--dump-frames", out, game},
                                            temp);
        EXPECT_EQ(r.status, 0) << r.err;
        return out;
    }
    static test::Bitmap frame(const std::string& out, int n) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.bmp", n);
        test::Bitmap b;
        EXPECT_TRUE(test::readBitmap(out + name, b)) << name;
        return b;
    }
    static int count(const test::Bitmap& b, std::uint32_t rgb, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += b.pixel(x, y) == rgb;
        return n;
    }
    // The screen area of map tile (x, y).
    static std::vector<std::uint32_t> tile(const test::Bitmap& b, int x, int y) {
        std::vector<std::uint32_t> v;
        for (int j = 0; j < 20; ++j)
            for (int i = 0; i < 20; ++i) v.push_back(b.pixel(20 * x + i, 20 * y + j));
        return v;
    }
};

const std::string kInput =
    "10 tap ENTER\n"                  // the title; with no saved game a new game starts
    "20 tap SPACE\n"                  // the NPC below (the leader faces down) opens its box
    "22 tap SPACE\n"                  // too early: the box is still revealing
    "32 tap DOWN\n34 tap UP\n"        // the answer goes to "No" and back to "Yes"
    "36 tap SPACE\n"                  // closed: tag 10 brings the NPC below left
    "40 tap LEFT\n45 tap SPACE\n"     // turn to the NPC on the left and talk
    "60 tap SPACE\n";                 // its box closes and it is gone

TEST_F(Talk, RevealChoiceTagAndOneTimeNpc) {
    const std::string out = play("run", kInput, 70);
    // Line i shows from the (i + 1)-th frame of the box on, and the early use key did nothing.
    for (int f = 19; f <= 30; ++f) {
        const test::Bitmap b = frame(out, f);
        for (int i = 0; i < 8; ++i) {
            const bool shown = count(b, kTextRgb, 8, 10 * i + 9, 60, 10 * i + 16) > 0;
            EXPECT_EQ(shown, f >= 20 + i) << "line " << i << " on frame " << f;
        }
    }
    // The choice box under the text box: the selected answer in colour 14, "Yes" over "No".
    const std::array<int, 3> c14 = defaultMasterPalette().colours[14];
    const std::uint32_t selected = static_cast<std::uint32_t>((c14[0] * 4) << 16 | (c14[1] * 4) << 8 | c14[2] * 4);
    for (auto [f, yes] : {std::pair{31, true}, {33, false}, {35, true}}) {
        const test::Bitmap b = frame(out, f);
        EXPECT_EQ(count(b, selected, 140, 102, 180, 110) > 0, yes) << "Yes on frame " << f;
        EXPECT_EQ(count(b, selected, 140, 112, 180, 120) > 0, !yes) << "No on frame " << f;
    }
    const test::Bitmap before = frame(out, 19), closing = frame(out, 36);
    EXPECT_EQ(count(closing, kTextRgb, 0, 0, 319, 199), 0) << "the box is closed";
    EXPECT_EQ(tile(frame(out, 35), 2, 6), tile(before, 2, 6)) << "no tagged NPC while the box is up";
    EXPECT_NE(tile(closing, 2, 6), tile(before, 2, 6)) << "the answer's tag brought the NPC";

    const test::Bitmap gift = frame(out, 55);
    EXPECT_GT(count(gift, kTextRgb, 0, 0, 319, 199), 0);
    EXPECT_NE(tile(gift, 2, 3), tile(gift, 1, 3)) << "the giver is there while it speaks";
    EXPECT_EQ(tile(frame(out, 60), 2, 3), tile(gift, 1, 3)) << "the one-time NPC has gone";
}

TEST_F(Talk, SameSeedAndInputGiveTheSameFrames) {
    const std::string a = play("a", kInput, 40), b = play("b", kInput, 40);
    for (int f : {20, 25, 33, 36, 40}) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.bmp", f);
        EXPECT_EQ(test::readBytes(a + name), test::readBytes(b + name)) << name;
    }
}

// The author's keys on the map: F8 shows the debug editor until Escape, F4 the tag viewer's
// stippled panel over the top left corner, F4 again takes it away.
TEST_F(Talk, DebugEditorAndTagViewerOverTheMap) {
    const std::string out =
        play("keys", "10 tap ENTER\n15 tap F8\n17 tap ESC\n20 tap F4\n24 tap F4\n", 27);
    const test::Bitmap map = frame(out, 14), editor = frame(out, 16), back = frame(out, 19);
    EXPECT_NE(map.pixel(5, 150), 0u);
    EXPECT_EQ(editor.pixel(5, 150), 0u) << "the editor blanks the screen";
    EXPECT_NE(editor.pixel(160, 120), 0u) << "its box in the middle";
    EXPECT_GT(count(editor, editor.pixel(160, 120), 92, 72, 228, 126), 100);
    EXPECT_EQ(tile(back, 0, 7), tile(map, 0, 7)) << "Escape goes back to the map";
    const test::Bitmap viewer = frame(out, 21), gone = frame(out, 25);
    EXPECT_NE(tile(viewer, 1, 1), tile(map, 1, 1)) << "the panel covers the top left";
    EXPECT_EQ(tile(viewer, 12, 5), tile(map, 12, 5)) << "and nothing else";
    EXPECT_EQ(tile(gone, 1, 1), tile(map, 1, 1));
}

}  // namespace
}  // namespace qx
