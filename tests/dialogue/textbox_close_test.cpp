// Closing text boxes: the choice's tag, the effects in their order, the follow-up chain and what the
// world does once the last box of a chain closes.
#include "dialogue/box_fixture.h"
#include "dialogue/tags.h"
#include "dialogue/textbox.h"
#include "core/calls.h"
#include "menus/items.h"

namespace qx {
namespace {

using testing::BoxGame;

// Each test describes its boxes in file, calls load(), and then opens a box with show() and closes
// it with advanceTextBox(). Conditions are tag numbers: -1 holds whatever the tags are, and a
// positive number needs that tag on.
class BoxClose : public BoxGame {
protected:
    // Opens box n and shows it whole, as eight map frames do.
    void show(int n) {
        openTextBox(*g, n);
        for (int f = 0; f < 8; ++f) drawTextBox(*g);
        // A failed ASSERT here leaves only show(); the calling test goes on.
        ASSERT_TRUE(textBoxFullyShown(*g));
    }
    void press(int control) {
        // The control stays set until something changes it, so a later call in the same test still
        // sees it.
        g->pf.input.controls.fill(0);
        g->pf.input.controls[static_cast<std::size_t>(control)] = 2;
    }
    HeroSlot& slot(int s) { return g->party.slots[static_cast<std::size_t>(s)]; }
};

// Left turns on tag 5 and Right tag 6. Box 1 leads to box 2, which gives way to box 3 when tag 5
// is on, so the text that appears tells whether the tag was set before the follow-up was looked
// up.
TEST_F(BoxClose, TheChosenAnswersTagIsSetBeforeTheFollowUpOpens) {
    authoring::TextBox& ask = box(1, {"Which?"});
    ask.choicesOffered = true;
    ask.choices = {authoring::TextChoice{"Left", 5}, authoring::TextChoice{"Right", 6}};
    // ask must be finished before box(2) is called: box() may resize the vector, which leaves
    // earlier references dangling.
    ask.followCondition = -1, ask.followUp = 2;
    box(2, {"You went right"}).insteadCondition = 5, box(2).insteadTarget = 3;
    box(3, {"You went left"});
    load();
    struct Case {
        int control;
        int tagOn, tagOff;
        const char* next;
    } cases[] = {{ctl::Down, 6, 5, "You went right"}, {ctl::Up, 5, 6, "You went left"}};
    for (const Case& c : cases) {
        g->tags.words.fill(0);
        show(1);
        // This moves to the second answer. A second Down must stay there instead of wrapping
        // round, and Up goes back to the first.
        press(ctl::Down);
        chooseTextBoxAnswer(*g);
        press(c.control);
        chooseTextBoxAnswer(*g);
        press(ctl::Use);
        advanceTextBox(*g);
        EXPECT_TRUE(readTag(*g, c.tagOn));
        EXPECT_FALSE(readTag(*g, c.tagOff));
        EXPECT_EQ(g->textBoxShowing, 8);
        EXPECT_EQ(g->box.lines[0], c.next);
        EXPECT_EQ(g->box.choice, 0);
        advanceTextBox(*g);  // the follow-up closes
        EXPECT_EQ(g->textBoxShowing, 0);
    }
}

// The answer's tag is set first, so the box's own effects can depend on the answer.
TEST_F(BoxClose, TheAnswerDecidesTheEffectsThatFollowIt) {
    authoring::TextBox& sell = box(1, {"Buy a herb for 5?"});
    sell.choicesOffered = true;
    sell.choices = {authoring::TextChoice{"Yes", 20}, authoring::TextChoice{"No", -20}};
    // Yes turns tag 20 on and No turns it off, and all three effects ask for tag 20. The item and
    // hero changes are numbers plus one: 2 is item 1, the herb, and hero 1, Ben.
    sell.moneyCondition = 20, sell.money = -5;
    sell.itemCondition = 20, sell.itemChange = 2;
    sell.heroCondition = 20, sell.heroChange = 2;
    load();
    // No comes first because only the money is reset between rounds; the herb and the hero from a
    // purchase would still be there.
    for (auto [answer, bought] : {std::pair{1, false}, {0, true}}) {
        g->inv.money = 10;
        show(1);
        g->box.choice = answer;
        advanceTextBox(*g);
        EXPECT_EQ(g->inv.money, bought ? 5 : 10) << "answer " << answer;
        EXPECT_EQ((g->inv.stack(0) & 0xFF) == 2, bought) << "answer " << answer;
        EXPECT_EQ(slot(1).heroId == 2, bought) << "answer " << answer;
    }
}

TEST_F(BoxClose, TheWorldCatchesUpOnceWhenTheLastBoxOfAChainCloses) {
    // Tag 40 is the one that says the party has the item.
    file.items[1].itemTags = {40, 0, 0, 0};
    authoring::TextBox& gift = box(1, {"Take this herb"});
    gift.itemCondition = -1, gift.itemChange = 2;
    gift.followCondition = -1, gift.followUp = 2;
    box(2, {"Use it well"});
    load();
    show(1);
    advanceTextBox(*g);
    EXPECT_EQ(g->inv.stack(0) & 0xFF, 2);
    EXPECT_FALSE(readTag(*g, 40));  // the item tags wait for the end of the chain
    EXPECT_EQ(g->textBoxShowing, 8);
    // Opens box 2 afresh and draws it whole, since the box that followed had shown none of its
    // lines yet.
    show(2);
    press(ctl::Use);
    advanceTextBox(*g);
    EXPECT_TRUE(readTag(*g, 40));
    EXPECT_EQ(g->textBoxShowing, 0);
    EXPECT_EQ(g->pf.input.controls[ctl::Use], 0);  // the use key does not act again this frame
}

TEST_F(BoxClose, AFollowUpThatStartsAScriptInsteadClosesTheBox) {
    box(1, {"Bye"}).followCondition = -1, box(1).followUp = 2;
    // A negative target names a script, so -9 starts script 9 and no box takes the place of box 1.
    // The script is empty and changes nothing else.
    box(2).insteadCondition = -1, box(2).insteadTarget = -9;
    quietScript(9);
    load();
    show(1);
    advanceTextBox(*g);
    EXPECT_EQ(g->textBoxShowing, 0);
    EXPECT_EQ(g->box.speaker, -1);
}

// The sum is held between 0 and 2000000000: 100 - 32768 gives 0, and 1999999990 + 32767 gives the
// upper limit. Box 2 leaves the money alone because its tag is off.
TEST_F(BoxClose, MoneyStaysWithinItsRange) {
    box(1).moneyCondition = -1;
    box(2).moneyCondition = 7, box(2).money = 500;  // tag 7 is off
    load();
    struct Case {
        int box, amount;
        std::int32_t before, after;
    } cases[] = {{1, 25, 10, 35}, {1, -32768, 100, 0}, {1, 32767, 1999999990, 2000000000}, {2, 500, 10, 10}};
    for (const Case& c : cases) {
        g->inv.money = c.before;
        show(c.box);
        // Must come after show(), because opening the box reads its record in again and would
        // replace the amount.
        if (c.box == 1) g->box.conditionals[boxcond::money] = static_cast<Word>(c.amount);  // one record, many amounts
        advanceTextBox(*g);
        EXPECT_EQ(g->inv.money, c.after) << "box " << c.box << " amount " << c.amount;
    }
}

// Each step builds on the party the one before it left behind, so the order matters. Hero numbers
// are stored plus one, and the sign picks the direction: join or leave, to the active party or to
// the reserve.
TEST_F(BoxClose, HeroesJoinLeaveMoveAndLock) {
    box(1).heroCondition = -1, box(1).heroChange = 2;    // Ben joins
    box(2).heroCondition = -1, box(2).heroMove = -2;     // Ben to the reserve
    box(3).heroCondition = -1, box(3).heroMove = 2;      // and back
    box(4).heroCondition = -1, box(4).heroLock = -1;     // Ann locked
    box(5).heroCondition = -1, box(5).heroChange = -1;   // Ann leaves
    box(6).heroCondition = -1, box(6).heroChange = -2;   // Ben, the last hero, cannot leave
    load();
    auto ids = [&] {
        std::vector<int> v;
        // Slots 0 to 2 are in the active party; 40 is the reserve slot where Ben lands.
        for (int s : {0, 1, 2, 40}) v.push_back(slot(s).heroId);
        return v;
    };
    show(1), advanceTextBox(*g);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 0, 0}));
    show(2), advanceTextBox(*g);
    EXPECT_EQ(ids(), (std::vector<int>{1, 0, 0, 2}));
    show(3), advanceTextBox(*g);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 0, 0}));
    show(4), advanceTextBox(*g);
    EXPECT_EQ(readFlagBit(g->party.lockBits.data(), 0, 0), 1);
    show(5), advanceTextBox(*g);
    // Ann can leave although she is locked, and her slot stays empty: Ben does not move up.
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 0, 0}));
    show(6), advanceTextBox(*g);
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 0, 0}));
}

