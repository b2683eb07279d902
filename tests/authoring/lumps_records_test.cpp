// Byte layouts of the record writers, and their range errors.
#include <gtest/gtest.h>

#include <functional>

#include "lumps/battle_records.h"
#include "lumps/graphics.h"
#include "lumps/map_lumps.h"
#include "lumps/records.h"

using namespace qx::authoring;

namespace {

// One row of an expected layout: a label for the failure message, where the word lies, and what it
// must read as. The value is signed because getWord returns words as signed 16-bit numbers, so a
// word with just its top bit set is listed as -32768.
struct WordAt {
    const char* what;
    std::size_t byte;  // offset in the record (after the 7-byte header for memory images)
    int value;
};

// The expected size leaves out the skipped header, so a memory image of 210 data bytes is passed
// as 210 with skip 7 and must be 217 long. The size is asserted first so that no offset is read
// from a short record. That assertion leaves just this helper; the calling test goes on.
void expectWords(const Bytes& record, std::size_t size, const std::vector<WordAt>& cases, std::size_t skip = 0) {
    ASSERT_EQ(record.size(), size + skip);
    for (const auto& c : cases) EXPECT_EQ(getWord(record, skip + c.byte), c.value) << c.what << " at byte " << c.byte;
}

}  // namespace

TEST(LumpsRecords, HeroFieldsLandOnTheirWords) {
    HeroDef h;
    h.name = "Ann";
    h.battlePicture = 3;
    h.walkPalette = 4;
    h.startLevel = -1;
    h.defaultWeapon = 7;
    // Indexes such as 11, 3/23 and 99 sit at the far end of their arrays, where a wrong stride
    // shows up most clearly. The values differ from field to field, so two swapped fields would be
    // noticed.
    h.statGrowth[11] = {5, 500};
    h.spells[3][23] = {12, 9};
    h.combatBits[4] = -2;
    h.spellListNames[2] = "Magic";
    h.spellListKind[3] = 1;
    h.heroTags[3] = 300;
    Errors errors;
    // The last argument is the record's name. The encoder puts it in front of its messages, as the
    // range test below checks with "hero 3: startLevel: ...".
    Bytes r = encodeHero(h, errors, "hero 0");
    EXPECT_TRUE(errors.ok()) << errors.text();
    // Plain offsets are bytes; those written 2 * n are word n. A spell list takes 24 pairs of
    // spell and learn words, 48 in all, so spell 23 of list 3 is word 47 + 48 * 3 + 46 = 237, with
    // its learn word right after it. The zero at name[3] shows that the space behind a short text
    // is cleared.
    expectWords(r, 636,
                {{"name length", 0, 3}, {"name[0]", 2, 'A'}, {"name[2]", 6, 'n'}, {"name[3]", 8, 0},
                 {"battlePicture", 34, 3}, {"walkPalette", 40, 4}, {"startLevel", 42, -1}, {"defaultWeapon", 44, 7},
                 {"growth 11 level 0", 2 * 45, 5}, {"growth 11 level 99", 2 * 46, 500},
                 {"spell 3/23", 2 * (47 + 48 * 3 + 46), 12}, {"learn 3/23", 2 * (48 + 48 * 3 + 46), 9},
                 {"combatBits[4]", 2 * 244, -2}, {"list 2 name length", 2 * (243 + 22), 5},
                 {"list 2 name[0]", 2 * (244 + 22), 'M'}, {"list kind 3", 2 * 291, 1}, {"hero tag 3", 2 * 295, 300},
                 {"last word", 634, 0}});
}

