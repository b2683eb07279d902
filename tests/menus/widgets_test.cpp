/*
 * Checks the menu helpers by their visible results: pixels left on a page, returned positions,
 * play clock fields and the chosen party slot. The drawing, text and list tests call a helper on a
 * fresh Game and compare with numbers worked out by hand. The clock tests set the backend's time
 * and then tick, while the picker tests let a key script drive a headless game. Setup comes before
 * the call under test: the font is bound before printing, a key snapshot is taken before the
 * cursor moves, and the slots are filled before a hero is picked.
 */
#include <gtest/gtest.h>

#include <memory>

#include "menus/widgets.h"
#include "platform/backend.h"
#include "core/game.h"
#include "support/scenario.h"

namespace qx {
namespace {

// Pages are rows of 320 bytes, so (28, 38) is byte 38 * 320 + 28 = 12188. Nothing checks the
// range: an x of 320 would read the first pixel of the next row.
int pixel(const Platform& pf, int page, int x, int y) {
    return pf.video.pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(y * 320 + x)];
}

TEST(Boxes, CentreBoxFillsAndFramesOneMoreToTheRightAndBelow) {
    auto game = std::make_unique<Game>();
    Platform& pf = game->pf;
    // The box starts at 160 - 120 / 2 = 100 and 100 - 30 / 2 = 85. Its fill ends at 219 and 114,
    // and the right and bottom edges lie one further, at 220 and 115.
    centreBox(pf, 160, 100, 120, 30, 1, 0);
    for (int y = 80; y < 120; ++y)
        for (int x = 95; x < 225; ++x) {
            bool edge = ((y == 85 || y == 115) && x >= 100 && x <= 219) || (x == 100 && y >= 85 && y <= 114) ||
                        (x == 220 && y >= 85 && y <= 115);
            bool fill = x >= 100 && x <= 219 && y >= 85 && y <= 114;
            // The edge is tested first because the top row and left column also lie within the
            // fill's range.
            int want = edge ? 28 : fill ? 18 : 0;
            ASSERT_EQ(pixel(pf, 0, x, y), want) << x << "," << y;
        }
    centreBox(pf, 10, 10, 5, 4, 2, 1);  // an odd width: x0 = 10 - 2
    EXPECT_EQ(pixel(pf, 1, 8, 8), 44);
    EXPECT_EQ(pixel(pf, 1, 7, 9), 0);
    EXPECT_EQ(pixel(pf, 1, 9, 9), 34);
    centreBox(pf, 0, 0, 100, 100, 1, 2);  // clipped at the page's edges without harm
    EXPECT_EQ(pixel(pf, 2, 0, 0), 18);
}

TEST(Boxes, CentreFuzzKeepsEveryOtherPixelOfThePictureBehind) {
    auto game = std::make_unique<Game>();
    Platform& pf = game->pf;
    pf.video.pages[0].fill(7);
    centreFuzz(pf, 160, 100, 120, 30, 1, 0);
    EXPECT_EQ(pixel(pf, 0, 100, 85), 28);  // solid edges
    EXPECT_EQ(pixel(pf, 0, 220, 115), 28);
    // Columns 101 to 218 leave out the solid edges. They are 118, an even number, so strict
    // alternation gives 59 of each colour.
    int filled = 0, kept = 0;
    for (int x = 101; x < 219; ++x) {
        filled += pixel(pf, 0, x, 90) == 18;
        kept += pixel(pf, 0, x, 90) == 7;
    }
    EXPECT_EQ(filled, kept);
    EXPECT_NE(pixel(pf, 0, 101, 90), pixel(pf, 0, 101, 91));
}

TEST(Text, EdgePrintOutlinesAndLeavesTheColoursSet) {
    auto game = std::make_unique<Game>();
    Platform& pf = game->pf;
    for (int c = 0; c < 8; ++c) setWordByte(game->font.data(), 8 * 'A' + c, 0xFF);  // 'A' a full square
    bindFont(pf, game->font.data());
    // The glyph lands one pixel right of and below the given position, on 21..28 by 31..38, which
    // leaves columns 20 and 29 and rows 30 and 39 for the outline.
    edgePrint(pf, "A", 20, 30, 9, 0);
    EXPECT_EQ(pixel(pf, 0, 21, 31), 9);
    EXPECT_EQ(pixel(pf, 0, 28, 38), 9);
    EXPECT_EQ(pixel(pf, 0, 20, 31), kOutlineColour);
    EXPECT_EQ(pixel(pf, 0, 21, 30), kOutlineColour);
    EXPECT_EQ(pixel(pf, 0, 29, 38), kOutlineColour);
    EXPECT_EQ(pixel(pf, 0, 28, 39), kOutlineColour);
    EXPECT_EQ(pixel(pf, 0, 20, 30), 0);  // the corners stay
    EXPECT_EQ(pf.text.fg, 9);
    EXPECT_EQ(pf.text.bg, 0);
}

TEST(Text, CentreTextX) {
    struct Case {
        // Text is 8 pixels a character and the right limit wins over the left: 3 characters on 318
        // would start at 306 but are pulled back to 319 - 24 = 295, and 40 characters end up at
        // 319 - 320 = -1.
        int length, cx, want;
    } cases[] = {{40, 160, -1}, {40, 0, -1}, {3, 318, 295}, {3, 5, 0}, {4, 160, 144}, {0, 160, 160}};
    for (const Case& c : cases) EXPECT_EQ(centreTextX(std::string(static_cast<std::size_t>(c.length), 'x'), c.cx), c.want) << c.length << " on " << c.cx;
}

TEST(ListCursor, MovesByTheRawKeysAndStopsAtTheEnds) {
    auto game = std::make_unique<Game>();
    Platform& pf = game->pf;
    struct Case {
        int key, pt, top, wantPt, wantTop, wantChanged;
    } cases[] = {
        {scan::Up, 0, 0, 0, 0, 0},       // at the first entry
        {scan::Up, 0, 3, 0, 0, 1},       // only the top moves
        {scan::Down, 4, 0, 5, 0, 1},
        {scan::Down, 20, 15, 20, 15, 0},  // at the last entry
        {scan::PgDn, 2, 0, 12, 2, 1},
        {scan::PgUp, 12, 8, 2, 2, 1},
        {scan::PgUp, 3, 0, 0, 0, 1},
    };
    // The list runs from 0 to 20 with a page step of 10. The top follows the cursor: PgDn from 2
    // gives 12 and pulls the top to 2, and PgUp from 12 gives 2 and does the same.
    for (const Case& c : cases) {
        keyboardHandler(pf, c.key, true);
        takeKeySnapshot(pf);
        int pt = c.pt, top = c.top;
        EXPECT_EQ(listCursor(pf, pt, top, 0, 20, 10), c.wantChanged) << "key " << c.key << " pt " << c.pt;
        EXPECT_EQ(pt, c.wantPt);
        EXPECT_EQ(top, c.wantTop);
        // All cases share one Platform, so the key is released and the snapshot renewed before the
        // next case presses its own.
        keyboardHandler(pf, c.key, false);
        takeKeySnapshot(pf);
        takeKeySnapshot(pf);
    }
}

class PlayClockFixture : public ::testing::Test {
protected:
    // The platform holds a bare pointer to the backend, which is declared before the game so that
    // it is destroyed after it.
    std::unique_ptr<Backend> backend = makeHeadlessBackend();
    std::unique_ptr<Game> game = std::make_unique<Game>();
    Game& g = *game;
    void SetUp() override { g.pf.backend = backend.get(); }
    // The time is absolute, counted from the backend's zero, not a delay added to the previous
    // call.
    void at(double seconds) { backend->sleepUntilMicros(static_cast<std::uint64_t>(seconds * 1e6)); }
    std::array<int, 4> clock() const {
        return {g.gen[GeneralData::playDays], g.gen[GeneralData::playHours], g.gen[GeneralData::playMinutes],
                g.gen[GeneralData::playSeconds]};
    }
};

TEST_F(PlayClockFixture, StepsTenSecondsAtMostOncePerTenRealSeconds) {
    tickPlayClock(g);
    EXPECT_EQ(clock()[3], 0);
    at(9.9);
    tickPlayClock(g);
    EXPECT_EQ(clock()[3], 0);
    at(10.0);
    tickPlayClock(g);
    EXPECT_EQ(clock()[3], 10);
    at(45.0);  // long after: still one step
    tickPlayClock(g);
    // The second tick must add nothing: the first one takes 45 as the new reference rather than 10
    // + 10. That is also why 54.9, only 9.9 later, is still too early.
    tickPlayClock(g);
    EXPECT_EQ(clock()[3], 20);
    at(54.9);
    tickPlayClock(g);
    EXPECT_EQ(clock()[3], 20);
}

TEST_F(PlayClockFixture, CarriesIntoDaysAndStopsAtTheLastDay) {
    g.gen[GeneralData::playHours] = 23;
    g.gen[GeneralData::playMinutes] = 59;
    g.gen[GeneralData::playSeconds] = 50;
    at(10);
    tickPlayClock(g);
    EXPECT_EQ(clock(), (std::array<int, 4>{1, 0, 0, 0}));
    // 32767 is the largest value a signed 16-bit Word holds. The day count stays there while
    // hours, minutes and seconds still roll over to zero.
    g.gen[GeneralData::playDays] = 32767;
    g.gen[GeneralData::playHours] = 23;
    g.gen[GeneralData::playMinutes] = 59;
    g.gen[GeneralData::playSeconds] = 50;
    at(20);
    tickPlayClock(g);
    EXPECT_EQ(clock(), (std::array<int, 4>{32767, 0, 0, 0}));
}

TEST_F(PlayClockFixture, PassingMidnightCountsAStep) {
    // The reference is 5 seconds before midnight (86400) and the time is now 2, so only 7 seconds
    // have passed. A time lower than the reference counts as a step anyway and becomes the new
    // reference.
    g.playClockLast = 86395.0f;
    at(2.0);
    tickPlayClock(g);
    EXPECT_EQ(clock()[3], 10);
    EXPECT_FLOAT_EQ(g.playClockLast, 2.0f);
}

// Heroes in slots 0 and 2 of a headless game; the input script picks one.
class PickHeroFixture : public ::testing::Test {
protected:
    test::TempDir dir;
    std::unique_ptr<test::HeadlessGame> hg;
    // Borrowed from hg: it dangles after hg.reset() until start() sets it again.
    Game* g = nullptr;
    void start(const std::string& script, std::vector<int> slots) {
        hg = std::make_unique<test::HeadlessGame>(script, dir, 60);
        g = hg->game.get();
        static constexpr Word kKeys[13] = {72, 80, 75, 77, 57, 28, 29, 1, 56, 1, 15, 36, 51};
        for (int i = 0; i < 13; ++i) g->pf.input.keyTable[static_cast<std::size_t>(i)] = kKeys[i];
        // A nonzero heroId is what makes a slot count as occupied.
        for (int s : slots) g->party.slots[static_cast<std::size_t>(s)].heroId = 1;
    }
};

TEST_F(PickHeroFixture, OneHeroIsChosenWithoutThePicker) {
    start("", {2});
    // The fill marks the page, so that the check of its first byte shows a picker drawn over it.
    // The frame count staying 0 shows that no frame was run either.
    g->pf.video.pages[static_cast<std::size_t>(g->drawPage)].fill(5);
    EXPECT_EQ(pickHero(*g, "Who?"), 2);
    EXPECT_EQ(g->pf.timer.frame, 0);
    EXPECT_EQ(g->pf.video.pages[static_cast<std::size_t>(g->drawPage)][0], 5);
}

TEST_F(PickHeroFixture, RightSkipsEmptySlotsAndWraps) {
    // With slots 0 and 2 taken, Right goes from 0 to 2 and then wraps to 0, and Left from 0 wraps
    // to 2. Esc gives -1 instead of a slot.
    struct Case {
        std::string script;
        int want;
    } cases[] = {
        {"2 tap ENTER\n", 0},
        {"2 tap RIGHT\n4 tap SPACE\n", 2},
        {"2 tap RIGHT\n4 tap RIGHT\n6 tap SPACE\n", 0},
        {"2 tap LEFT\n4 tap SPACE\n", 2},
        {"2 tap ESC\n", -1},
    };
    for (const Case& c : cases) {
        start(c.script, {0, 2});
        EXPECT_EQ(pickHero(*g, "Who?"), c.want) << c.script;
        // Without this, start() would build the next game in the same directory while the old one
        // was still alive, since the assignment frees the old one last.
        hg.reset();
    }
}

}  // namespace
}  // namespace qx
