// The debug editor's number field and bit row, and the tag viewer's cursor, switches and names.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/game.h"
#include "dialogue/box_fixture.h"
#include "dialogue/tags.h"
#include "tools/debug_tools.h"

namespace qx {
namespace {

// One frame of keys: the ones pressed since the last snapshot and the ones only held down.
struct Keys {
    Keys(std::vector<int> p = {}, std::vector<int> h = {}) : pressed(std::move(p)), held(std::move(h)) {}
    std::vector<int> pressed, held;
};

void setSnapshot(Game& g, const Keys& k) {
    g.pf.input.snapshot.fill(0);
    for (int c : k.held) g.pf.input.snapshot[static_cast<std::size_t>(c)] = 1;
    for (int c : k.pressed) g.pf.input.snapshot[static_cast<std::size_t>(c)] = 3;
}

constexpr int kDigit[10] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // 0..9
constexpr int kBackspace = 14, kMinus = 12, kKpPlus = 78, kInsert = 82, kDelete = 83, kC = 46, kV = 47;

TEST(DebugEditor, NumberFieldFrames) {
    struct Case {
        const char* what;
        int value, min, max;
        std::vector<Keys> frames;
        int want;
    } cases[] = {
        {"right wraps past the highest index", 104, 0, 104, {{{scan::Right}}}, 0},
        {"left wraps below 0", 0, 0, 104, {{{scan::Left}}}, 104},
        {"digits append", 0, -32768, 32767, {{{kDigit[4]}}, {{kDigit[2]}}}, 42},
        {"40000 is above the limit", 0, -32768, 32767,
         {{{kDigit[4]}}, {{kDigit[0]}}, {{kDigit[0]}}, {{kDigit[0]}}, {{kDigit[0]}}}, 32767},
        {"backspace after the limit", 0, -32768, 32767,
         {{{kDigit[4]}}, {{kDigit[0]}}, {{kDigit[0]}}, {{kDigit[0]}}, {{kDigit[0]}}, {{kBackspace}}}, 3276},
        {"backspace to nothing is 0", 7, -32768, 32767, {{{kBackspace}}, {{kBackspace}}}, 0},
        {"the sign of 0 does not flip", 0, -32768, 32767, {{{kMinus}}, {{kDigit[5]}}}, 5},
        {"the sign flips once a digit is there", 5, -32768, 32767, {{{kMinus}}, {{kDigit[3]}}}, -53},
        {"plus flips it back", -5, -32768, 32767, {{{kKpPlus}}}, 5},
        {"no sign without negative values", 5, 0, 100, {{{kMinus}}}, 5},
        {"clamped to the maximum", 0, 0, 20, {{{kDigit[9]}}, {{kDigit[9]}}}, 20},
        {"-32768 stays while only looked at", -32768, -32768, 32767, {{}, {}}, -32768},
        {"the number keys in the order 1..9, 0", 0, -32768, 32767, {{{kDigit[0], kDigit[1]}}}, 10},
    };
    for (const Case& c : cases) {
        auto game = std::make_unique<Game>();
        int v = c.value;
        for (const Keys& k : c.frames) {
            setSnapshot(*game, k);
            v = editNumberField(*game, v, c.min, c.max, scan::Left, scan::Right);
        }
        EXPECT_EQ(v, c.want) << c.what;
    }
}

TEST(DebugEditor, CopyAndPasteShareOneValue) {
    struct Case {
        Keys copy, paste;
    } cases[] = {
        {{{kC}, {scan::Ctrl}}, {{kV}, {scan::Ctrl}}},
        {{{kInsert}, {scan::Ctrl}}, {{kInsert}, {scan::LShift}}},
        {{{}, {kDelete, 54}}, {{kInsert}, {54}}},  // Delete held with the right Shift
    };
    for (const Case& c : cases) {
        auto game = std::make_unique<Game>();
        setSnapshot(*game, c.copy);
        EXPECT_EQ(editNumberField(*game, 123, -32768, 32767, scan::Left, scan::Right), 123);
        setSnapshot(*game, c.paste);
        EXPECT_EQ(editNumberField(*game, 5, -32768, 32767, scan::Left, scan::Right), 123);
        setSnapshot(*game, c.paste);  // pasted values are kept within the field's limits
        EXPECT_EQ(editNumberField(*game, 5, 0, 50, scan::Left, scan::Right), 50);
    }
}

// The whole screen on a headless game: down to the bits row, toggle bit 15 and bit 0, leave.
TEST(DebugEditor, BitRowTogglesBits) {
    test::TempDir dir;
    test::HeadlessGame hg("1 tap DOWN\n2 tap DOWN\n3 tap F\n4 tap DIGIT0\n5 tap UP\n7 tap ESC\n", dir, 100);
    Game& g = *hg.game;
    std::vector<Word> words(21, 0);
    words[0] = 0;
    runDebugEditor(g, words.data(), "gmap", 20);
    EXPECT_EQ(words[0], -32767);  // bit 15 and bit 0; the value row leaves it as it is
    EXPECT_EQ(g.pf.timer.frame, 7);
}

class TagViewer : public testing::BoxGame {
protected:
    void frame(const Keys& k) {
        setSnapshot(*g, k);
        drawTagViewer(*g);
    }
    // Colour of the text on row r of the viewer, right of the cursor's arrow.
    int rowColour(int r) {
        const Page& p = g->pf.video.pages[static_cast<std::size_t>(g->drawPage)];
        for (int y = 10 * r + 1; y < 10 * r + 9; ++y)
            for (int x = 17; x < 200; ++x) {
                int c = p[static_cast<std::size_t>(y * 320 + x)];
                if (c == 15 || c == 8) return c;
            }
        return -1;
    }
};

TEST_F(TagViewer, ScrollsSwitchesAndShowsNames) {
    file.tagNames = authoring::TagNames{{"", "", "Door open", "Key found"}};
    load();
    // Tags 0 and 1 are reserved and never show as on, even when their bits are set.
    setTag(*g, 0, true);
    setTag(*g, 3, true);
    frame({});
    EXPECT_EQ(rowColour(0), 8);
    EXPECT_EQ(rowColour(1), 8);
    EXPECT_EQ(rowColour(2), 8);
    EXPECT_EQ(rowColour(3), 15);
    EXPECT_EQ(tagName(*g, 2), "Door open");
    EXPECT_EQ(tagName(*g, 900), "");  // beyond the lump
    EXPECT_EQ(tagName(*g, -1), "");

    for (int i = 0; i < 6; ++i) frame({{kKpPlus}});
    EXPECT_EQ(g->debug.tagCursor, 6);
    EXPECT_EQ(g->debug.tagFirst, 2);
    for (int i = 0; i < 5; ++i) frame({{kMinus}});
    EXPECT_EQ(g->debug.tagCursor, 1);
    EXPECT_EQ(g->debug.tagFirst, 1);
    frame({{kMinus, kKpPlus}});  // one step back, one forward
    EXPECT_EQ(g->debug.tagCursor, 1);

    g->debug.tagCursor = 1999;
    frame({{kKpPlus}});
    EXPECT_EQ(g->debug.tagCursor, 1999);
    EXPECT_EQ(g->debug.tagFirst, 1995);
    frame({{kKpPlus}, {scan::Ctrl}});
    EXPECT_TRUE(readTag(*g, 1999));
    frame({{kMinus}, {scan::Ctrl}});
    EXPECT_FALSE(readTag(*g, 1999));
    EXPECT_EQ(g->debug.tagCursor, 1999);
}

TEST_F(TagViewer, DamagedNamesStayWithinTheirLimits) {
    authoring::Bytes names(42 * 3, 0);
    auto put = [&](std::size_t at, int v) {
        names[at] = static_cast<std::uint8_t>(v & 0xFF);
        names[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    put(84, 30000);  // tag 2: a length far beyond 20
    for (int i = 1; i <= 20; ++i) put(84 + 2 * static_cast<std::size_t>(i), i == 1 ? 700 : (i == 2 ? -5 : 'x'));
    names.resize(42 * 2 + 10);  // and the record cut short
    file.extraLumps.push_back({".tmn", names});
    load();
    const std::string name = tagName(*g, 2);
    ASSERT_EQ(name.size(), 20u);
    EXPECT_EQ(static_cast<unsigned char>(name[0]), 255);
    EXPECT_EQ(name[1], '\0');
    EXPECT_EQ(name[2], 'x');
    EXPECT_EQ(name[5], '\0');  // past the end of the lump
}

}  // namespace
}  // namespace qx