TEST(LumpsRecords, ItemEnemyAttackFormationLayouts) {
    Errors errors;
    ItemDef it;
    it.name = "Sword";
    it.description = "Sharp";
    it.value = 120;
    it.equipSlot = 1;
    it.statBonus[11] = 9;
    // The list holds bit numbers, packed 16 to a word from word 66. Number 17 is bit 1 of the
    // second word, giving 2, and 63 is bit 15 of the fourth, which reads as -32768. 64 would need
    // a fifth word and is refused in the range test.
    it.equippableBy = {0, 17, 63};
    it.useKind = 2;
    it.itemTags[0] = 20;
    // Item texts use a whole word for one character: the word at byte 20 is 'S' alone, with no 'h'
    // in its upper half.
    expectWords(encodeItem(it, errors, "item 0"), 200,
                {{"name length", 0, 5}, {"description length", 18, 5}, {"description[0]", 20, 'S'}, {"value", 92, 120},
                 {"equipSlot", 98, 1}, {"statBonus[11]", 2 * 65, 9}, {"equippable 0..15", 2 * 66, 1},
                 {"equippable 16..31", 2 * 67, 2}, {"equippable 48..63", 2 * 69, -32768}, {"useKind", 2 * 73, 2},
                 {"itemTags[0]", 2 * 74, 20}});

    EnemyDef e;
    e.name = "Bat";
    e.pictureSize = 2;
    e.itemChance = 50;
    e.stats[0] = 40;
    // Flags fill five words from word 74. 56 is 3 * 16 + 8, so bit 8 of word 77; 79 is 4 * 16 +
    // 15, the last flag there is room for, so the top bit of word 78.
    e.combatFlags = {56, 79};
    e.spawnOnElementalUse[7] = 3;
    e.aloneAttacks[4] = 2;
    expectWords(encodeEnemy(e, errors, "enemy 0"), 320,
                {{"name length", 0, 3}, {"pictureSize", 2 * 55, 2}, {"itemChance", 2 * 59, 50}, {"hp", 2 * 62, 40},
                 {"flags word 3 (bit 56)", 2 * 77, 1 << 8}, {"flags word 4 (bit 79)", 2 * 78, -32768},
                 {"spawn element 7", 2 * 90, 3}, {"alone attack 4", 2 * 106, 2}});

    AttackDef a;
    a.targetStat = 11;
    a.attackBits = {0, 62};
    a.name = "Fire";
    // Unlike the hero's name, this one has a spare word between its length at 48 and its first
    // character at 52. Bit 62 is 3 * 16 + 14, which leaves the sign bit clear, so word 3 stays
    // positive.
    expectWords(encodeAttack(a, errors, "attack 0"), 80,
                {{"targetStat", 36, 11}, {"bits word 0", 40, 1}, {"bits word 3", 46, 1 << 14}, {"name length", 48, 4},
                 {"name[0]", 52, 'F'}, {"name[3]", 58, 'e'}});

    Formation f;
    f.slots[7] = {5, 200, 90};
    f.backdrop = 2;
    f.music = 4;
    // A slot is four words, or 8 bytes, of which three are checked here. Slot 7 therefore begins
    // at 7 * 8 = 56, and the eight slots end at 64, where the backdrop follows.
    expectWords(encodeFormation(f, errors, "formation 0"), 80,
                {{"slot 7 enemy", 56, 5}, {"slot 7 x", 58, 200}, {"slot 7 y", 60, 90}, {"backdrop", 64, 2}, {"music", 66, 4}});
    FormationSet s;
    s.weight = 30;
    s.formations[19] = 8;
    expectWords(encodeFormationSet(s, errors, "set 0"), 50, {{"weight", 0, 30}, {"formation 19", 40, 8}, {"unused", 42, 0}});
    // The encoders above share one Errors object, so this single check covers them all, and its
    // text tells which record complained.
    EXPECT_TRUE(errors.ok()) << errors.text();
}

