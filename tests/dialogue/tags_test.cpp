#include <gtest/gtest.h>

#include <memory>

#include "dialogue/tags.h"
#include "core/game.h"

namespace qx {
namespace {

class TagFixture : public ::testing::Test {
protected:
    std::unique_ptr<Game> game = std::make_unique<Game>();
    Game& g = *game;
};

TEST_F(TagFixture, ConditionRule) {
    setTag(g, 1, true);  // even if tag 1 were on, condition 1 never holds
    setTag(g, 5, true);
    struct Case {
        int t;
        bool dflt, want;
    } cases[] = {
        {0, false, false}, {0, true, true}, {1, true, false}, {-1, false, true}, {5, false, true},
        {6, true, false},  {-5, true, false}, {-6, false, true}, {2047, false, false}, {-2047, false, true},
        {2048, true, false}, {-2048, false, true}, {32767, true, false},  // beyond the store: off
    };
    for (const Case& c : cases) EXPECT_EQ(tagCondition(g, c.t, c.dflt), c.want) << "tag " << c.t;
}

TEST_F(TagFixture, ChangesAndBitAccess) {
    applyTagChange(g, 17);
    EXPECT_TRUE(readTag(g, 17));
    EXPECT_EQ(g.tags.words[1], 2);  // tag 17 is bit 1 of word 1
    applyTagChange(g, -17);
    EXPECT_FALSE(readTag(g, 17));
    for (int t : {-1, 0, 1}) applyTagChange(g, t);
    for (Word w : g.tags.words) EXPECT_EQ(w, 0);

    setTag(g, 2047, true);
    EXPECT_EQ(static_cast<UWord>(g.tags.words[127]), 0x8000);
    setTag(g, 2048, true);  // outside the store: nothing
    setTag(g, -3, true);
    EXPECT_FALSE(readTag(g, -3));
    EXPECT_FALSE(readTag(g, 4000));
    setTag(g, 1, true);  // plain bit access has no special cases
    EXPECT_TRUE(readTag(g, 1));
}

TEST_F(TagFixture, HeroTags) {
    // Definitions 0..2: have, alive, leader, active. Definition 2 reuses definition 0's have tag.
    g.party.heroTags = {{10, 11, 12, 13}, {20, 21, 22, 23}, {10, 0, 1, 33}};
    g.party.heroTags.resize(60);
    g.party.slots[1].heroId = 2;  // the leader (slot 0 is empty)
    g.party.slots[1].stats[0] = {0, 50};
    g.party.slots[7].heroId = 1;  // in the reserve
    g.party.slots[7].stats[0] = {5, 50};
    for (int t : {12, 13, 21, 33}) setTag(g, t, true);  // stale states are cleared
    evaluateHeroTags(g);
    EXPECT_TRUE(readTag(g, 20));
    EXPECT_FALSE(readTag(g, 21));  // HP 0
    EXPECT_TRUE(readTag(g, 22));
    EXPECT_TRUE(readTag(g, 23));
    EXPECT_TRUE(readTag(g, 11));
    EXPECT_FALSE(readTag(g, 12));
    EXPECT_FALSE(readTag(g, 13));  // reserve: not in the active party
    EXPECT_FALSE(readTag(g, 33));
    // Definition 2 holds no slot and clears tag 10 after definition 0 set it.
    EXPECT_FALSE(readTag(g, 10));
    EXPECT_FALSE(readTag(g, 1));
}

TEST_F(TagFixture, ActivePartyWithoutMaximumHpGetsOne) {
    g.party.heroTags.resize(60);
    g.party.slots[2].heroId = 1;
    g.party.slots[3].heroId = 1;
    evaluateHeroTags(g);
    EXPECT_EQ(g.party.slots[2].stats[0][1], 1);
    EXPECT_EQ(g.party.slots[3].stats[0][1], 0);
}

TEST_F(TagFixture, ItemTags) {
    g.inv.itemTags[4] = {40, 41, 42, 43, 3};
    g.inv.itemTags[5] = {50, 51, 52, 53, 0};  // no such item: never touched
    g.inv.itemTags[9] = {90, 91, 92, 93, 1};
    g.inv.stack(12) = static_cast<Word>((2 << 8) | 5);   // item 4 in the inventory
    g.party.slots[6].equipment[2] = 10;                  // item 9 worn in the reserve
    setTag(g, 43, true);
    setTag(g, 50, true);
    evaluateItemTags(g);
    EXPECT_TRUE(readTag(g, 40));
    EXPECT_TRUE(readTag(g, 41));
    EXPECT_FALSE(readTag(g, 42));
    EXPECT_FALSE(readTag(g, 43));
    EXPECT_TRUE(readTag(g, 50));
    EXPECT_TRUE(readTag(g, 90));
    EXPECT_FALSE(readTag(g, 91));
    EXPECT_TRUE(readTag(g, 92));
    EXPECT_FALSE(readTag(g, 93));
    g.party.slots[0].equipment[0] = 10;
    evaluateItemTags(g);
    EXPECT_TRUE(readTag(g, 93));
}

}  // namespace
}  // namespace qx
