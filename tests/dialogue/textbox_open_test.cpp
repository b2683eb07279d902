// Opening and drawing text boxes: the instead chain, the reveal, the placement of the choice box.
#include "dialogue/box_fixture.h"
#include "dialogue/tags.h"
#include "dialogue/textbox.h"
#include "core/calls.h"
#include "platform/video.h"

namespace qx {
namespace {

using testing::BoxGame;

TEST_F(BoxGame, InsteadChainsEndWhereTheirConditionsSay) {
    box(1, {"one"});
    box(2, {"two"}).insteadCondition = -1, box(2).insteadTarget = 3;
    box(3, {"three"});
    box(4, {"self"}).insteadCondition = -1, box(4).insteadTarget = 4;
    box(5, {"to a script"}).insteadCondition = -1, box(5).insteadTarget = -7;
    box(6, {"ping"}).insteadCondition = -1, box(6).insteadTarget = 7;
    box(7, {"pong"}).insteadCondition = -1, box(7).insteadTarget = 6;
    box(8, {"on tag 10"}).insteadCondition = 10, box(8).insteadTarget = 1;
    box(9, {"off tag 10"}).insteadCondition = -10, box(9).insteadTarget = 1;
    box(10, {"zero never"}).insteadCondition = 0, box(10).insteadTarget = 1;
    box(11, {"one never"}).insteadCondition = 1, box(11).insteadTarget = 1;
    quietScript(7);
    load();
    struct Case {
        int open;
        const char* shown;  // nullptr: no box
    } cases[] = {
        {1, "one"},  {2, "three"},  {4, "self"},  {5, nullptr},  {6, "ping"},  // 100 jumps end back on 6
        {7, "pong"}, {8, "on tag 10"}, {9, "one"}, {10, "zero never"}, {11, "one never"},
        {500, ""},   {-3, ""},  // past the lump, or no record at all: an empty box
    };
    for (const Case& c : cases) {
        g->textBoxShowing = 0;
        g->box.speaker = 4;
        openTextBox(*g, c.open);
        if (!c.shown) {
            EXPECT_EQ(g->textBoxShowing, 0) << "box " << c.open;
            EXPECT_EQ(g->box.speaker, -1) << "box " << c.open;
            continue;
        }
        EXPECT_EQ(g->textBoxShowing, 8) << "box " << c.open;
        EXPECT_EQ(g->box.lines[0], c.shown) << "box " << c.open;
        EXPECT_EQ(g->box.speaker, 4) << "box " << c.open;
    }
}

TEST_F(BoxGame, OpeningAppliesItsTagChangesAndReadsTheWholeRecord) {
    authoring::TextBox& t = box(1, {"A line of exactly thirty-eight chars!!"});
    t.tagCondition = -1, t.tagChange1 = 20, t.tagChange2 = -21;
    t.choicesOffered = true;
    t.choices = {authoring::TextChoice{"Yes", 30}, authoring::TextChoice{"Fifteen letters", -31}};
    t.verticalPosition = 3, t.shrink = 2, t.textColour = 9, t.boxColour = 4;
    authoring::TextBox& never = box(2);
    never.tagCondition = 0, never.tagChange1 = 22;  // 0 never holds here
    load();
    setTag(*g, 21, true);
    openTextBox(*g, 1);
    EXPECT_TRUE(readTag(*g, 20));
    EXPECT_FALSE(readTag(*g, 21));
    EXPECT_EQ(g->box.lines[0], "A line of exactly thirty-eight chars!!");
    EXPECT_EQ(g->box.choiceText[0], "Yes");
    EXPECT_EQ(g->box.choiceText[1], "Fifteen letters");
    EXPECT_EQ(g->box.choiceTag[1], -31);
    EXPECT_EQ(g->box.flags, 1);
    EXPECT_EQ(g->box.appearance, (std::array<Word, 7>{3, 2, 9, 4, 0, 0, 0}));
    openTextBox(*g, 2);
    EXPECT_FALSE(readTag(*g, 22));
}

// Line i is drawn from the (i + 1)-th frame on; the box can be closed once the eighth has been seen.
TEST_F(BoxGame, LinesAppearOneAFrame) {
    box(1, {"AAAA", "AAAA", "AAAA", "AAAA", "AAAA", "AAAA", "AAAA", "AAAA"}).noBox = true;
    load();
    openTextBox(*g, 1);
    for (int frame = 1; frame <= 9; ++frame) {
        EXPECT_FALSE(textBoxFullyShown(*g)) << "before frame " << frame;
        blankPage(g->pf, g->drawPage);
        drawTextBox(*g);
        for (int i = 0; i < 8; ++i) {
            const bool drawn = drawnColour(15, 10 * i + 8, 10 * i + 16) > 0;
            EXPECT_EQ(drawn, i < frame) << "line " << i << " on frame " << frame;
        }
        if (frame == 8) break;
    }
    EXPECT_TRUE(textBoxFullyShown(*g));
}

TEST_F(BoxGame, BoxAndChoicePlacement) {
    struct Case {
        int position, shrink;
        int boxTop, boxHeight, choiceTop;
    } cases[] = {
        {0, 0, 4, 88, 100},   // the choice box below the text box
        {5, 3, 24, 76, 108},
        {20, 0, 84, 88, 20},  // m would be 180: the choice box goes to the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "position " << c.position << " shrink " << c.shrink);
        file.textBoxes.clear();
        authoring::TextBox& t = box(1, {"x"});
        t.verticalPosition = c.position, t.shrink = c.shrink, t.solidBox = true, t.boxColour = 2;  // scheme 3
        t.choicesOffered = true;
        t.choices = {authoring::TextChoice{"Go", 0}, authoring::TextChoice{"Stay", 0}};
        load();
        blankPage(g->pf, g->drawPage);
        openTextBox(*g, 1);
        drawTextBox(*g);
        const Page& p = g->pf.video.pages[static_cast<std::size_t>(g->drawPage)];
        auto at = [&](int x, int y) { return static_cast<int>(p[static_cast<std::size_t>(y * 320 + x)]); };
        // The text box's left edge runs from its top row to its bottom row.
        EXPECT_EQ(at(4, c.boxTop + 2), 3 * 16 + 12);
        EXPECT_EQ(at(4, c.boxTop + c.boxHeight - 3), 3 * 16 + 12);
        EXPECT_NE(at(4, c.boxTop + c.boxHeight + 1), 3 * 16 + 12);
        // The choice box (42 wide for "Stay") centred on 160; its fill beside the text.
        EXPECT_EQ(at(139, c.choiceTop + 12), 3 * 16 + 12);
        EXPECT_EQ(at(140, c.choiceTop + 12), 3 * 16 + 2);
        EXPECT_NE(at(139, c.choiceTop - 2), 3 * 16 + 12);
        hg.reset();
    }
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// A damaged record: every appearance word at its extremes, all flags, choices with no terminator.
TEST_F(BoxGame, ExtremeRecordWordsStayOnThePage) {
    for (int extreme : {32767, -32768}) {
        SCOPED_TRACE(extreme);
        authoring::Bytes say(2 * 400, 0xFF);  // box 1 all 0xFF: lines of character 255, every flag
        for (int k = 0; k < 7; ++k) {
            say[400 + 386 + 2 * static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(extreme & 0xFF);
            say[400 + 387 + 2 * static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((extreme >> 8) & 0xFF);
        }
        for (int k : {4, 5})  // no backdrop or song: those are pictures and files, tested elsewhere
            say[400 + 386 + 2 * static_cast<std::size_t>(k)] = say[400 + 387 + 2 * static_cast<std::size_t>(k)] = 0;
        for (int k = 0; k < 21; ++k)  // and no effects
            say[400 + 305 + 2 * static_cast<std::size_t>(k)] = say[400 + 306 + 2 * static_cast<std::size_t>(k)] = 0;
        file.extraLumps = {{".say", say}};
        load();
        openTextBox(*g, 1);
        EXPECT_EQ(g->box.lines[7].size(), 38u);
        EXPECT_EQ(g->box.choiceText[1].size(), 15u);
        for (int f = 0; f < 9; ++f) drawTextBox(*g);
        EXPECT_TRUE(textBoxFullyShown(*g));
        hg.reset();
    }
}

}  // namespace
}  // namespace qx