TEST(LumpsRecords, TextBoxBytes) {
    TextBox t;
    t.lines[0] = "Hello";
    // 38 characters fill a line completely. Eight lines of 38 bytes take up 0..303, so this text
    // ends in byte 303 with no terminator, and byte 304 must still be zero.
    t.lines[7] = std::string(38, 'z');
    t.insteadCondition = -1;
    // A negative target means a script rather than a box, as the game checks treat it, so the sign
    // has to survive the encoding.
    t.insteadTarget = -4;
    t.heroLock = 7;
    t.choicesOffered = true;
    t.restoreMusic = true;
    t.choices[0] = {"Yes", 12};
    t.choices[1] = {"No", -12};
    t.textColour = 14;
    t.unused6 = 3;
    Errors errors;
    Bytes r = encodeTextBox(t, errors, "text box 0");
    // Both checks are assertions because the lines after them index the record directly and would
    // read past the end of a shorter one.
    ASSERT_TRUE(errors.ok()) << errors.text();
    ASSERT_EQ(r.size(), 400u);
    EXPECT_EQ(std::string(r.begin(), r.begin() + 5), "Hello");
    EXPECT_EQ(r[5], 0);
    EXPECT_EQ(r[38 * 7 + 37], 'z');
    EXPECT_EQ(r[304], 0);
    // The conditionals start at the odd byte 305.
    EXPECT_EQ(getWord(r, 305), -1);
    EXPECT_EQ(getWord(r, 307), -4);
    EXPECT_EQ(getWord(r, 305 + 40), 7);
    EXPECT_EQ(r[347], 0);
    // The two switches set above share one byte as bits 1 and 8. Switches left at their defaults
    // must add nothing to it.
    EXPECT_EQ(r[348], 1 | 8);
    // A choice is 15 bytes of text followed by its word: text at 349 and word at 364, then text at
    // 367 and word at 382. The second choice starts 18 bytes after the first, one more than the 17
    // bytes used.
    EXPECT_EQ(std::string(r.begin() + 349, r.begin() + 352), "Yes");
    EXPECT_EQ(getWord(r, 364), 12);
    EXPECT_EQ(std::string(r.begin() + 367, r.begin() + 369), "No");
    EXPECT_EQ(getWord(r, 382), -12);
    EXPECT_EQ(getWord(r, 390), 14);
    EXPECT_EQ(getWord(r, 398), 3);
}

TEST(LumpsRecords, GeneralDataAndMapRecords) {
    GeneralSettings g;
    g.maxMap = 4;
    g.startMap = 3;
    g.startX = 5;
    g.optionBits = 1 << 10;
    // Word 104 is byte 208, where startMap lies, so the 1 given here must lose to the 3 set above.
    // Word 60 has no named field set in this test and is written as given.
    g.otherWords = {{60, 77}, {104, 1}};  // a named field wins over an unnamed word
    Errors errors;
    // fileVersion is not set by the test, so its 5 comes from the defaults. startMap has to stay
    // at or below maxMap here, because a higher one is reported as an error.
    expectWords(encodeGeneral(g, errors), 210,
                {{"maxMap", 0, 4}, {"fileVersion", 190, 5}, {"optionBits", 202, 1024}, {"startX", 204, 5},
                 {"startMap", 208, 3}, {"word 60", 120, 77}},
                7);

    MapHeader h;
    h.tileset = 2;
    h.edgeMode = 2;
    h.keyScript = 9;
    expectWords(encodeMapHeader(h, errors, "map 0"), 40,
                {{"tileset", 0, 2}, {"mapMenuAllowed", 4, 1}, {"edgeMode", 10, 2}, {"keyScript", 30, 9}, {"word 19", 38, 0}});

    // The length is a single byte in front of the text, so 45 characters occupy bytes 1..45. The
    // rest of the 80 bytes is padding, checked at its first byte.
    Bytes name = encodeMapName(std::string(45, 'Q'), errors, "map 0");
    ASSERT_EQ(name.size(), 80u);
    EXPECT_EQ(name[0], 45);
    EXPECT_EQ(name[45], 'Q');
    EXPECT_EQ(name[46], 0);

    TileAnimation anim;
    anim.patterns[1].base = 48;
    anim.patterns[1].ops[8] = 5;
    anim.patterns[1].operands[8] = 3;
    // A pattern takes 20 words, so pattern 1 begins at word 20, byte 40. Its nine ops start at
    // word 22 and its nine operands at word 31, which puts the last of them at words 30 and 39.
    expectWords(encodeTileAnimation(anim, errors, "anim"), 80, {{"base 1", 40, 48}, {"op 8", 2 * 30, 5}, {"operand 8", 2 * 39, 3}});

    VehicleDef v;
    v.speed = 3;
    v.height = 12;
    expectWords(encodeVehicle(v, errors, "vehicle"), 80, {{"word 7", 14, 0}, {"speed", 16, 3}, {"height", 42, 12}});
    EXPECT_TRUE(errors.ok()) << errors.text();
}

