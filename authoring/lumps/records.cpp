/*
 * Turns the editable settings, heroes, items, names, text boxes and shops into the byte records
 * the game reads, and supplies starting values for some of them. An encoder fills a zeroed
 * RecordWriter field by field; a value outside its range is reported to the shared Errors list and
 * leaves zero in its place. Bytes are therefore returned even when something was wrong, and the
 * caller has to look at errors before using them. General data is returned as a memory image, the
 * rest as plain record bytes. A shop takes two calls, encodeShop for its record and encodeStock
 * for its goods, both working from the same ShopDef.
 */
#include "lumps/records.h"

#include <algorithm>

#include "lumps/record_writer.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "core/general.h"

namespace qx::authoring {

Bytes encodeGeneral(const GeneralSettings& g, Errors& errors) {
    RecordWriter r(105 * 2, errors, "general data");
    // The raw words go in first so that a named field below overwrites a raw word with the same
    // index. An index outside 0..104 is reported and skipped, as it would write outside the
    // record.
    for (const auto& [index, value] : g.otherWords)
        if (r.check.range("otherWords index", index, 0, 104)) r.word(index, indexed("word", static_cast<std::size_t>(index)), value);
    using G = qx::GeneralData;
    const long long id = kWordMax;  // script ids, songs + 1, picture numbers
    r.word(G::maxMap, "maxMap", g.maxMap, 0, id);
    r.word(G::titleBackdrop, "titleBackdrop", g.titleBackdrop, 0, id);
    r.word(G::titleMusic, "titleMusic", g.titleMusic, 0, id);
    r.word(G::victoryMusic, "victoryMusic", g.victoryMusic, 0, id);
    r.word(G::pictureLimit0, "pictureLimit0", g.pictureLimit0, 0, id);
    r.word(G::pictureLimit1, "pictureLimit1", g.pictureLimit1, 0, id);
    r.word(G::maxHero, "maxHero", g.maxHero, 0, id);
    r.word(G::newGameScript, "newGameScript", g.newGameScript, 0, id);
    r.word(G::gameOverScript, "gameOverScript", g.gameOverScript, 0, id);
    // The limit 511 admits bits 0..8; optionBits below, with 2047, admits bits 0..10.
    r.word(G::suspendBits, "suspendBits", g.suspendBits, 0, 511);
    r.word(G::cameraMode, "cameraMode", g.cameraMode);
    r.word(G::cameraArg1, "cameraArg1", g.cameraArg1);
    r.word(G::cameraArg2, "cameraArg2", g.cameraArg2);
    r.word(G::cameraArg3, "cameraArg3", g.cameraArg3);
    r.word(G::cameraArg4, "cameraArg4", g.cameraArg4);
    r.word(G::shownBackdrop, "shownBackdrop", g.shownBackdrop, 0, id);
    r.word(G::playDays, "playDays", g.playDays, 0, id);
    r.word(G::playHours, "playHours", g.playHours, 0, 23);
    r.word(G::playMinutes, "playMinutes", g.playMinutes, 0, 59);
    r.word(G::playSeconds, "playSeconds", g.playSeconds, 0, 59);
    r.word(G::loadGameScript, "loadGameScript", g.loadGameScript, 0, id);
    r.word(G::fileVersion, "fileVersion", g.fileVersion, 0, id);
    r.word(G::startMoney, "startMoney", g.startMoney);
    r.word(G::maxBackdrop, "maxBackdrop", g.maxBackdrop, 0, id);
    r.word(G::optionBits, "optionBits", g.optionBits, 0, 2047);
    r.word(G::startX, "startX", g.startX, 0, 1638);
    r.word(G::startY, "startY", g.startY, 0, 1638);
    r.word(G::startMap, "startMap", g.startMap, 0, id);
    // Checks one field against another, which the range checks can't do: startMap 5 with maxMap 3
    // is reported, though both words are already written. A startMap above the word limit was
    // reported by its own range check and isn't reported twice.
    if (g.startMap > g.maxMap && g.startMap <= id)
        r.check.fail("startMap", std::to_string(g.startMap) + " is above maxMap " + std::to_string(g.maxMap));
    return memoryImage(r.bytes);
}

Bytes encodeHero(const HeroDef& h, Errors& errors, const std::string& where) {
    namespace H = qx::herodef;
    RecordWriter r(HeroDef::kRecordBytes, errors, where);
    // A text that fails its check is dropped whole, not cut: its length word and characters stay
    // 0.
    r.wordText(H::nameLength, H::name, "name", h.name, 16);
    r.word(H::battlePicture, "battlePicture", h.battlePicture, 0, kWordMax);
    r.word(H::battlePalette, "battlePalette", h.battlePalette, 0, kWordMax);
    r.word(H::walkPicture, "walkPicture", h.walkPicture, 0, kWordMax);
    r.word(H::walkPalette, "walkPalette", h.walkPalette, 0, kWordMax);
    // Unlike most numbers here the start level may be negative; only its top is limited, to 99.
    r.word(H::startLevel, "startLevel", h.startLevel, kWordMin, 99);
    r.word(H::defaultWeapon, "defaultWeapon", h.defaultWeapon, 0, 254);
    // Two words per stat, side by side: stat 3 uses words 6 and 7 after statGrowth.
    for (std::size_t s = 0; s < 12; ++s) {
        r.word(H::statGrowth + 2 * static_cast<int>(s), indexed("statGrowth", s) + "[0]", h.statGrowth[s][0]);
        r.word(H::statGrowth + 1 + 2 * static_cast<int>(s), indexed("statGrowth", s) + "[1]", h.statGrowth[s][1]);
    }
    for (std::size_t l = 0; l < 4; ++l)
        for (std::size_t k = 0; k < 24; ++k) {
            // A list takes 48 words, 24 slots of two words, so list 1 slot 2 starts 48 + 4 = 52
            // words after spellLists.
            int w = H::spellLists + 48 * static_cast<int>(l) + 2 * static_cast<int>(k);
            // The empty field name adds a bare second index, giving names such as
            // "spells[1][2].attack" in error reports.
            std::string f = indexed("spells", l) + indexed("", k);
            r.word(w, f + ".attack", h.spells[l][k].attack, 0, kWordMax);
            r.word(w + 1, f + ".learnLevel", h.spells[l][k].learnLevel, 0, 100);
        }
    for (std::size_t i = 0; i < 5; ++i) r.word(H::elementBits + static_cast<int>(i), indexed("combatBits", i), h.combatBits[i]);
    for (std::size_t l = 0; l < 4; ++l) {
        // A list name takes 11 words, its length and up to 10 characters, so name 2 starts 22
        // words after listNames.
        int w = H::listNames + 11 * static_cast<int>(l);
        r.wordText(w, w + 1, indexed("spellListNames", l), h.spellListNames[l], 10);
        r.word(H::listKinds + static_cast<int>(l), indexed("spellListKind", l), h.spellListKind[l]);
        r.word(H::heroTags + static_cast<int>(l), indexed("heroTags", l), h.heroTags[l], 0, 2047);
    }
    return r.bytes;
}

// A starting point for a new hero. All twelve growth pairs are filled in; fields not named here
// keep the values HeroDef gives them.
HeroDef defaultHero() {
    HeroDef h;
    h.name = "Hero";
    h.startLevel = 0;
    h.statGrowth[0] = {30, 999};
    h.statGrowth[1] = {10, 99};
    for (std::size_t s = 2; s < 12; ++s) h.statGrowth[s] = {10, 99};
    return h;
}

Bytes encodeItem(const ItemDef& i, Errors& errors, const std::string& where) {
    namespace I = qx::itemdef;
    RecordWriter r(ItemDef::kRecordBytes, errors, where);
    r.wordText(I::nameLength, I::name, "name", i.name, 8);
    r.wordText(I::descLength, I::desc, "description", i.description, 36);
    r.word(I::value, "value", i.value);
    r.word(I::battleUse, "battleUse", i.battleUse, 0, kWordMax);
    r.word(I::weaponAttack, "weaponAttack", i.weaponAttack, 0, kWordMax);
    r.word(I::equipSlot, "equipSlot", i.equipSlot, 0, 5);
    r.word(I::teachesSpell, "teachesSpell", i.teachesSpell, 0, kWordMax);
    r.word(I::fieldUse, "fieldUse", i.fieldUse);
    r.word(I::weaponPicture, "weaponPicture", i.weaponPicture, 0, kWordMax);
    r.word(I::weaponPalette, "weaponPalette", i.weaponPalette, 0, kWordMax);
    for (std::size_t s = 0; s < 12; ++s) r.word(I::statBonus + static_cast<int>(s), indexed("statBonus", s), i.statBonus[s]);
    // Four words hold bit numbers 0..63. Number 17 sets bit 1 of the second word; a number outside
    // the range is reported and skipped while the others are still set.
    r.bitSet(I::equippableBy, 4, "equippableBy", i.equippableBy);
    r.word(I::useKind, "useKind", i.useKind, 0, 2);
    for (std::size_t t = 0; t < 4; ++t) r.word(I::itemTags + static_cast<int>(t), indexed("itemTags", t), i.itemTags[t], 0, 2047);
    return r.bytes;
}

// A starting item that already passes the checks of encodeItem: the name and description fit, and
// bit 0 is set in equippableBy.
ItemDef defaultItem() {
    ItemDef i;
    i.name = "Stick";
    i.description = "A plain stick";
    i.value = 10;
    i.weaponAttack = 1;
    i.equipSlot = 1;
    i.equippableBy = {0};
    return i;
}

// Names are packed as 11 bytes, a length byte and up to 10 characters, so name 8 has its length at
// byte 88 and its text from byte 89.
Bytes encodeStatNames(const StatNames& s, Errors& errors) {
    RecordWriter r(33 * 11, errors, "stat names");
    for (std::size_t n = 0; n < 33; ++n) {
        std::size_t at = 11 * n;
        // The text is checked before the length byte is written; otherwise a name that is too long
        // would leave a length with no characters behind it. The check inside byteText then
        // passes, so nothing is reported twice.
        if (!r.check.text(indexed("names", n), s.names[n], 10)) continue;
        r.bytes[at] = static_cast<std::uint8_t>(s.names[n].size());
        r.byteText(at + 1, indexed("names", n), s.names[n], 10);
    }
    return r.bytes;
}

// Names 9..28 are not set here. The position is what identifies a name, so entries must not be
// moved.
StatNames defaultStatNames() {
    StatNames s;
    s.names[0] = "HP";
    s.names[1] = "MP";
    s.names[2] = "Attack";
    s.names[3] = "Aim";
    s.names[4] = "Hits";
    s.names[5] = "Defense";
    s.names[6] = "Dodge";
    s.names[7] = "Counter";
    s.names[8] = "Speed";  // battle stat 8, the one that fills the ready meter
    s.names[29] = "Magic";
    s.names[30] = "Will";
    s.names[31] = "Focus";
    s.names[32] = "Gold";
    return s;
}

// The result grows with the list, 42 bytes per tag: tag 5 starts at word 105. More than 2048 names
// are reported but still encoded.
Bytes encodeTagNames(const TagNames& t, Errors& errors) {
    RecordWriter r(42 * t.names.size(), errors, "tag names");
    if (t.names.size() > 2048) r.check.fail("names", std::to_string(t.names.size()) + " names, tags are 0..2047");
    for (std::size_t n = 0; n < t.names.size(); ++n) {
        int w = 21 * static_cast<int>(n);
        // An empty name for tag 0 or 1 is accepted and its record stays zero. These two entries
        // must be present in the list, because the position of a name is its tag number.
        if (n < 2 && !t.names[n].empty()) {
            r.check.fail(indexed("names", n), "tags 0 and 1 are reserved and have no name");
            continue;
        }
        r.wordText(w, w + 1, indexed("names", n), t.names[n], 20);
    }
    return r.bytes;
}

Bytes encodeTextBox(const TextBox& t, Errors& errors, const std::string& where) {
    RecordWriter r(TextBox::kRecordBytes, errors, where);
    // The lines fill bytes 0..303 and carry no length. A shorter line ends at the zero bytes left
    // after it, while a line of 38 characters has no zero before the next line.
    for (std::size_t i = 0; i < 8; ++i) r.byteText(38 * i, indexed("lines", i), t.lines[i], 38);
    // The conditional words start at the odd byte 305.
    const int conditionals[21] = {t.insteadCondition, t.insteadTarget, t.tagCondition, t.tagChange1,   t.tagChange2,
                                  t.battleCondition,  t.battleFormation, t.shopCondition, t.shopAction, t.heroCondition,
                                  t.heroChange,       t.followCondition, t.followUp,      t.moneyCondition, t.money,
                                  t.doorCondition,    t.door,            t.itemCondition, t.itemChange,  t.heroMove,
                                  t.heroLock};
    static constexpr const char* kNames[21] = {
        "insteadCondition", "insteadTarget", "tagCondition", "tagChange1",    "tagChange2",     "battleCondition",
        "battleFormation",  "shopCondition", "shopAction",   "heroCondition", "heroChange",     "followCondition",
        "followUp",         "moneyCondition", "money",       "doorCondition", "door",           "itemCondition",
        "itemChange",       "heroMove",      "heroLock"};
    for (std::size_t k = 0; k < 21; ++k) {
        long long lo = kWordMin, hi = kWordMax;
        // Entries 6 and 16 can't be negative, the others may use the whole signed range. The door,
        // entry 16, goes to byte 305 + 32 = 337 and stops at 99, as a map has at most 100 doors.
        if (k == 6 || k == 16) lo = 0;             // formation, door number
        if (k == 16) hi = 99;
        r.wordAtByte(305 + 2 * k, kNames[k], conditionals[k], lo, hi);
    }
    // Four flags share one byte: choicesOffered with restoreMusic gives 1 + 8 = 9.
    r.bytes[348] = static_cast<std::uint8_t>((t.choicesOffered ? 1 : 0) | (t.noBox ? 2 : 0) | (t.solidBox ? 4 : 0) |
                                             (t.restoreMusic ? 8 : 0));
    // The two choices lie 18 bytes apart, 15 of text, the tag word and one byte left 0, so the
    // second starts at 349 + 18 = 367.
    r.byteText(349, "choices[0].text", t.choices[0].text, 15);
    r.wordAtByte(364, "choices[0].tag", t.choices[0].tag);
    r.byteText(367, "choices[1].text", t.choices[1].text, 15);
    r.wordAtByte(382, "choices[1].tag", t.choices[1].tag);
    r.wordAtByte(386, "verticalPosition", t.verticalPosition, 0, 48);
    r.wordAtByte(388, "shrink", t.shrink, 0, 21);
    r.wordAtByte(390, "textColour", t.textColour, 0, 255);
    r.wordAtByte(392, "boxColour", t.boxColour, 0, 14);
    r.wordAtByte(394, "backdrop", t.backdrop, 0, kWordMax);
    r.wordAtByte(396, "song", t.song, 0, kWordMax);
    r.wordAtByte(398, "unused6", t.unused6);
    return r.bytes;
}

Bytes encodeShop(const ShopDef& s, Errors& errors, const std::string& where) {
    RecordWriter r(40, errors, where);
    r.wordText(0, 1, "name", s.name, 15);
    if (s.stock.size() > 50) r.check.fail("stock", std::to_string(s.stock.size()) + " entries, at most 50");
    // Stores the index of the last entry, not the count: three entries give 2, and an empty stock
    // gives 0, just as one entry does. The cap at 50 keeps a longer list, already reported above,
    // from failing the range check as well.
    r.word(16, "lastStockEntry", s.stock.empty() ? 0 : static_cast<long long>(std::min<std::size_t>(s.stock.size(), 50)) - 1, 0, 49);
    r.word(17, "services", s.services, 0, 255);
    r.word(18, "innPrice", s.innPrice, 0, kWordMax);
    r.word(19, "innScript", s.innScript, 0, kWordMax);
    return r.bytes;
}

// The size is fixed at 50 entries of 32 words, whatever the stock holds; unused entries stay zero.
// Entries past 50 are left out without a report here, since encodeShop makes it.
Bytes encodeStock(const ShopDef& s, Errors& errors, const std::string& where) {
    RecordWriter r(3200, errors, where);
    for (std::size_t k = 0; k < s.stock.size() && k < 50; ++k) {
        const StockEntry& e = s.stock[k];
        // Entry 2 starts at word 64, so its price is word 88. Words 29..31 of an entry are not
        // written and stay 0.
        int b = 32 * static_cast<int>(k);
        std::string f = indexed("stock", k) + ".";
        r.wordText(b, b + 1, f + "name", e.name, 16);
        r.word(b + 17, f + "kind", e.kind, 0, 1);
        // The upper limit depends on kind: 59 for kind 1, otherwise 254. A what of 100 is
        // therefore accepted with kind 0 and reported with kind 1.
        r.word(b + 18, f + "what", e.what, 0, e.kind == 1 ? 59 : 254);
        r.word(b + 19, f + "initialStock", e.initialStock, -1, 32766);
        r.word(b + 20, f + "hideCondition", e.hideCondition);
        r.word(b + 21, f + "sellCondition", e.sellCondition);
        r.word(b + 22, f + "buyTag", e.buyTag);
        r.word(b + 23, f + "sellTag", e.sellTag);
        r.word(b + 24, f + "price", e.price);
        r.word(b + 25, f + "tradeIn", e.tradeIn, 0, 255);
        r.word(b + 26, f + "sellKind", e.sellKind, 0, 3);
        r.word(b + 27, f + "sellPrice", e.sellPrice);
        r.word(b + 28, f + "sellTrade", e.sellTrade, 0, 255);
    }
    return r.bytes;
}

Bytes encodeBrowseInfo(const BrowseInfo& b, Errors& errors) {
    RecordWriter r(80, errors, "browse text");
    // The length is a whole word but the text is one character a byte, so neither wordText nor
    // byteText alone can write this layout. Checking first keeps the length at 0 when the text is
    // refused.
    if (r.check.text("title", b.title, 38)) {
        putWord(r.bytes, 0, static_cast<int>(b.title.size()));
        r.byteText(2, "title", b.title, 38);
    }
    if (r.check.text("description", b.description, 38)) {
        // The second half repeats the layout 40 bytes on: the length at byte 40 and the text in
        // bytes 42..79, the end of the record.
        putWord(r.bytes, 40, static_cast<int>(b.description.size()));
        r.byteText(42, "description", b.description, 38);
    }
    return r.bytes;
}

}  // namespace qx::authoring
