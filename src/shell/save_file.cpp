// The save file's two records per slot: what goes where, and the rules by which a load restores it.
#include "shell/save_file.h"

#include <algorithm>
#include <limits>

#include "core/game.h"
#include "menus/heroes.h"
#include "menus/menu_common.h"
#include "platform/files.h"
#include "platform/native_files.h"
#include "platform/safe_files.h"
#include "platform/verbose.h"

namespace qx {

namespace {

// The layout offsets are computed as int, and this cast turns them into indexes. A negative offset
// would become a huge index, so callers must pass 0 or more.
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// General data words a load takes from the save; the others keep the game file's values.
bool restoredGeneralWord(int i) { return i == 42 || (i >= 44 && i <= 54) || (i >= 56 && i <= 92); }

// A text as one character code per word, zero-filled; what does not fit is left out.
void putText(Word* words, int n, const std::string& text) {
    // The step through unsigned char keeps codes 128 to 255 positive; takeText skips negative
    // words, so such characters would otherwise vanish on load. A text that fills all n words has
    // no closing 0, and takeText then stops at n.
    for (int k = 0; k < n; ++k)
        words[k] = k < static_cast<int>(text.size()) ? static_cast<Word>(static_cast<unsigned char>(text[at(k)])) : Word{0};
}

// The text of at most `maxChars` codes, up to the first 0; codes outside 0..255 are skipped.
std::string takeText(const Word* words, int n, int maxChars) {
    std::string text;
    // The limit counts characters kept, not words read, so a skipped code does not use up any of
    // maxChars.
    for (int k = 0; k < n && words[k] != 0 && static_cast<int>(text.size()) < maxChars; ++k)
        if (words[k] > 0 && words[k] <= 255) text += static_cast<char>(words[k]);
    return text;
}

// Per slot, all the values for cm 0 come first, then all those for cm 1. Slot 1, cm 1, stat 2
// therefore lies 3 * kStatsSaved + 2 words after savea::stats.
int statWord(int slot, int cm, int s) { return savea::stats + slot * 2 * savea::kStatsSaved + cm * savea::kStatsSaved + s; }
// Six words per slot, three for each cm, with stats counted from stat::picture. Slot 2, cm 1 and
// the stat after picture give 12 + 3 + 1 = 16. More than three such stats would run into the next
// group.
int extraStatWord(int slot, int cm, int s) { return saveb::extraStats + slot * 6 + cm * 3 + (s - stat::picture); }

// Without the extension a save holds no pictures, palettes or default weapons: they come from the
// definitions of the heroes in the slots.
void rebuildExtraStats(Game& g) {
    HeroDef def{};
    for (HeroSlot& h : g.party.slots) {
        if (h.heroId <= 0) continue;
        // Hero ids in the slots start at 1 and definitions at 0, so id 1 reads definition 0. Id 0
        // marks an empty slot and was passed over above.
        readHeroDef(g, h.heroId - 1, def);
        h.stats[stat::picture] = {def[herodef::battlePicture], def[herodef::walkPicture]};
        h.stats[stat::palette] = {def[herodef::battlePalette], def[herodef::walkPalette]};
        // Only the current value is set; the other half of this stat keeps what it held.
        h.stats[stat::defaultWeapon][stat::cur] = wrapWord(def[herodef::defaultWeapon] + 1);
    }
}

}  // namespace

// The last four characters are cut whatever they are: "game.rpg" gives "game.sav". A name shorter
// than four characters is kept whole and gets the ending added.
std::string saveFileName(const std::string& gameFile) {
    std::string base = gameFile.size() >= 4 ? gameFile.substr(0, gameFile.size() - 4) : gameFile;
    return base + ".sav";
}

// Tries the places in order: the folder asked for, the game's own folder, then the user's data
// folder. Only the last choice fills place.beside, which makes findSaveFile print the note and
// lets readSaveFile fall back to the older saves beside the game.
SavePlace chooseSavePlace(const std::string& gameFile, const std::string& saveDir, const std::string& xdgDataHome,
                          const std::string& home) {
    SavePlace place;
    const std::string beside = saveFileName(gameFile);
    const std::size_t at = lastComponentStart(beside);
    // A bare file name has no folder part, so the current directory is the one tested for writing.
    const std::string dir = at == 0 ? std::string(".") : beside.substr(0, at);
    const std::string leaf = beside.substr(at);
    const std::string sep(1, pathSeparator());
    // Adds a separator only where one is needed, so a folder given with or without a closing
    // separator leads to the same file.
    auto inDir = [&](const std::string& d) { return d.empty() || isPathSeparator(d.back()) ? d + leaf : d + sep + leaf; };
    // A folder asked for is taken without testing whether it can be written; startUp creates it
    // later and stops the start if that fails.
    if (!saveDir.empty()) {
        place.file = inDir(saveDir);
        place.note = "saved games go to " + place.file;
        return place;
    }
    place.file = beside;
    if (directoryWritable(dir)) return place;
    // Only an absolute XDG_DATA_HOME counts; without it and without a home the file stays beside
    // the game and saving says why it fails.
    std::string data;
    if (isAbsolutePath(xdgDataHome)) data = xdgDataHome;
    else if (!home.empty()) data = home + "/.local/share";
    if (data.empty()) return place;
    place.file = inDir(data + sep + "quendrix" + sep + "saves");
    place.beside = beside;
    place.note = "the game's folder cannot be written; saved games go to " + place.file;
    return place;
}

// Reads optional spaces, one optional sign, then digits up to the first other character. Words 32,
// 45, 52, 50, 0 spell " -42" and give -42; words without digits give 0.
std::int32_t numberFromWords(const Word* words, int n) {
    const std::string text = takeText(words, n, n);
    std::size_t k = 0;
    while (k < text.size() && text[k] == ' ') ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
    std::int64_t value = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
        // The 64-bit value cannot overflow here, because the loop ends as soon as it passes the
        // 32-bit maximum. "99999999999" stops at 9999999999 and is clamped to 2147483647, while
        // "-2147483648" still comes out exact.
        value = value * 10 + (text[k] - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) break;  // nonsense: saturate below
    }
    value = negative ? -value : value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// restorePartA and restorePartB read these same offsets back, so a change of layout must be made
// on both sides. Each record is zeroed first, which leaves words that nothing writes at 0.
void fillSaveRecords(const Game& g, SaveRecord& a, SaveRecord& b) {
    a.fill(0);
    a[savea::version] = kSaveVersion;
    a[savea::map] = wrapWord(g.currentMap);
    a[savea::leaderX] = g.map.trail[0].x;
    a[savea::leaderY] = g.map.trail[0].y;
    a[savea::leaderDir] = g.map.trail[0].dir;
    a[savea::battleCountdown] = wrapWord(g.battleCountdown);
    a[savea::cameraX] = wrapWord(g.cameraX);
    a[savea::cameraY] = wrapWord(g.cameraY);
    putText(&a[savea::money], savea::kMoneyWords, numberText(g.inv.money));
    // Every general word is written, though restoredGeneralWord lets only some of them back in on
    // a load.
    std::copy(g.gen.w.begin(), g.gen.w.end(), a.begin() + savea::general);
    std::copy(g.map.npcs.begin(), g.map.npcs.end(), a.begin() + savea::npcs);
    std::copy_n(g.tags.words.begin(), savea::kTagWords, a.begin() + savea::tags);
    for (int s = 0; s < PartyState::kSlots; ++s) {
        const HeroSlot& h = g.party.slots[at(s)];
        a[at(savea::partySlots + s)] = h.heroId;
        for (int cm = 0; cm < 2; ++cm)
            for (int st = 0; st < savea::kStatsSaved; ++st) a[at(statWord(s, cm, st))] = h.stats[at(st)][at(cm)];
        std::copy(h.battleMenu.begin(), h.battleMenu.end(), a.begin() + savea::battleMenu + s * 6);
        // Each slot has four lists of 25 words, so list 2 of slot 1 starts at (1 * 4 + 2) * 25 =
        // 150.
        for (int l = 0; l < 4; ++l)
            std::copy(h.spells[at(l)].begin(), h.spells[at(l)].end(), a.begin() + savea::spells + (s * 4 + l) * 25);
        std::copy(h.levelMp.begin(), h.levelMp.end(), a.begin() + savea::levelMp + s * 8);
        for (int k = 0; k < 2; ++k)
            putText(&a[at(savea::exp + (s * 2 + k) * savea::kExpWords)], savea::kExpWords, numberText(h.exp[at(k)]));
        putText(&a[at(savea::names + s * savea::kNameWords)], savea::kNameWords, h.name);
        std::copy(h.equipment.begin(), h.equipment.end(), a.begin() + savea::equipment + s * 5);
    }
    std::copy(g.inv.stackWords.begin(), g.inv.stackWords.end(), a.begin() + savea::itemStacks);
    for (int e = 0; e < Inventory::kEntries; ++e)
        putText(&a[at(savea::itemNames + e * savea::kItemNameWords)], savea::kItemNameWords, g.inv.labels[at(e)]);

    b.fill(0);
    std::copy(g.shops.stockCounts.begin(), g.shops.stockCounts.end(), b.begin() + saveb::stockCounts);
    std::copy(g.party.lockBits.begin(), g.party.lockBits.end(), b.begin() + saveb::lockBits);
    // Trail entry 0 went into the first record as the leader's place; entries 1 to 3 follow here
    // at offsets 0, 3 and 6.
    for (int e = 1; e <= 3; ++e) {
        const TrailEntry& t = g.map.trail[at(e)];
        b[at(saveb::trail + (e - 1) * 3)] = t.x;
        b[at(saveb::trail + (e - 1) * 3 + 1)] = t.y;
        b[at(saveb::trail + (e - 1) * 3 + 2)] = t.dir;
    }
    std::copy(g.script.globals.begin(), g.script.globals.end(), b.begin() + saveb::globals);
    std::copy(g.map.vehicle.begin(), g.map.vehicle.end(), b.begin() + saveb::vehicle);
    // Tells restorePartB that the stats from picture onward are present and need not be rebuilt.
    b[saveb::extensionMark] = saveb::kExtension;
    for (int s = 0; s < PartyState::kSlots; ++s)
        for (int cm = 0; cm < 2; ++cm)
            for (int st = stat::picture; st < stat::kCount; ++st)
                b[at(extraStatWord(s, cm, st))] = g.party.slots[at(s)].stats[at(st)][at(cm)];
}

// Must run before restorePartB, which may rebuild stats from the hero ids set here.
void restorePartA(Game& g, const SaveRecord& a) {
    // 3.
    g.currentMap = a[savea::map];
    g.map.trail[0].x = a[savea::leaderX];
    g.map.trail[0].y = a[savea::leaderY];
    g.map.trail[0].dir = a[savea::leaderDir];
    g.battleCountdown = a[savea::battleCountdown];
    g.cameraX = a[savea::cameraX];
    g.cameraY = a[savea::cameraY];
    g.inv.money = numberFromWords(&a[savea::money], savea::kMoneyWords);
    // 4.
    for (int i = 0; i < GeneralData::kWords; ++i)
        if (restoredGeneralWord(i)) g.gen[i] = a[at(savea::general + i)];
    // 5.
    std::copy_n(a.begin() + savea::npcs, g.map.npcs.size(), g.map.npcs.begin());
    std::copy_n(a.begin() + savea::tags, savea::kTagWords, g.tags.words.begin());
    for (int s = 0; s < PartyState::kSlots; ++s) {
        HeroSlot& h = g.party.slots[at(s)];
        // A negative id becomes 0, which rebuildExtraStats treats as an empty slot.
        h.heroId = larger(a[at(savea::partySlots + s)], 0);  // no hero has a negative number
        for (int cm = 0; cm < 2; ++cm)
            for (int st = 0; st < savea::kStatsSaved; ++st) h.stats[at(st)][at(cm)] = a[at(statWord(s, cm, st))];
        std::copy_n(a.begin() + savea::battleMenu + s * 6, h.battleMenu.size(), h.battleMenu.begin());
        for (int l = 0; l < 4; ++l)
            std::copy_n(a.begin() + savea::spells + (s * 4 + l) * 25, 25, h.spells[at(l)].begin());
        std::copy_n(a.begin() + savea::levelMp + s * 8, h.levelMp.size(), h.levelMp.begin());
        for (int k = 0; k < 2; ++k)
            h.exp[at(k)] = numberFromWords(&a[at(savea::exp + (s * 2 + k) * savea::kExpWords)], savea::kExpWords);
        h.name = takeText(&a[at(savea::names + s * savea::kNameWords)], savea::kNameWords, 16);
        std::copy_n(a.begin() + savea::equipment + s * 5, h.equipment.size(), h.equipment.begin());
    }
    std::copy_n(a.begin() + savea::itemStacks, g.inv.stackWords.size(), g.inv.stackWords.begin());
    for (int e = 0; e < Inventory::kEntries; ++e)
        g.inv.labels[at(e)] = takeText(&a[at(savea::itemNames + e * savea::kItemNameWords)], savea::kItemNameWords, 11);
}

void restorePartB(Game& g, const SaveRecord& b) {
    // 6.
    std::copy_n(b.begin() + saveb::stockCounts, g.shops.stockCounts.size(), g.shops.stockCounts.begin());
    std::copy_n(b.begin() + saveb::lockBits, g.party.lockBits.size(), g.party.lockBits.begin());
    for (int e = 1; e <= 3; ++e) {
        TrailEntry& t = g.map.trail[at(e)];
        t.x = b[at(saveb::trail + (e - 1) * 3)];
        t.y = b[at(saveb::trail + (e - 1) * 3 + 1)];
        t.dir = b[at(saveb::trail + (e - 1) * 3 + 2)];
    }
    std::copy_n(b.begin() + saveb::globals, g.script.globals.size(), g.script.globals.begin());
    std::copy_n(b.begin() + saveb::vehicle, g.map.vehicle.size(), g.map.vehicle.begin());
    // 7.
    if (b[saveb::extensionMark] == saveb::kExtension) {
        for (int s = 0; s < PartyState::kSlots; ++s)
            for (int cm = 0; cm < 2; ++cm)
                for (int st = stat::picture; st < stat::kCount; ++st)
                    g.party.slots[at(s)].stats[at(st)][at(cm)] = b[at(extraStatWord(s, cm, st))];
    } else {
        // Reads the hero ids now in the slots, so those must already come from the same save.
        rebuildExtraStats(g);
    }
}

// Returns false only when reading fails. If no name resolves, the result is true with no bytes,
// which slotRecords turns into zeroed records.
bool readSaveFile(Game& g, SaveFileImage& image, std::string& error) {
    image.bytes.clear();
    // Until the first save in the chosen place, the saves beside the game are read.
    image.file = resolveName(g.paths.saveFile);
    // The choice is for the whole file, not per slot: once a file exists in the chosen place, the
    // saves beside the game are no longer consulted.
    if (!fileExists(image.file) && !g.paths.saveFileBeside.empty()) image.file = resolveName(g.paths.saveFileBeside);
    if (image.file.empty()) return true;
    bool exists = false;
    const bool ok = readWholeFile(image.file, static_cast<std::size_t>(kSaveSlots) * 2 * kSaveRecordBytes, image.bytes,
                                  exists, error);
    if (ok && exists) sayLoaded(g.pf, "save file read: " + image.file);
    return ok;
}

// Both records are zeroed before anything else, so a slot out of range, or one past the end of a
// short file, yields zeros rather than old contents. A null b skips the second record.
void slotRecords(const SaveFileImage& image, int slot, SaveRecord& a, SaveRecord* b) {
    a.fill(0);
    if (b != nullptr) b->fill(0);
    if (slot < 0 || slot >= kSaveSlots) return;
    auto take = [&](SaveRecord& r, int record) {
        const std::size_t start = static_cast<std::size_t>(record) * kSaveRecordBytes;
        for (std::size_t k = 0; k < static_cast<std::size_t>(kSaveRecordBytes) && start + k < image.bytes.size(); ++k)
            setWordByte(r.data(), static_cast<int>(k), image.bytes[start + k]);
    };
    // The two records of a slot lie next to each other: slot 2 uses records 4 and 5.
    take(a, 2 * slot);
    if (b != nullptr) take(*b, 2 * slot + 1);
}

// Slot 1 is complete when the file holds at least four records, since its second record is number
// 3.
bool slotComplete(const SaveFileImage& image, int slot) {
    return image.bytes.size() >= static_cast<std::size_t>(2 * slot + 2) * kSaveRecordBytes;
}

// The result tells whether the file could be read, not whether the slot holds a save; slotComplete
// answers for the length. The records are filled even after a failure, from whatever bytes the
// image has.
bool readSaveSlot(Game& g, int slot, SaveRecord& a, SaveRecord* b) {
    SaveFileImage image;
    std::string error;
    const bool read = readSaveFile(g, image, error);
    if (!read) sayOnTerminal("cannot read the saved games in " + image.file + ": " + error);
    slotRecords(image, slot, a, b);
    return read;
}

}  // namespace qx