TEST(LumpsRecords, MapLayersDoorsAndNpcsUseTheFileConventions) {
    Errors errors;
    TileLayer t(3, 2);
    t.at(2, 1) = 200;
    Bytes img = encodeTileLayer(t, errors, "tiles");
    // The memory image is a 7-byte header, two words for width and height, then one byte per cell.
    // The word at offset 5 of the header counts what follows it: 4 + 6 = 10.
    ASSERT_EQ(img.size(), 7u + 4 + 6);
    EXPECT_EQ(getWord(img, 5), 10);
    EXPECT_EQ(getWord(img, 7), 3);
    EXPECT_EQ(getWord(img, 9), 2);
    // Cells are stored row by row, so cell 2,1 of a layer 3 wide is number 1 * 3 + 2 = 5.
    EXPECT_EQ(img[7 + 4 + 5], 200);

    DoorSet d;
    d.doors.resize(100);
    d.doors[0] = {4, 0, true};
    d.doors[1].exists = false;
    d.doors[99] = {1, 9, true};
    // Doors are stored by column: 100 x words, 100 y words, then 100 exists words. A y is written
    // one higher than given, so 0 becomes 1 and 9 becomes 10. There is no header, hence no skip.
    expectWords(encodeDoorSet(d, errors, "doors"), 600,
                {{"x 0", 0, 4}, {"y 0 (+1)", 200, 1}, {"exists 0", 400, 1}, {"exists 1", 402, 0}, {"x 99", 198, 1},
                 {"y 99", 398, 10}, {"exists 99", 598, 1}});

    NpcPlacements p;
    p.npcs.resize(300);
    p.npcs[299] = {7, 0, 3, 1, 2};
    // Placements are stored by column too, 300 words for each field. Seven columns make 2100
    // words, and one more word at the end brings the data to 4202 bytes. The last NPC is used, so
    // a column starting one word off is caught.
    expectWords(encodeNpcPlacements(p, errors, "npcs"), 4202,
                {{"x", 2 * 299, 7}, {"y + 1", 2 * 599, 1}, {"def", 2 * 899, 3}, {"dir", 2 * 1199, 1}, {"frame", 2 * 1499, 2},
                 {"x step", 2 * 1799, 0}, {"word 2100", 4200, 0}},
                7);

    NpcDefSet defs;
    defs.defs.resize(100);
    defs.defs[99].vehicle = 2;
    defs.defs[1].picture = 6;
    // Definitions are kept whole, unlike placements: 15 words each, so definition 1 starts at byte
    // 30 and the last word of definition 99 is 99 * 15 + 14 = 1499. One extra word follows the
    // 1500.
    expectWords(encodeNpcDefs(defs, errors, "defs"), 3002, {{"def 1 picture", 30, 6}, {"def 99 vehicle", 2 * 1499, 2}}, 7);

    DoorLinkSet links;
    links.links.push_back({3, 1, 2, 0, 0});
    // Source doors take the first 200 words, destination doors start at word 200 and destination
    // maps at word 400. An unused link is marked by source -1, since 0 is a real door.
    expectWords(encodeDoorLinks(links, errors, "links"), 2002,
                {{"source 0", 0, 3}, {"source 1 unused", 2, -1}, {"dest door", 400, 1}, {"dest map", 800, 2}}, 7);
    EXPECT_TRUE(errors.ok()) << errors.text();
}

TEST(LumpsRecords, DoorLinksThatShareWordsMustAgree) {
    DoorLinkSet links;
    // Destination maps start at word 400 and tagCondition1 at word 500, so from link 100 on the
    // two columns meet. The default links must agree with each other there, or the first encoding
    // would already report an error.
    links.links.resize(106, DoorLink{});
    links.links[5] = {1, 0, 0, 7, 0};   // tagCondition1 of link 5 is word 505
    links.links[105] = {2, 0, 7, 0, 0};  // destinationMap of link 105 is word 505 too: agrees
    Errors ok;
    encodeDoorLinks(links, ok, "links");
    EXPECT_TRUE(ok.ok()) << ok.text();
    links.links[105].destinationMap = 8;
    Errors clash;
    encodeDoorLinks(links, clash, "links");
    // One shared word with two values gives one message, and that message has to name both fields,
    // because either of them may be the one to change.
    ASSERT_EQ(clash.count(), 1u);
    EXPECT_NE(clash.text().find("links[105].destinationMap"), std::string::npos) << clash.text();
    EXPECT_NE(clash.text().find("links[5].tagCondition1"), std::string::npos) << clash.text();
}