TEST_F(BoxClose, TheLastActiveHeroLeavingBringsUpAReserveHero) {
    box(1).heroCondition = -1, box(1).heroChange = -1;
    load();
    // With someone in the reserve Ann is not the last hero, so she may leave; Cat then moves from
    // slot 7 to the slot Ann left.
    addHero(*g, 3, 7);  // Cat waits in the reserve
    show(1), advanceTextBox(*g);
    EXPECT_EQ(slot(0).heroId, 3);
    EXPECT_EQ(slot(7).heroId, 0);
}

TEST_F(BoxClose, FreeHealingLeavesFallenHeroesWhenTheGameSaysSo) {
    box(1).shopCondition = -1, box(1).shopAction = 0;
    load();
    addHero(*g, 2, 1);
    for (bool noRevive : {false, true}) {
        writeFlagBit(g->gen.w.data(), GeneralData::optionBits, option::healNoRevive, noRevive ? 1 : 0);
        // The wounds are set again each round, as the first round healed them. Hero 0 is fallen
        // and depends on the option; hero 1 still has 3 HP and is healed in full both times.
        slot(0).stats[stat::hp][stat::cur] = 0;
        slot(1).stats[stat::hp][stat::cur] = 3;
        slot(1).stats[stat::mp][stat::cur] = 0;
        show(1), advanceTextBox(*g);
        EXPECT_EQ(slot(0).stats[stat::hp][stat::cur], noRevive ? 0 : slot(0).stats[stat::hp][stat::max]);
        EXPECT_EQ(slot(1).stats[stat::hp][stat::cur], slot(1).stats[stat::hp][stat::max]);
        EXPECT_EQ(slot(1).stats[stat::mp][stat::cur], slot(1).stats[stat::mp][stat::max]);
    }
}

