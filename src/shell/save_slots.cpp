// The slot list of the title and save menus: the summary of each used slot and its drawing.
#include "shell/save_slots.h"

#include <memory>

#include "archive/graphics.h"
#include "core/game.h"
#include "menus/heroes.h"
#include "menus/menu_common.h"
#include "menus/records.h"
#include "menus/widgets.h"
#include "shell/save_file.h"
#include "tools/error_screen.h"
#include "world/map_load.h"
#include "platform/verbose.h"

namespace qx {

namespace {

// Builds and draws the list of the four menu slots. readSlotSummaries reads the save file once and
// turns each slot of the current version into a summary with texts and battle frames;
// drawSlotSummaries then draws from these without touching the file. The colours are not in the
// summary: they are loaded into the game's shared sprite palettes, so those entries must stay
// untouched between the two calls. usedSaveSlots answers only which slots are taken.
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }
// Four palettes per slot from here on: hero k of slot s uses 40 + 4 * s + k, so the list occupies
// 40 to 55. Loading and drawing must use the same formula.
constexpr int kSlotPaletteBase = 40;
constexpr int kBattleSet = 0;  // ".pt0": heroes in battle, 32 x 40

int slotY(int s) { return 44 * s; }

std::string definitionName(const HeroDef& def) {
    std::string name;
    // The length comes from game data; the clamp keeps a bad one from reading past 16 characters.
    const int len = clampValue(def[herodef::nameLength], 0, 16);
    for (int i = 0; i < len; ++i) name += static_cast<char>(clampValue(def[at(herodef::name + i)], 0, 255));
    return name;
}

// Frames 0 and 1 of a battle picture, in the layout blitSprite draws.
void loadBattleFrames(Game& g, int picture, std::array<std::vector<Word>, 2>& frames) {
    const SpriteSetInfo& set = kSpriteSets[kBattleSet];
    // Rounded up, so a record with an odd number of bytes still fits into whole words.
    std::vector<Word> record(at((set.recordBytes + 1) / 2));
    readLumpRecord(g, spriteSetExtension(kBattleSet), set.recordBytes, picture, record.data());
    std::vector<std::uint8_t> bytes(at(set.recordBytes));
    for (int k = 0; k < set.recordBytes; ++k) bytes[at(k)] = wordByte(record.data(), k);
    for (int f = 0; f < 2; ++f) {
        // One word ahead of the pixel data, then the frame's bytes rounded up to words: 7 bytes
        // would need 1 + 4 = 5 words.
        frames[at(f)].assign(at(1 + (spriteFrameBytes(set.width, set.height) + 1) / 2), 0);
        unpackSpriteFrame(bytes, set.width, set.height, f, frames[at(f)], 0);
    }
}

SlotSummary summarise(Game& g, int s, const SaveRecord& a) {
    SlotSummary sum;
    sum.used = true;
    HeroDef def{};
    bool first = true;
    // Only the first four party slots are shown. An empty one leaves its frames empty, which
    // drawSlotSummaries takes as nothing to draw.
    for (int k = 0; k < 4; ++k) {
        const int heroId = a[at(savea::partySlots + k)];
        if (heroId <= 0) continue;
        readHeroDef(g, heroId - 1, def);
        if (first) {
            // The definition's name, not one the hero was given in play.
            sum.name = definitionName(def);
            // The current level, not the maximum, of the first hero present, who also gives the
            // slot its name.
            const int level = a[at(savea::stats + k * 2 * savea::kStatsSaved + stat::level)];
            // numberText puts a blank before numbers from 0 up, so level 12 reads "Level 12".
            sum.level = "Level" + numberText(level);
            first = false;
        }
        loadBattleFrames(g, def[herodef::battlePicture], sum.frames[at(k)]);
        if (!loadSpritePalette(g.spritePalettes, kSlotPaletteBase + 4 * s + k, def[herodef::battlePalette],
                               g.paths.lumpBase))
            showError(g, spritePalettesMissingMessage(g.paths.lumpBase));
    }
    const int gen = savea::general;
    sum.playTime = playTimeText(a[at(gen + GeneralData::playDays)], a[at(gen + GeneralData::playHours)],
                                a[at(gen + GeneralData::playMinutes)]);
    sum.mapName = loadMapName(g, a[savea::map]);
    return sum;
}

}  // namespace