TEST(LumpsRecords, RangeErrorsNameRecordFieldAndReason) {
    struct Case {
        const char* expect;  // substring of the single message
        // Builds a record, breaks one rule and encodes it into the given Errors. The remaining
        // fields keep their defaults, so this also requires that default records pass the encoders
        // without a message.
        std::function<void(Errors&)> make;
    };
    // Many cases go just one past the limit: 39 characters for a line of 38, bit 64 for four words
    // of bits, door 100 for doors 0..99. Others break a rule between fields, such as startMap
    // against maxMap, or a cell count that does not match width times height.
    const Case cases[] = {
        {"hero 3: name: text of 17", [](Errors& e) { HeroDef h; h.name = std::string(17, 'a'); encodeHero(h, e, "hero 3"); }},
        {"hero 3: startLevel: 100 is outside", [](Errors& e) { HeroDef h; h.startLevel = 100; encodeHero(h, e, "hero 3"); }},
        {"item 1: equipSlot: 6", [](Errors& e) { ItemDef i; i.equipSlot = 6; encodeItem(i, e, "item 1"); }},
        {"item 1: equippableBy: 64", [](Errors& e) { ItemDef i; i.equippableBy = {64}; encodeItem(i, e, "item 1"); }},
        {"enemy 0: combatFlags: 80", [](Errors& e) { EnemyDef x; x.combatFlags = {80}; encodeEnemy(x, e, "enemy 0"); }},
        {"attack 2: damageStyle: 7", [](Errors& e) { AttackDef a; a.damageStyle = 7; encodeAttack(a, e, "attack 2"); }},
        {"attack 2: name: text of 11", [](Errors& e) { AttackDef a; a.name = "Abcdefghijk"; encodeAttack(a, e, "attack 2"); }},
        {"general data: startMap: 2 is above maxMap 1",
         [](Errors& e) { GeneralSettings g; g.maxMap = 1; g.startMap = 2; encodeGeneral(g, e); }},
        {"general data: playMinutes: 60", [](Errors& e) { GeneralSettings g; g.playMinutes = 60; encodeGeneral(g, e); }},
        {"general data: word[3]: 40000", [](Errors& e) { GeneralSettings g; g.otherWords = {{3, 40000}}; encodeGeneral(g, e); }},
        {"map 0: edgeMode: 3", [](Errors& e) { MapHeader h; h.edgeMode = 3; encodeMapHeader(h, e, "map 0"); }},
        {"tiles: width: width x height is 32200",
         [](Errors& e) { TileLayer t(200, 161); encodeTileLayer(t, e, "tiles"); }},
        {"tiles: cells: 5 cells for 2 x 2",
         [](Errors& e) { TileLayer t(2, 2); t.cells.push_back(0); encodeTileLayer(t, e, "tiles"); }},
        {"doors: doors: 101 doors", [](Errors& e) { DoorSet d; d.doors.resize(101); encodeDoorSet(d, e, "doors"); }},
        {"npcs: npcs[0].direction: 4",
         [](Errors& e) { NpcPlacements p; p.npcs = {{0, 0, 1, 4, 0}}; encodeNpcPlacements(p, e, "npcs"); }},
        {"defs: defs[0].moveType: 8",
         [](Errors& e) { NpcDefSet d; d.defs.resize(1); d.defs[0].moveType = 8; encodeNpcDefs(d, e, "defs"); }},
        {"links: links[0].sourceDoor: 100",
         [](Errors& e) { DoorLinkSet l; l.links = {{100, 0, 0, 0, 0}}; encodeDoorLinks(l, e, "links"); }},
        {"box: lines[2]: text of 39",
         [](Errors& e) { TextBox t; t.lines[2] = std::string(39, 'x'); encodeTextBox(t, e, "box"); }},
        {"box: door: 100", [](Errors& e) { TextBox t; t.door = 100; encodeTextBox(t, e, "box"); }},
        {"shop: stock: 51 entries", [](Errors& e) { ShopDef s; s.stock.resize(51); encodeShop(s, e, "shop"); }},
        {"stock: stock[0].sellKind: 4",
         [](Errors& e) { ShopDef s; s.stock.resize(1); s.stock[0].sellKind = 4; encodeStock(s, e, "stock"); }},
        {"tag names: names[1]: tags 0 and 1 are reserved",
         [](Errors& e) { TagNames t; t.names = {"", "x"}; encodeTagNames(t, e); }},
        {"master palette: colours[255].blue: 64",
         [](Errors& e) { MasterPalette p; p.colours[255][2] = 64; encodeMasterPalette(p, e); }},
        {"sprite palette 0: colours[15]: 256",
         [](Errors& e) { SpritePalettes p = defaultSpritePalettes(); p.palettes[0][15] = 256; encodeSpritePalettes(p, e); }},
        {".pt4 picture 0: frames: 9 frames",
         [](Errors& e) { SpriteRecord r = defaultSprite(4); r.frames.push_back(r.frames[0]); encodeSpriteSet(4, {r}, e); }},
        {".pt1 picture 0: frames[0]: pixel values are 0..15",
         [](Errors& e) { SpriteRecord r = defaultSprite(1); r.frames[0][3] = 16; encodeSpriteSet(1, {r}, e); }},
        {"browse text: title: text of 39",
         [](Errors& e) { BrowseInfo b; b.title = std::string(39, 't'); encodeBrowseInfo(b, e); }},
    };
    for (const auto& c : cases) {
        // A new collector for each case keeps messages from adding up. The count is asserted
        // before messages[0] is read, and it also shows that one mistake does not set off further
        // messages.
        Errors errors;
        c.make(errors);
        ASSERT_EQ(errors.count(), 1u) << c.expect << "\n" << errors.text();
        EXPECT_NE(errors.messages[0].find(c.expect), std::string::npos) << errors.messages[0];
    }
}

