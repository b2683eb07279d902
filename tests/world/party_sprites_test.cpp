/*
 * Checks how party pictures and palettes are packed for drawing, which values a random spread can
 * give, and how encounter weights are read from the formation sets. The two loading tests write
 * small lumps to a scratch game and first fill the destination with a marker, so that an entry
 * left alone differs from one set to 0. The spread test needs just a seeded generator.
 */
#include <gtest/gtest.h>

#include "world/encounters.h"
#include "world/fixture.h"
#include "world/walkabouts.h"

namespace qx {
namespace {

using testing::ScratchGame;

TEST(PartyWalkabouts, PackedByVisibleIndexWithTheRestCleared) {
    ScratchGame s;
    Game& g = s.g();
    // .pt4 records 0..3: record r is all byte r + 1. Palettes (current layout): palette p is bytes 10p..10p+15.
    std::vector<std::uint8_t> pt4;
    for (int r = 0; r < 4; ++r) pt4.insert(pt4.end(), 1600, static_cast<std::uint8_t>(r + 1));
    s.writeBytes(".pt4", pt4);
    std::vector<std::uint8_t> pal(16 * 11, 0);
    pal[0] = 0x5C, pal[1] = 0x11, pal[2] = 9;  // 4444, last palette 9
    for (int p = 0; p < 10; ++p)
        for (int k = 0; k < 16; ++k) pal[static_cast<std::size_t>(16 * (p + 1) + k)] = static_cast<std::uint8_t>(10 * p + k);
    s.writeBytes(".pal", pal);

    g.pf.video.pages[2].fill(99);
    // Slots 1 and 3 must pack to indexes 0 and 1: picture 2 (bytes of 3) fills rows 0..4 and
    // picture 0 (bytes of 1) rows 5..9.
    g.party.slots[1].heroId = 1;
    g.party.slots[1].stats[stat::picture][stat::max] = 2;
    g.party.slots[1].stats[stat::palette][stat::max] = 3;
    g.party.slots[3].heroId = 1;
    g.party.slots[3].stats[stat::picture][stat::max] = 0;
    g.party.slots[3].stats[stat::palette][stat::max] = 5;
    EXPECT_EQ(loadPartyWalkabouts(g), 2);
    const Page& store = g.pf.video.pages[2];
    EXPECT_EQ(store[0], 3);
    EXPECT_EQ(store[5 * 320 - 1], 3);
    EXPECT_EQ(store[5 * 320], 1);
    EXPECT_EQ(store[10 * 320 - 1], 1);
    EXPECT_EQ(store[10 * 320], 0);
    EXPECT_EQ(store[20 * 320 - 1], 0);
    EXPECT_EQ(store[20 * 320], 99);  // NPC rows are not touched
    // Byte 1 of palette 3 is 10 * 3 + 1 = 31.
    EXPECT_EQ(g.spritePalettes[1], 31);
    EXPECT_EQ(g.spritePalettes[16 + 1], 51);
}

TEST(Encounters, RandomRangeStaysWithinItsBounds) {
    auto game = std::make_unique<Game>();
    seedRandom(game->rng, 7);
    // The spread rounds down and the top is exclusive: 27% of 19 is 5, so 14 up to 19 + 5 - 1 =
    // 23.
    struct Case {
        int n, percent, lo, hi;
    } cases[] = {{100, 60, 40, 159}, {19, 27, 14, 23}, {5, 50, 3, 6}, {10, 0, 10, 10}};
    for (const Case& c : cases) {
        int lo = 1 << 30, hi = -(1 << 30);
        for (int i = 0; i < 4000; ++i) {
            int v = randomRange(*game, c.n, c.percent);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo, c.lo) << c.n << " +- " << c.percent << "%";
        EXPECT_EQ(hi, c.hi);
    }
}

TEST(Encounters, WeightsAreWordZeroOfEachFormationSet) {
    ScratchGame s;
    // The 5 in word 1 must not be taken as a weight.
    s.writeRecordWords(".efs", 50, 0, {{0, 30}, {1, 5}});
    s.writeRecordWords(".efs", 50, 3, {{0, -2}});
    s.g().encounterWeights.fill(77);
    loadEncounterWeights(s.g());
    EXPECT_EQ(s.g().encounterWeights[0], 30);
    EXPECT_EQ(s.g().encounterWeights[1], 0);
    EXPECT_EQ(s.g().encounterWeights[3], -2);
    EXPECT_EQ(s.g().encounterWeights[99], 0);  // past the end of the lump
}

}  // namespace
}  // namespace qx
