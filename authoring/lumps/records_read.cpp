// Readers of the game-wide record lumps, the reverse of the writers in records.cpp.
#include <set>

#include "core/general.h"
#include "lumps/record_reader.h"
#include "lumps/records.h"
#include "menus/heroes.h"
#include "menus/items.h"

namespace qx::authoring {

// Turns the stored bytes of the game-wide records back into the structs that the writers take.
// Each decoder lays a RecordReader over its bytes and copies fixed word or byte positions into
// fields, so references stay in the form the game stores. Only the general data can be refused:
// parseMemoryImage has to unwrap it first, and on failure g is left untouched. The decoders share
// no state and can run in any order, but a shop needs its two records together, because the
// last-entry word in one says how many entries to take from the other.
bool decodeGeneral(const Bytes& lump, GeneralSettings& g, std::string& why) {
    Bytes data;
    if (!parseMemoryImage(lump, data, why)) return false;
    // A shorter image is filled up with zeros to 210 bytes, so the words it lacks read as 0 below;
    // a longer one keeps its length, and the words past 104 are not read.
    if (data.size() < 105 * 2) data.resize(105 * 2, 0);
    RecordReader r{data};
    using G = qx::GeneralData;
    const std::pair<int, int*> named[] = {
        {G::maxMap, &g.maxMap}, {G::titleBackdrop, &g.titleBackdrop}, {G::titleMusic, &g.titleMusic},
        {G::victoryMusic, &g.victoryMusic}, {G::pictureLimit0, &g.pictureLimit0}, {G::pictureLimit1, &g.pictureLimit1},
        {G::maxHero, &g.maxHero}, {G::newGameScript, &g.newGameScript}, {G::gameOverScript, &g.gameOverScript},
        {G::suspendBits, &g.suspendBits}, {G::cameraMode, &g.cameraMode}, {G::cameraArg1, &g.cameraArg1},
        {G::cameraArg2, &g.cameraArg2}, {G::cameraArg3, &g.cameraArg3}, {G::cameraArg4, &g.cameraArg4},
        {G::shownBackdrop, &g.shownBackdrop}, {G::playDays, &g.playDays}, {G::playHours, &g.playHours},
        {G::playMinutes, &g.playMinutes}, {G::playSeconds, &g.playSeconds}, {G::loadGameScript, &g.loadGameScript},
        {G::fileVersion, &g.fileVersion}, {G::startMoney, &g.startMoney}, {G::maxBackdrop, &g.maxBackdrop},
        {G::optionBits, &g.optionBits}, {G::startX, &g.startX}, {G::startY, &g.startY}, {G::startMap, &g.startMap}};
    // Remembers which words have a field of their own, so that the sweep below does not list them
    // a second time in otherWords.
    std::set<int> seen;
    for (const auto& [index, field] : named) {
        *field = r.word(index);
        seen.insert(index);
    }
    g.otherWords.clear();
    // Zero words are left out: a word that is in neither the table nor otherWords was 0. If
    // unnamed word 50 held 7, the list would get the pair (50, 7).
    for (int i = 0; i < 105; ++i)
        if (!seen.count(i) && r.word(i) != 0) g.otherWords.push_back({i, r.word(i)});
    return true;
}

HeroDef decodeHero(const Bytes& record) {
    namespace H = qx::herodef;
    RecordReader r{record};
    HeroDef h;
    h.name = r.wordText(H::nameLength, H::name, 16);
    h.battlePicture = r.word(H::battlePicture);
    h.battlePalette = r.word(H::battlePalette);
    h.walkPicture = r.word(H::walkPicture);
    h.walkPalette = r.word(H::walkPalette);
    h.startLevel = r.word(H::startLevel);
    h.defaultWeapon = r.word(H::defaultWeapon);
    // The two words of a stat lie side by side, level 0 first: stat 3 takes words 6 and 7 from the
    // start of the table.
    for (int s = 0; s < 12; ++s)
        h.statGrowth[static_cast<std::size_t>(s)] = {r.word(H::statGrowth + 2 * s), r.word(H::statGrowth + 1 + 2 * s)};
    for (int l = 0; l < 4; ++l)
        for (int k = 0; k < 24; ++k) {
            // A list takes 48 words, 24 spells of two words each (attack, then learn level). Spell
            // 5 of list 2 is at 96 + 10 = 106 words past spellLists.
            int w = H::spellLists + 48 * l + 2 * k;
            h.spells[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)] = {r.word(w), r.word(w + 1)};
        }
    for (int i = 0; i < 5; ++i) h.combatBits[static_cast<std::size_t>(i)] = r.word(H::elementBits + i);
    for (int l = 0; l < 4; ++l) {
        // A list name takes 11 words, its length and then ten characters, so the name of list 3
        // starts 33 words in.
        int w = H::listNames + 11 * l;
        auto li = static_cast<std::size_t>(l);
        h.spellListNames[li] = r.wordText(w, w + 1, 10);
        h.spellListKind[li] = r.word(H::listKinds + l);
        h.heroTags[li] = r.word(H::heroTags + l);
    }
    return h;
}