TEST(LumpsRecords, SmallTextRecords) {
    Errors errors;
    StatNames s;
    s.names[32] = "Gold";
    Bytes st = encodeStatNames(s, errors);
    // A stat name is a length byte and 10 bytes of text, so the last of the 33 starts at 11 * 32 =
    // 352.
    ASSERT_EQ(st.size(), 33u * 11);
    EXPECT_EQ(st[11 * 32], 4);
    EXPECT_EQ(st[11 * 32 + 1], 'G');

    TagNames t;
    // The first two names stay empty because tags 0 and 1 are reserved and a text there is an
    // error. A record is a length word and 20 words of one character each, 42 bytes, so the third
    // begins at byte 84.
    t.names = {"", "", "Door open"};
    Bytes tm = encodeTagNames(t, errors);
    ASSERT_EQ(tm.size(), 3u * 42);
    EXPECT_EQ(getWord(tm, 84), 9);
    EXPECT_EQ(getWord(tm, 86), 'D');

    BrowseInfo b{"My Game", "A test"};
    // Title and text each get 40 bytes: a length word, then one byte per character. That leaves 38
    // characters, which is why 39 is refused in the range test.
    Bytes br = encodeBrowseInfo(b, errors);
    ASSERT_EQ(br.size(), 80u);
    EXPECT_EQ(getWord(br, 0), 7);
    EXPECT_EQ(br[2], 'M');
    EXPECT_EQ(getWord(br, 40), 6);
    EXPECT_EQ(br[42], 'A');

    ShopDef shop;
    shop.name = "Inn";
    shop.services = 8;
    shop.stock.resize(3);
    shop.stock[2] = {"Herb", 0, 4, 10, 0, 0, 0, 0, 25, 0, 3, 7, 0};
    Bytes sho = encodeShop(shop, errors, "shop");
    Bytes stf = encodeStock(shop, errors, "stock");
    ASSERT_EQ(sho.size(), 40u);
    EXPECT_EQ(getWord(sho, 32), 2);  // last stock entry
    EXPECT_EQ(getWord(sho, 34), 8);
    // There is room for 50 entries of 32 words whatever the shop holds: 50 * 64 bytes = 3200.
    // Entry 2 starts at word 64, and the offsets added to it are words within the entry.
    ASSERT_EQ(stf.size(), 3200u);
    EXPECT_EQ(getWord(stf, 2 * (64 + 0)), 4);    // name length of entry 2
    EXPECT_EQ(getWord(stf, 2 * (64 + 18)), 4);   // what
    EXPECT_EQ(getWord(stf, 2 * (64 + 24)), 25);  // price
    EXPECT_EQ(getWord(stf, 2 * (64 + 27)), 7);   // sell price
    EXPECT_TRUE(errors.ok()) << errors.text();
}