TEST_F(BoxClose, TheSpeakerTurnsBackOnlyWhenItsDefinitionSaysSo) {
    authoring::GameMap& m = file.maps[0];
    m.npcDefs.defs.resize(2);
    m.npcDefs.defs[0].facing = 1;
    m.npcDefs.defs[1].facing = 0;
    // The third number is the definition plus one and the fourth the direction. NPC 0 uses the
    // definition with facing 1 and turns back to 3; NPC 1 uses the one with facing 0 and stays at
    // 0.
    m.npcs.npcs = {{2, 2, 1, 3, 0}, {4, 4, 2, 3, 0}};
    box(1, {"Hello"});
    load();
    for (int speaker : {0, 1}) {
        show(1);
        g->box.speaker = speaker;
        g->box.speakerFormerDir = 3;
        g->map.npcs[static_cast<std::size_t>(npc::at(npc::dir, speaker))] = 0;  // it turned to the leader
        advanceTextBox(*g);
        EXPECT_EQ(g->map.npcs[static_cast<std::size_t>(npc::at(npc::dir, speaker))], speaker == 0 ? 3 : 0);
        EXPECT_EQ(g->box.speaker, -1);
    }
}

// Backdrops are numbered from one, so 2 is the picture filled with 77. It is drawn on page 3,
// where the tileset lives, and closing the box has to bring back every pixel of that page.
TEST_F(BoxClose, ABoxsBackdropStandsBehindItWhileItShows) {
    authoring::Picture picture;
    picture.pixels.assign(authoring::Picture::kBytes, 77);
    file.backdrops = {authoring::Picture{}, picture};
    box(1, {"Look"}).backdrop = 2;
    load();
    const Page tileset = g->pf.video.pages[3];
    show(1);
    EXPECT_EQ(g->pf.video.pages[3][1000], 77);
    advanceTextBox(*g);
    EXPECT_EQ(g->pf.video.pages[3], tileset);
    EXPECT_EQ(g->box.appearance, (std::array<Word, 7>{}));

    // Number 1 is the first, blank picture, so after closing the page reads 0 there instead of the
    // tileset.
    g->gen[GeneralData::shownBackdrop] = 1;  // a backdrop the game shows stays behind the map
    show(1);
    advanceTextBox(*g);
    EXPECT_EQ(g->pf.video.pages[3][1000], 0);
}

}  // namespace
}  // namespace qx