namespace {
// The save file read once, its trouble said once on the terminal.
SaveFileImage readForMenu(Game& g) {
    SaveFileImage image;
    std::string error;
    if (!readSaveFile(g, image, error))
        sayOnTerminal("cannot read the saved games in " + image.file + ": " + error);
    return image;
}
}  // namespace

SlotSummaries readSlotSummaries(Game& g) {
    SlotSummaries slots;
    const SaveFileImage image = readForMenu(g);
    // A record is 30000 bytes, so it is kept off the stack; one serves all slots in turn.
    auto a = std::make_unique<SaveRecord>();
    for (int s = 0; s < 4; ++s) {
        slotRecords(image, s, *a, nullptr);
        // A slot with another version stays unused in the list, even version 2, which loadGame
        // would still accept.
        if ((*a)[savea::version] == kSaveVersion) slots[at(s)] = summarise(g, s, *a);
    }
    return slots;
}

std::array<bool, 4> usedSaveSlots(Game& g) {
    std::array<bool, 4> used{};
    const SaveFileImage image = readForMenu(g);
    auto a = std::make_unique<SaveRecord>();
    for (int s = 0; s < 4; ++s) {
        slotRecords(image, s, *a, nullptr);
        // The same test as in readSlotSummaries; if they differed, the menus would disagree on
        // which slots are taken.
        used[at(s)] = (*a)[savea::version] == kSaveVersion;
    }
    return used;
}

void drawSlotBoxes(Game& g, int page) {
    for (int s = 0; s < 4; ++s) centreBox(g.pf, 160, slotY(s) + 40, 310, 42, 15, page);
}

void drawSlotSummaries(Game& g, const SlotSummaries& slots, int cursor, int blink, int tick) {
    Platform& pf = g.pf;
    for (int s = 0; s < 4; ++s) {
        const SlotSummary& sum = slots[at(s)];
        if (!sum.used) continue;
        const bool selected = s == cursor;
        // The selected slot's heroes change frame every two ticks: ticks 0 and 1 show frame 0,
        // ticks 2 and 3 frame 1. The others stand still.
        const int frame = selected ? (tick / 2) % 2 : 0;
        for (int k = 0; k < 4; ++k) {
            const std::vector<Word>& sprite = sum.frames[at(k)][at(frame)];
            if (sprite.empty()) continue;
            blitSprite(pf, sprite.data(), 0, g.spritePalettes.data(), (kSlotPaletteBase + 4 * s + k) * kPaletteBytes,
                       42 * k + 140, slotY(s) + 20, g.drawPage);
        }
        // With blink at 0 or 1 the selected texts switch between colours 14 and 15.
        const int colour = selected ? 14 + blink : 7;
        edgePrint(pf, sum.name, 14, slotY(s) + 21, colour, g.drawPage);
        edgePrint(pf, sum.level, 14, slotY(s) + 30, colour, g.drawPage);
        edgePrint(pf, sum.playTime, 14, slotY(s) + 39, colour, g.drawPage);
        edgePrint(pf, sum.mapName, 14, slotY(s) + 48, colour, g.drawPage);
    }
}

// Parts that are 0 are left out: 1, 0, 5 gives "1 day 5 minutes", and three zeros give an empty
// text. Days and hours bring their own trailing blank, so "2 hours " keeps one when no minutes
// follow.
std::string playTimeText(int days, int hours, int minutes) {
    std::string text;
    auto part = [&](int n, const char* one, const char* many) {
        if (n != 0) text += std::to_string(n) + (n == 1 ? one : many);
    };
    part(days, " day ", " days ");
    part(hours, " hour ", " hours ");
    part(minutes, " minute", " minutes");
    return text;
}

}  // namespace qx
