// Commands for the party, items, equipment, money and the master palette.
#include <algorithm>

#include "core/game.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "script/command_numbers.h"
#include "script/interpreter.h"
#include "script/script_world.h"
#include "tools/error_screen.h"
#include "world/walkabouts.h"

namespace qx {

namespace {

// Carries out script commands that query or change the hero slots, the inventory and money, and
// the master palette. performPartyCommand wraps the game in a PartyCmd and offers the command
// number to three switch functions in turn until one claims it. They take their arguments from the
// script state, work directly on the game state and hand an answer back through scriptReturn.
// Slots 0 to 3 are the active party and the rest a reserve. Hero and item numbers are stored one
// higher than scripts give them, so that 0 can mean empty.
constexpr int kLastSlot = PartyState::kSlots - 1;

// The game reference must stay the first member: the script state reference is initialised from
// it, which lets PartyCmd be built from the game alone.
struct PartyCmd {
    Game& g;
    ScriptState& ss = g.script;
    int a(int k) const { return ss.commandArgs[static_cast<std::size_t>(k)]; }
    // A command that does not call this leaves scriptReturn as it was.
    void result(std::int64_t v) { ss.scriptReturn = wrapWord(v); }
    HeroSlot& slot(int s) { return g.party.slots[static_cast<std::size_t>(s)]; }
    // The first slot (0..40) holding hero definition d, or -1.
    int holding(int d) { return findHeroSlot(g, d + 1, 0, kLastSlot, 1); }
};

// After a change to the active party: its walking sprites and palettes again.
void reloadParty(Game& g) { loadPartyWalkabouts(g); }

// When no active hero is left, the first hero anywhere moves into the first empty active slot.
void fillActiveParty(Game& g) {
    if (countHeroes(g, 0, 3) > 0) return;
    // Searching for -1 matches any hero. The active slots are empty here, so a hit lies in the
    // reserve; with no heroes at all it gives -1 and nothing moves.
    const int from = findHeroSlot(g, -1, 0, kLastSlot, 1);
    const int to = findHeroSlot(g, 0, 0, 3, 1);
    if (from >= 0 && to >= 0) swapPartySlots(g, from, to);
}

// Returns true for a number it owns even when the command had nothing to do, since false would
// pass the number on to the next group.
bool partyCommands(PartyCmd& c, int id) {
    Game& g = c.g;
    const int a0 = c.a(0), a1 = c.a(1), a2 = c.a(2), a3 = c.a(3);
    switch (id) {
    case cmd::leaderHero: {
        const int s = findHeroSlot(g, -1, 0, 3, 1);
        // With no active hero the script's previous return value stays in place.
        if (s >= 0) c.result(c.slot(s).heroId - 1);
        return true;
    }
    case cmd::activeRank: {
        int rank = 0, found = -1;
        for (int s = 0; s < 4 && found < 0; ++s) {
            // Empty slots do not count towards the rank: with stored ids 5, 0, 8, 2, asking for
            // hero 7 (stored as 8) gives rank 1, although it stands in slot 2.
            if (c.slot(s).heroId == 0) continue;
            if (c.slot(s).heroId == a0 + 1) found = rank;
            ++rank;
        }
        c.result(found);
        return true;
    }
    case cmd::joinHero: {
        if (a0 < 0) return true;
        // The search stops at slot 37, so joining does not use the last slots even when they are
        // empty.
        const int s = findHeroSlot(g, 0, 0, 37, 1);
        if (s < 0) return true;  // no room: nobody is overwritten
        addHero(g, a0 + 1, s);
        reloadParty(g);
        return true;
    }
    case cmd::removeHero:
        // The last remaining hero cannot be removed.
        if (countHeroes(g, 0, kLastSlot) > 1) {
            const int s = c.holding(clampValue(a0, 0, 59));
            if (s >= 0) c.slot(s).heroId = 0;
            fillActiveParty(g);
            reloadParty(g);
        }
        return true;
    case cmd::benchHero: {
        const int s = c.holding(a0);
        // Searches downwards from the last slot to 4, so the hero lands in the highest empty
        // reserve slot. If that leaves the active party empty, fillActiveParty brings a hero
        // forward again, possibly the same one.
        const int bench = findHeroSlot(g, 0, kLastSlot, 4, -1);
        if (s >= 0 && bench >= 0) swapPartySlots(g, s, bench);
        fillActiveParty(g);
        reloadParty(g);
        return true;
    }
    case cmd::activateHero: {
        // Searches downwards so that a reserve copy of the hero is found before one that is
        // already active.
        const int s = findHeroSlot(g, a0 + 1, kLastSlot, 0, -1);
        const int free = findHeroSlot(g, 0, 0, 3, 1);
        if (s >= 0 && free >= 0) swapPartySlots(g, s, free);
        reloadParty(g);
        return true;
    }
    case cmd::activeVacancies: c.result(4 - countHeroes(g, 0, 3)); return true;
    case cmd::pinHero:
    case cmd::unpinHero: {
        const int s = c.holding(a0);
        // The lock bit is indexed by slot, not by hero number.
        if (s >= 0) writeFlagBit(g.party.lockBits.data(), 0, s, id == cmd::pinHero ? 1 : 0);
        return true;
    }
    case cmd::swapSlots:
        swapPartySlots(g, clampValue(a0, 0, kLastSlot), clampValue(a1, 0, kLastSlot));
        return true;
    case cmd::heroSlotOf: c.result(findHeroSlot(g, a0 + 1, 0, kLastSlot, 1)); return true;
    case cmd::readHeroStat:
        c.result(c.slot(clampValue(a0, 0, kLastSlot)).stats[static_cast<std::size_t>(clampValue(a1, 0, 13))]
                                                           [static_cast<std::size_t>(clampValue(a2, 0, 1))]);
        return true;
    case cmd::writeHeroStat:
        // The value is the third argument and the choice of column the fourth, whereas
        // readHeroStat takes the column third.
        c.slot(clampValue(a0, 0, kLastSlot)).stats[static_cast<std::size_t>(clampValue(a1, 0, 13))]
                                                  [static_cast<std::size_t>(clampValue(a3, 0, 1))] = static_cast<Word>(a2);
        return true;
    case cmd::changeHeroPicture:
    case cmd::changeHeroPalette: {
        const int s = clampValue(a0, 0, kLastSlot), which = clampValue(a2, 0, 1);
        if (id == cmd::changeHeroPicture)
            c.slot(s).stats[stat::picture][static_cast<std::size_t>(which)] =
                static_cast<Word>(clampValue(a1, 0, g.gen[GeneralData::pictureLimit0 + 4 * which]));
        else
            c.slot(s).stats[stat::palette][static_cast<std::size_t>(which)] = static_cast<Word>(clampValue(a1, -1, 32767));
        // Reserve slots have no walking sprites loaded, so only a change in the active four needs
        // a reload.
        if (s < 4) reloadParty(g);
        return true;
    }
    case cmd::heroPictureOf:
    case cmd::heroPaletteOf:
        c.result(c.slot(clampValue(a0, 0, kLastSlot)).stats[id == cmd::heroPictureOf ? stat::picture : stat::palette]
                                                          [static_cast<std::size_t>(clampValue(a1, 0, 1))]);
        return true;
    case cmd::heroStartWeapon: c.result(c.slot(clampValue(a0, 0, kLastSlot)).stats[stat::defaultWeapon][stat::cur] - 1); return true;
    default: return false;
    }
}

bool itemCommands(PartyCmd& c, int id) {
    Game& g = c.g;
    const int a0 = c.a(0), a1 = c.a(1), a2 = c.a(2);
    switch (id) {
    case cmd::giveItem:
    case cmd::takeItem:
        // Items move one per call; a count of zero or less does nothing.
        for (int k = 0; k < a1; ++k) {
            if (id == cmd::giveItem) getItem(g, a0 + 1);
            else loseItem(g, a0 + 1);
        }
        return true;
    case cmd::itemCount: {
        std::int64_t sum = 0;
        for (int e = 0; e <= Inventory::kLast; ++e) {
            // A stack packs the stored item number in its low byte and the amount in its high
            // byte: 0x0503 is five of item 2. The unsigned type keeps large amounts from shifting
            // down as negative.
            const auto w = static_cast<UWord>(g.inv.stack(e));
            if ((w & 0xFF) == a0 + 1 && a0 + 1 > 0) sum += w >> 8;
        }
        c.result(sum);
        return true;
    }
    case cmd::equippedItem:
        // Scripts number equipment slots 1 to 5, the array 0 to 4. An empty slot holds 0 and so
        // gives -1.
        c.result(c.slot(clampValue(a0, 0, kLastSlot)).equipment[static_cast<std::size_t>(clampValue(a1, 1, 5) - 1)] - 1);
        return true;
    // With no room in the inventory for what comes off, it stays on (as on the equip screen).
    case cmd::removeEquipment: changeEquipment(g, clampValue(a0, 0, kLastSlot), clampValue(a1, 1, 5) - 1, 0); return true;
    case cmd::equipForced:
        changeEquipment(g, clampValue(a0, 0, kLastSlot), clampValue(a1, 1, 5) - 1, clampValue(a2, 0, 255) + 1);
        return true;
    case cmd::equipSlotFor: {
        ItemDef def;
        readItemDef(g, clampValue(a1, 0, 255), def);
        const int hero = c.slot(clampValue(a0, 0, kLastSlot)).heroId;
        // The hero test comes first so that an empty party slot does not read bit -1.
        const bool can = hero > 0 && readFlagBit(def.data(), itemdef::equippableBy, hero - 1) != 0;
        c.result(can ? def[itemdef::equipSlot] : 0);
        return true;
    }
    case cmd::addMoney: g.inv.money = static_cast<std::int32_t>(static_cast<std::int64_t>(g.inv.money) + a0); return true;
    case cmd::subtractMoney: g.inv.money = static_cast<std::int32_t>(std::max<std::int64_t>(static_cast<std::int64_t>(g.inv.money) - a0, 0)); return true;
    case cmd::chargeMoney:
        // All or nothing: with 50 held, a charge of 60 returns 0 and takes nothing, while a charge
        // of 50 returns -1 and leaves 0.
        if (static_cast<std::int64_t>(g.inv.money) - a0 < 0) {
            c.result(0);
        } else {
            g.inv.money -= a0;
            c.result(-1);
        }
        return true;
    default: return false;
    }
}

// Entries lie flat as three components each, so entry 255, component 2 is index 767. The reference
// serves both reading and writing.
Word& component(Game& g, int entry, int k) { return g.masterPalette[static_cast<std::size_t>(entry * 3 + k)]; }

bool paletteCommands(PartyCmd& c, int id) {
    Game& g = c.g;
    const int a0 = c.a(0), a1 = c.a(1), a2 = c.a(2);
    switch (id) {
    case cmd::fadeToColour:
        fadePaletteToColour(g.pf, g.recordBuffer.data(), clampValue(a0, 0, 63), clampValue(a1, 0, 63), clampValue(a2, 0, 63));
        return true;
    case cmd::fadeToPalette: fadePaletteToTarget(g.pf, g.masterPalette.data(), g.recordBuffer.data()); return true;
    case cmd::reloadMasterPalette: {
        const std::string& base = g.paths.lumpBase;
        loadOrError(g, base + ".mas", g.masterPalette.data(), g.masterPalette.size(), "master palette missing from " + base);
        return true;
    }
    case cmd::shiftPalette: {
        // Clamping loses information: 60 shifted by 10 becomes 63, and shifting back by 10 gives
        // 53. A first entry above the last changes nothing.
        const int deltas[3] = {a0, a1, a2};
        for (int e = clampValue(c.a(3), 0, 255); e <= clampValue(c.a(4), 0, 255); ++e)
            for (int k = 0; k < 3; ++k) component(g, e, k) = static_cast<Word>(clampValue(component(g, e, k) + deltas[k], 0, 63));
        return true;
    }
    case cmd::paletteValue: c.result(component(g, clampValue(a0, 0, 255), clampValue(a1, 0, 2))); return true;
    case cmd::setPaletteValue: component(g, clampValue(a0, 0, 255), clampValue(a1, 0, 2)) = static_cast<Word>(clampValue(a2, 0, 63)); return true;
    // The commands that edit palette entries touch only the master copy; this or fadeToPalette
    // passes it on to the platform.
    case cmd::applyPalette: setPalette(g.pf, g.masterPalette.data()); return true;
    case cmd::greyPalette:
        for (int e = clampValue(a0, 0, 255); e <= clampValue(a1, 0, 255); ++e) {
            // The mean is taken before any component is overwritten: 10, 20, 32 sum to 62 and all
            // three become 21.
            const double sum = component(g, e, 0) + component(g, e, 1) + component(g, e, 2);
            const auto v = static_cast<Word>(clampValue(static_cast<int>(roundHalfEven(sum / 3)), 0, 63));
            for (int k = 0; k < 3; ++k) component(g, e, k) = v;
        }
        return true;
    default: return false;
    }
}

}  // namespace

// False means that none of the three groups knows the number.
bool performPartyCommand(Game& g, int id) {
    PartyCmd c{g};
    return partyCommands(c, id) || itemCommands(c, id) || paletteCommands(c, id);
}

}  // namespace qx
