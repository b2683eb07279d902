// Record lumps of game-wide data: general data (.gen), heroes (.dt0), items (.itm), stat names (.stt),
// tag names (.tmn), text boxes (.say), shops (.sho) and stock (.stf), and the browser text (BROWSE.TXT).
// Fields hold the values as the game stores them (references as number + 1 where the game does so).
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "lumps/archive.h"

namespace qx::authoring {

// ".gen": memory image of 105 words.
struct GeneralSettings {
    int maxMap = 0;
    int titleBackdrop = 0;
    int titleMusic = 0, victoryMusic = 0;  // song + 1
    int pictureLimit0 = 0, pictureLimit1 = 0;  // words 26 and 30
    int maxHero = 0;
    int newGameScript = 0, gameOverScript = 0;
    int suspendBits = 0;
    int cameraMode = 0, cameraArg1 = 0, cameraArg2 = 0, cameraArg3 = 0, cameraArg4 = 0;
    int shownBackdrop = 0;
    int playDays = 0, playHours = 0, playMinutes = 0, playSeconds = 0;
    int loadGameScript = 0;
    int fileVersion = 5;
    int startMoney = 0;
    int maxBackdrop = 0;
    int optionBits = 0;
    int startX = 0, startY = 0, startMap = 0;
    // Words the player does not name: (index 0..104, value); named fields win over these.
    std::vector<std::pair<int, int>> otherWords;
};
Bytes encodeGeneral(const GeneralSettings& g, Errors& errors);

// ".dt0" record, 318 words.
struct HeroSpell {
    int attack = 0;      // attack + 1, 0 = empty
    int learnLevel = 0;  // level + 1 at which it is learned, 0 = not by level
};
struct HeroDef {
    static constexpr int kRecordBytes = 636;
    std::string name;  // up to 16
    int battlePicture = 0, battlePalette = 0;
    int walkPicture = 0, walkPalette = 0;
    int startLevel = 0;  // negative: the party's average
    int defaultWeapon = 0;  // item definition number (not + 1)
    std::array<std::array<int, 2>, 12> statGrowth{};  // [stat] = {level 0, level 99}
    std::array<std::array<HeroSpell, 24>, 4> spells{};
    std::array<int, 5> combatBits{};  // words 240..244
    std::array<std::string, 4> spellListNames{};  // up to 10 each; empty = no list
    std::array<int, 4> spellListKind{};
    std::array<int, 4> heroTags{};  // have, alive, leader, in active party
};
Bytes encodeHero(const HeroDef& h, Errors& errors, const std::string& where);
HeroDef defaultHero();  // "Hero", 30..999 HP, 10..99 of the other stats, default weapon item 0

// ".itm" record, 100 words.
struct ItemDef {
    static constexpr int kRecordBytes = 200;
    std::string name;         // up to 8; empty marks an unused definition
    std::string description;  // up to 36
    int value = 0;
    int battleUse = 0, weaponAttack = 0;  // attack + 1
    int equipSlot = 0;  // 0 none, 1 weapon, 2..5 armour
    int teachesSpell = 0;
    int fieldUse = 0;
    int weaponPicture = 0, weaponPalette = 0;
    std::array<int, 12> statBonus{};
    std::vector<int> equippableBy;  // hero definition numbers 0..63
    int useKind = 0;  // 0 kept, 1 used up, 2 cannot be sold
    std::array<int, 4> itemTags{};
};
Bytes encodeItem(const ItemDef& i, Errors& errors, const std::string& where);
ItemDef defaultItem();  // "Stick", a weapon for hero 0 that performs attack 0

// ".stt": 33 records of 11 bytes (length byte, 10 characters).
struct StatNames {
    std::array<std::string, 33> names{};
};
Bytes encodeStatNames(const StatNames& s, Errors& errors);
StatNames defaultStatNames();

// ".tmn": record n names tag n, 42 bytes (length word, 20 character words).
struct TagNames {
    std::vector<std::string> names;  // names[n] for tag n (tags 0 and 1 are reserved and stay empty)
};
Bytes encodeTagNames(const TagNames& t, Errors& errors);

// ".say" record, 400 bytes.
struct TextChoice {
    std::string text;  // up to 15
    int tag = 0;
};
struct TextBox {
    static constexpr int kRecordBytes = 400;
    std::array<std::string, 8> lines{};  // up to 38 each
    // The 21 conditional words, in their order.
    int insteadCondition = 0, insteadTarget = 0;
    int tagCondition = 0, tagChange1 = 0, tagChange2 = 0;
    int battleCondition = 0, battleFormation = 0;
    int shopCondition = 0, shopAction = 0;
    int heroCondition = 0, heroChange = 0;
    int followCondition = 0, followUp = 0;
    int moneyCondition = 0, money = 0;
    int doorCondition = 0, door = 0;
    int itemCondition = 0, itemChange = 0;
    int heroMove = 0, heroLock = 0;
    // Box flags.
    bool choicesOffered = false, noBox = false, solidBox = false, restoreMusic = false;
    std::array<TextChoice, 2> choices{};
    // Appearance words.
    int verticalPosition = 0, shrink = 0, textColour = 0, boxColour = 0, backdrop = 0, song = 0, unused6 = 0;
};
Bytes encodeTextBox(const TextBox& t, Errors& errors, const std::string& where);

// ".sho" record (20 words) and ".stf" record (50 entries of 32 words).
struct StockEntry {
    std::string name;  // up to 16
    int kind = 0;      // 0 item, 1 hero
    int what = 0;      // item or hero definition number
    int initialStock = -1;
    int hideCondition = 0, sellCondition = 0, buyTag = 0, sellTag = 0;
    int price = 0, tradeIn = 0, sellKind = 0, sellPrice = 0, sellTrade = 0;
};
struct ShopDef {
    std::string name;  // up to 15
    int services = 0;  // bits: 0 buy, 1 sell, 2 hire, 3 inn, 4 equip, 5 save, 6 map, 7 team
    int innPrice = 0, innScript = 0;
    std::vector<StockEntry> stock;  // at most 50; the last-entry word is stock.size() - 1 (0 when empty)
};
Bytes encodeShop(const ShopDef& s, Errors& errors, const std::string& where);   // the .sho record
Bytes encodeStock(const ShopDef& s, Errors& errors, const std::string& where);  // the .stf record

// BROWSE.TXT: two 40-byte records (length word, 38 characters): title and description.
struct BrowseInfo {
    std::string title, description;
};
Bytes encodeBrowseInfo(const BrowseInfo& b, Errors& errors);

// Joins records of one kind into a lump, naming each "<kind> <n>" in errors.
template <typename T, typename Encode>
Bytes encodeRecords(const std::vector<T>& records, Errors& errors, const std::string& kind, Encode encode) {
    Bytes out;
    for (std::size_t n = 0; n < records.size(); ++n) {
        Bytes r = encode(records[n], errors, kind + " " + std::to_string(n));
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// Readers: the reverse of the writers above. A lump that is not a memory image gives false with why.
bool decodeGeneral(const Bytes& lump, GeneralSettings& g, std::string& why);
HeroDef decodeHero(const Bytes& record);
ItemDef decodeItem(const Bytes& record);
StatNames decodeStatNames(const Bytes& lump);
TagNames decodeTagNames(const Bytes& lump);
TextBox decodeTextBox(const Bytes& record);
ShopDef decodeShop(const Bytes& shopRecord, const Bytes& stockRecord);
BrowseInfo decodeBrowseInfo(const Bytes& lump);

}  // namespace qx::authoring
