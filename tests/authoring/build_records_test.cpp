// The manifest's words reach the records the way the game reads them: references as number + 1 where the
// game stores them so, scripts as negative numbers, tag conditions by sign.
#include "build_fixture.h"

namespace qx::build::test {
namespace {

using authoring::getWord;

// Every test in this class starts from these records, numbered from 0 in manifest order: Stick is
// item 0, Potion item 1, boat vehicle 0, tune song 0 and march song 1. Both songs share one file,
// so only their place in the list tells them apart. Adding an entry ahead of these shifts the
// numbers expected below.
class BuildRecords : public BuildProject {
protected:
    void SetUp() override {
        BuildProject::SetUp();
        manifest += R"(
[tags]
open = 7

[[items]]
name = "Stick"

[[items]]
name = "Potion"

[[vehicles]]
name = "boat"

[[songs]]
name = "tune"
file = "tune.song"

[[songs]]
name = "march"
file = "tune.song"
)";
        write("tune.song", "tempo 120\nvoice 0 clarinet\n0: c4/4 e4 g4 c5\n");
    }
    authoring::ArchiveContents built() {
        EXPECT_TRUE(build()) << allMessages();
        return contents();
    }
};

TEST_F(BuildRecords, TextBoxEffectsGiveTheirConditionalWords) {
    manifest += R"(
[[backdrops]]
file = "pictures/tiles.png"

[[formations]]
enemies = []

[[textBoxes]]
name = "busy"
instead = { if = "!tag:open", box = "hello" }
tags = { set = ["tag:open", "!tag:5"] }
battle = { if = "never", formation = 0 }
shop = { inn = 30 }
heroes = { if = "tag:open", add = "Ayla", moveOut = "Ayla", lock = "Ayla" }
next = { script = 7 }
money = { amount = -15 }
door = { if = 2, door = 3 }
item = { take = "Potion" }
choices = [{ text = "Yes", tag = "tag:open" }, { text = "No", tag = "!tag:open" }]
backdrop = 0
music = "march"
)";
    // The lump holds three records of 400 bytes, so the box added here is number 2, after the two
    // that the manifest already had.
    auto say = findLump(built(), "GAME.SAY");
    ASSERT_EQ(say.size(), 3u * 400);
    const std::size_t box = 2 * 400;
    // An absent condition is stored as -1 and "never" as 1. Read in order, the words are: instead
    // -7 and box 1; tags -1, 7, -5; battle 1, 0; shop -1 and -30 for the inn price; heroes 7 and
    // add 1; next -1 and script -7; money -1, -15; door 2, 3; item -1 and -2, since taking Potion
    // (item 1) gives -(1 + 1). The hero's moveOut and lock close the list as -1 and -1.
    const std::vector<int> expected = {-7, 1, -1, 7, -5, 1, 0, -1, -30, 7, 1, -1, -7, -1, -15, 2, 3, -1, -2, -1, -1};
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(getWord(say, box + 305 + 2 * k), expected[k]) << "conditional word " << k;
    EXPECT_EQ(say[box + 348], 1) << "choices offered";
    // The tags of the two choices lie 18 bytes apart, with the same signs as conditions: 7 sets
    // tag 7 on, -7 sets it off.
    EXPECT_EQ(getWord(say, box + 364), 7);
    EXPECT_EQ(getWord(say, box + 382), -7);
    EXPECT_EQ(getWord(say, box + 386 + 2 * 4), 1) << "backdrop 0 is stored as 1";
    EXPECT_EQ(getWord(say, box + 386 + 2 * 5), 2) << "song 1 is stored as 2";
}

