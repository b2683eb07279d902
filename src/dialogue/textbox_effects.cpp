// Closing a text box: its effects in their fixed order, then the world brought up to date.
#include "dialogue/textbox.h"

#include "core/calls.h"
#include "core/game.h"
#include "dialogue/tags.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "menus/menu_common.h"
#include "platform/music.h"
#include "platform/video.h"
#include "world/encounters.h"
#include "world/map_load.h"
#include "world/map_view.h"
#include "world/npcs.h"
#include "world/walkabouts.h"

namespace qx {

namespace {

constexpr int kLastSlot = PartyState::kSlots - 1;

bool holds(const Game& g, int condition) { return tagCondition(g, g.box.conditionals[static_cast<std::size_t>(condition)], false); }
int word(const Game& g, int k) { return g.box.conditionals[static_cast<std::size_t>(k)]; }

void runBoxBattle(Game& g) {
    g.partyWiped = 0;
    freeMapLayers(g);
    g.battleResult = runBattle(g, word(g, boxcond::formation), place::boxBattle);
    g.currentSong = 0;  // so that the map's music starts again
    g.afterBattle = 1;
    loadMap(g);
    g.battleCountdown = randomRange(g, 100, 60);
    g.fadeInPending = 1;
}

void healActiveParty(Game& g) {
    const bool keepFallen = g.gen.bit(GeneralData::optionBits, option::healNoRevive) != 0;
    for (int s = 0; s < 4; ++s) {
        HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
        if (h.heroId <= 0) continue;
        if (keepFallen && h.stats[stat::hp][stat::cur] == 0) continue;
        h.stats[stat::hp][stat::cur] = h.stats[stat::hp][stat::max];
        h.stats[stat::mp][stat::cur] = h.stats[stat::mp][stat::max];
        recomputeLevelMp(g, s, h.stats[stat::level][stat::cur]);
    }
}

void runBoxShop(Game& g) {
    // The shop and inn screens are drawn over the picture on screen.
    duplicatePage(g.pf, g.shownPage, 3);
    const int what = word(g, boxcond::shop);
    bool heal = what == 0;
    if (what > 0) {
        runShopMenu(g, what - 1);
        loadNpcSprites(g);
    } else if (what < 0 && runInnPrompt(g, -what)) {
        fadePaletteToColour(g.pf, g.fadeScratch.data(), 0, 0, 20);
        g.fadeInPending = 1;
        heal = true;
    }
    if (heal) healActiveParty(g);
    loadPartyWalkabouts(g);
    restorePictureBehind(g);
}

// With no hero left in slots 0..3, the first hero of the whole party moves into the first empty one.
void fillActiveParty(Game& g) {
    if (countHeroes(g, 0, 3) > 0) return;
    const int from = findHeroSlot(g, -1, 0, kLastSlot, 1);
    const int to = findHeroSlot(g, 0, 0, 3, 1);
    if (from >= 0 && to >= 0) swapPartySlots(g, from, to);
}

void changeHeroes(Game& g) {
    PartyState& party = g.party;
    // Word 10: a hero joins or leaves.
    const int change = word(g, boxcond::heroChange);
    if (change > 0) {
        const int slot = findHeroSlot(g, 0, 0, kLastSlot, 1);
        if (slot >= 0) addHero(g, change, slot);
    } else if (change < 0 && countHeroes(g, 0, kLastSlot) > 1) {
        const int slot = findHeroSlot(g, -change, 0, kLastSlot, 1);
        if (slot >= 0) {
            party.slots[static_cast<std::size_t>(slot)] = HeroSlot{};
            fillActiveParty(g);
        }
    }
    loadPartyWalkabouts(g);
    // Word 19: between the reserve and the active party.
    const int move = word(g, boxcond::heroMove);
    if (move > 0) {
        const int slot = findHeroSlot(g, move, kLastSlot, 0, -1);
        const int to = findHeroSlot(g, 0, 0, 3, 1);
        if (slot >= 0 && to >= 0) swapPartySlots(g, slot, to);
    } else if (move < 0) {
        const int slot = findHeroSlot(g, -move, 0, kLastSlot, 1);
        const int to = findHeroSlot(g, 0, kLastSlot, 4, -1);
        if (slot >= 0 && to >= 0) {
            swapPartySlots(g, slot, to);
            fillActiveParty(g);
        }
    }
    // Word 20: locked heroes may not be moved out of the active party.
    const int lock = word(g, boxcond::heroLock);
    if (lock != 0) {
        const int slot = findHeroSlot(g, lock > 0 ? lock : -lock, 0, kLastSlot, 1);
        if (slot >= 0) writeFlagBit(party.lockBits.data(), 0, slot, lock < 0 ? 1 : 0);
    }
}

void useBoxDoor(Game& g) {
    forceDoor(g, word(g, boxcond::door));
    if (g.fadeInPending == 0) encounterStep(g);
    updateCamera(g);
}

// 11.-13.: the world catches up with the whole chain of boxes, and the box goes away.
void closeTextBox(Game& g) {
    TextBoxState& box = g.box;
    // 11.
    evaluateHeroTags(g);
    evaluateItemTags(g);
    reloadNpcInstances(g, true, g.currentMap);
    loadPartyWalkabouts(g);
    applyNpcVisibility(g);
    // 12. The speaker turns back to where it looked before it was spoken to.
    const int s = box.speaker;
    if (s >= 0 && s < npc::kInstances) {
        const int def = g.map.npcs[static_cast<std::size_t>(npc::at(npc::def, s))];
        if (def > 0 && npcDefWord(g, def - 1, npcdef::facing) == 1)
            g.map.npcs[static_cast<std::size_t>(npc::at(npc::dir, s))] = static_cast<Word>(box.speakerFormerDir);
    }
    // 13.
    if (box.appearance[boxlook::backdrop] > 0) restorePictureBehind(g);
    box.appearance.fill(0);
    g.textBoxShowing = 0;
    box.speaker = -1;
    settleKeys(g);
}

}  // namespace

void advanceTextBox(Game& g) {
    if (g.textBoxShowing == 0) return;
    TextBoxState& box = g.box;
    // 1.
    if (box.appearance[boxlook::backdrop] > 0) restorePictureBehind(g);
    // 2.
    if (wordBit(box.flags, boxflag::choices)) applyTagChange(g, box.choiceTag[static_cast<std::size_t>(box.choice & 1)]);
    // 3.
    if (wordBit(box.flags, boxflag::restoreMusic)) {
        const int song = g.map.info[MapInfo::music];
        if (song > 0) playSongFile(g.pf, g.paths.lumpBase + "." + std::to_string(song - 1));
        else stopMusic(g.pf);
    }
    // 4.
    if (holds(g, boxcond::moneyIf)) addMoneyCapped(g, word(g, boxcond::money));
    // 5.
    if (holds(g, boxcond::battleIf)) runBoxBattle(g);
    // 6.
    if (holds(g, boxcond::itemIf)) {
        const int item = word(g, boxcond::item);
        if (item > 0) getItem(g, item);
        else if (item < 0) loseItem(g, -item);
    }
    // 7.
    if (holds(g, boxcond::shopIf)) runBoxShop(g);
    // 8.
    if (holds(g, boxcond::heroesIf)) changeHeroes(g);
    // 9.
    if (holds(g, boxcond::doorIf)) useBoxDoor(g);
    // 10. A follow-up box closes the world's bookkeeping over to the last box of the chain.
    if (holds(g, boxcond::nextIf)) {
        const int next = word(g, boxcond::next);
        if (next >= 0) {
            // A follow-up whose "instead" starts a script shows no box: this one closes then.
            g.textBoxShowing = 0;
            openTextBox(g, next);
            if (g.textBoxShowing > 0) return;
        } else {
            triggerScript(g, -next, "textbox");
        }
    }
    closeTextBox(g);
}

}  // namespace qx