ItemDef decodeItem(const Bytes& record) {
    namespace I = qx::itemdef;
    RecordReader r{record};
    ItemDef i;
    i.name = r.wordText(I::nameLength, I::name, 8);
    i.description = r.wordText(I::descLength, I::desc, 36);
    i.value = r.word(I::value);
    i.battleUse = r.word(I::battleUse);
    i.weaponAttack = r.word(I::weaponAttack);
    i.equipSlot = r.word(I::equipSlot);
    i.teachesSpell = r.word(I::teachesSpell);
    i.fieldUse = r.word(I::fieldUse);
    i.weaponPicture = r.word(I::weaponPicture);
    i.weaponPalette = r.word(I::weaponPalette);
    for (int s = 0; s < 12; ++s) i.statBonus[static_cast<std::size_t>(s)] = r.word(I::statBonus + s);
    // Four words of 16 bits make 64 flags, one for each hero definition number from 0 to 63.
    i.equippableBy = r.bitSet(I::equippableBy, 4);
    i.useKind = r.word(I::useKind);
    for (int t = 0; t < 4; ++t) i.itemTags[static_cast<std::size_t>(t)] = r.word(I::itemTags + t);
    return i;
}

StatNames decodeStatNames(const Bytes& lump) {
    StatNames s;
    RecordReader r{lump};
    for (std::size_t n = 0; n < 33; ++n) {
        // The length comes from the data and may be more than the ten characters stored, so the
        // loop below also stops at 10 and does not run into the next 11-byte record.
        std::size_t len = static_cast<std::size_t>(r.byte(11 * n));
        std::string name;
        for (std::size_t k = 0; k < len && k < 10; ++k) name += static_cast<char>(r.byte(11 * n + 1 + k));
        s.names[n] = name;
    }
    return s;
}

TagNames decodeTagNames(const Bytes& lump) {
    TagNames t;
    // The position in the list is the tag number, so empty names are pushed as well. Leftover
    // bytes that do not fill a 42-byte record are ignored, and reading stops after 2048 names.
    for (std::size_t at = 0; at + 42 <= lump.size() && t.names.size() < 2048; at += 42) {
        RecordReader r{lump, at};
        t.names.push_back(r.wordText(0, 1, 20));
    }
    return t;
}