TEST_F(BuildRecords, ReferencesAreStoredAsTheGameReadsThem) {
    // These edits depend on the exact text of the shared manifest. If a phrase is gone, find gives
    // npos and replace throws, so the test fails instead of running on an unchanged manifest.
    manifest.replace(manifest.find("textBox = \"hello\" }"), 19, "textBox = \"hello\", itemGiven = \"Potion\", vehicle = \"boat\" }");
    manifest.replace(manifest.find("tileset = \"outside\""), 19, "tileset = \"outside\"\nmusic = \"tune\"");
    manifest.replace(manifest.find("walkaboutPicture"), 16, "defaultWeapon = \"Potion\"\nwalkaboutPicture");
    manifest += R"(
[[enemies]]
name = "Rat"
item = "Potion"
spawnOnDeath = "Rat"
normalAttacks = [0]

[[attacks]]
name = "Bite"

[[formations]]
enemies = [{ enemy = "Rat", x = 10, y = 20 }]
music = "march"

[[formationSets]]
formations = [0]
)";
    auto c = built();
    // This lump is a memory image, so its words start after a 7-byte header; the record lumps read
    // below start at byte 0.
    auto npc = findLump(c, "GAME.N00");
    EXPECT_EQ(getWord(npc, 7 + 2 * 6), 2) << "itemGiven: item + 1";
    EXPECT_EQ(getWord(npc, 7 + 2 * 14), 1) << "vehicle: vehicle + 1";
    EXPECT_EQ(getWord(findLump(c, "GAME.MAP"), 2), 1) << "map music: song + 1";
    // Potion is item 1 and is stored as 1 here and as the enemy's drop, while the npc's itemGiven
    // above stores the same item as 2.
    EXPECT_EQ(getWord(findLump(c, "GAME.DT0"), 2 * 22), 1) << "default weapon: the item's own number";
    auto enemy = findLump(c, "GAME.DT1");
    EXPECT_EQ(getWord(enemy, 2 * 58), 1) << "drop: the item's own number";
    EXPECT_EQ(getWord(enemy, 2 * 79), 1) << "spawn: enemy + 1";
    EXPECT_EQ(getWord(enemy, 2 * 92), 1) << "attack slot: attack + 1";
    auto formation = findLump(c, "GAME.FOR");
    EXPECT_EQ(getWord(formation, 0), 1);
    EXPECT_EQ(getWord(formation, 2), 10);
    EXPECT_EQ(getWord(formation, 4), 20);
    EXPECT_EQ(getWord(formation, 2 * 33), 2) << "battle music: song + 1";
    EXPECT_EQ(getWord(findLump(c, "GAME.EFS"), 2), 1) << "formation set entry: formation + 1";
    EXPECT_FALSE(findLump(c, "GAME.1").empty()) << "song 1 has its lump";
}

TEST_F(BuildRecords, BattleBitsByNameAndByElement) {
    manifest += R"(
[[enemies]]
name = "Golem"
weakTo = [1]
strongTo = [0]
absorbs = [2]
types = [3]
flags = ["boss", "noFlee", 70]

[[attacks]]
name = "Fire"
elements = [0, 7]
failsOnType = [1]
bits = ["heals", "mayBeZero"]

[[attacks]]
name = "Plain"
)";
    auto c = built();
    auto enemy = findLump(c, "GAME.DT1");
    // The enemy's bits run on from word 74, 16 to a word: bit b is in word 74 + b / 16 at position
    // b % 16. Bit 70 therefore lands in word 78 at position 6.
    EXPECT_EQ(getWord(enemy, 2 * 74), (1 << 1) | (1 << 8)) << "weak to 1, strong against 0";
    EXPECT_EQ(getWord(enemy, 2 * 75), (1 << 2) | (1 << 11)) << "absorbs 2 (bit 18), type 3 (bit 27)";
    EXPECT_EQ(getWord(enemy, 2 * 77), (1 << 8) | (1 << 9)) << "boss 56, no flee 57";
    EXPECT_EQ(getWord(enemy, 2 * 78), 1 << 6) << "bit 70 by number";
    auto attacks = findLump(c, "GAME.DT6");
    // Attack bits are counted from word 20 in the same way, with element n at bit 5 + n. Bit 62
    // falls in word 23 at position 14, hence the 62 - 48.
    EXPECT_EQ(getWord(attacks, 2 * 20), 1 | (1 << 5) | (1 << 12)) << "heals, elements 0 and 7";
    EXPECT_EQ(getWord(attacks, 2 * 21), 1 << (30 - 16)) << "fails on type 1 (bit 30)";
    EXPECT_EQ(static_cast<std::uint16_t>(getWord(attacks, 2 * 23)), 1 << (62 - 48)) << "may be zero";
    // Plain is the second 80-byte record and sets nothing but its name, so this word shows a
    // default.
    EXPECT_EQ(getWord(attacks, 80 + 2 * 17), 1) << "an attack hits once unless told otherwise";
}

}  // namespace
}  // namespace qx::build::test