TextBox decodeTextBox(const Bytes& record) {
    RecordReader r{record};
    TextBox t;
    for (std::size_t i = 0; i < 8; ++i) t.lines[i] = r.byteText(38 * i, 38);
    int* conditionals[21] = {&t.insteadCondition, &t.insteadTarget, &t.tagCondition,   &t.tagChange1,    &t.tagChange2,
                             &t.battleCondition,  &t.battleFormation, &t.shopCondition, &t.shopAction,   &t.heroCondition,
                             &t.heroChange,       &t.followCondition, &t.followUp,      &t.moneyCondition, &t.money,
                             &t.doorCondition,    &t.door,            &t.itemCondition, &t.itemChange,   &t.heroMove,
                             &t.heroLock};
    // The 21 words start at an odd byte, which is why they are read by byte position: the first is
    // at 305 and the last at 345. The order of the table above is the order in the record, so a
    // swapped pair there would swap two fields.
    for (std::size_t k = 0; k < 21; ++k) *conditionals[k] = r.wordAtByte(305 + 2 * k);
    int flags = r.byte(348);
    t.choicesOffered = flags & 1;
    t.noBox = flags & 2;
    t.solidBox = flags & 4;
    t.restoreMusic = flags & 8;
    // A choice is 15 bytes of text with its tag word right behind: 349 + 15 = 364 here, and 367 +
    // 15 = 382 for the second.
    t.choices[0] = {r.byteText(349, 15), r.wordAtByte(364)};
    t.choices[1] = {r.byteText(367, 15), r.wordAtByte(382)};
    t.verticalPosition = r.wordAtByte(386);
    t.shrink = r.wordAtByte(388);
    t.textColour = r.wordAtByte(390);
    t.boxColour = r.wordAtByte(392);
    t.backdrop = r.wordAtByte(394);
    t.song = r.wordAtByte(396);
    t.unused6 = r.wordAtByte(398);
    return t;
}

ShopDef decodeShop(const Bytes& shopRecord, const Bytes& stockRecord) {
    RecordReader r{shopRecord};
    ShopDef s;
    s.name = r.wordText(0, 1, 15);
    int last = r.word(16);
    s.services = r.word(17);
    s.innPrice = r.word(18);
    s.innScript = r.word(19);
    RecordReader st{stockRecord};
    // The last-entry word cannot tell one entry from none: an empty first entry means none.
    int count = last < 0 ? 0 : last > 49 ? 50 : last + 1;
    bool firstEmpty = true;
    // Looks at all 32 words of the first entry, not just the name, so that an unnamed entry with a
    // price or a stock number still counts as one.
    for (int w = 0; w < 32; ++w) firstEmpty = firstEmpty && st.word(w) == 0;
    if (count == 1 && firstEmpty) count = 0;
    for (int k = 0; k < count; ++k) {
        // Entries are 32 words apart; words 29 to 31 of an entry are not read into the struct.
        int b = 32 * k;
        StockEntry e;
        e.name = st.wordText(b, b + 1, 16);
        e.kind = st.word(b + 17);
        e.what = st.word(b + 18);
        e.initialStock = st.word(b + 19);
        e.hideCondition = st.word(b + 20);
        e.sellCondition = st.word(b + 21);
        e.buyTag = st.word(b + 22);
        e.sellTag = st.word(b + 23);
        e.price = st.word(b + 24);
        e.tradeIn = st.word(b + 25);
        e.sellKind = st.word(b + 26);
        e.sellPrice = st.word(b + 27);
        e.sellTrade = st.word(b + 28);
        s.stock.push_back(e);
    }
    return s;
}

BrowseInfo decodeBrowseInfo(const Bytes& lump) {
    RecordReader r{lump};
    BrowseInfo b;
    // Reads a length word and then at most 38 characters, which keeps a too large length inside
    // its 40-byte record; a length of zero or less gives an empty string.
    auto text = [&](std::size_t at) {
        int n = r.wordAtByte(at);
        std::string s;
        for (int k = 0; k < n && k < 38; ++k) s += static_cast<char>(r.byte(at + 2 + static_cast<std::size_t>(k)));
        return s;
    };
    b.title = text(0);
    b.description = text(40);
    return b;
}

}  // namespace qx::authoring
