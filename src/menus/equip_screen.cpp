// The equip screen: the hero's five equipment slots, the items of the inventory that fit each, and
// the stats the change would give.
#include <string>
#include <vector>

#include "core/game.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "menus/menu_common.h"
#include "menus/hero_screens.h"
#include "menus/widgets.h"

namespace qx {

namespace {

// The two commands follow the five equipment slots, so one cursor from 0 to 6 covers the whole
// menu.
constexpr int kSlotEntries = 5, kRemove = 5, kExit = 6;
constexpr int kLastItemEntry = 197;
// Eighteen rows of 8 pixels are 144 pixels, which fit the candidate box of 152.
constexpr int kShownCandidates = 18;


// Takes off what the equipment slot holds and puts on the replacement; with no room for what comes
// off, the player is told so.
bool changeEquipment(Game& g, int slot, int equipSlot, int replacement, MenuMessage& message) {
    // Read before the change, since the message has to name the item that could not be put away.
    const int old = g.party.slots[static_cast<std::size_t>(slot)].equipment[static_cast<std::size_t>(equipSlot)];
    if (changeEquipment(g, slot, equipSlot, replacement)) return true;
    message.show("No room for " + itemName(g, old), 3);
    return false;
}

// Works in two modes. While picking is false the cursor moves over the menu; while it is true the
// candidate moves within the group that fits the chosen slot. rebuild() must follow each change of
// hero, equipment or inventory, because the candidates are inventory entry numbers and would
// otherwise point at the wrong items.
struct EquipScreen {
    EquipScreen(Game& game, int s) : g(game), slot(s) { rebuild(); }
    Game& g;
    int slot;
    std::array<std::string, 7> menu{};
    std::vector<int> candidates;           // inventory entries, grouped by equip slot 1..5
    // Indexed by equip slot 1 to 5, with element 0 unused. A start is a position in candidates.
    std::array<int, 6> groupStart{}, groupCount{};
    // What each stat would gain or lose. All zeros outside picking, so draw() can add it in both
    // modes.
    std::array<int, 12> preview{};
    int cursor = 0;
    bool picking = false;
    // Positions in candidates, not inventory entries; candidateEntry() makes the step from one to
    // the other.
    int candidate = 0, firstShown = 0;
    MenuMessage message;
    int blink = 0;

    HeroSlot& hero() { return g.party.slots[static_cast<std::size_t>(slot)]; }

    void rebuild() {
        for (int j = 0; j < kSlotEntries; ++j) {
            const int id = hero().equipment[static_cast<std::size_t>(j)];
            menu[static_cast<std::size_t>(j)] = id > 0 ? padded(itemName(g, id), 8) : std::string(8, ' ');
        }
        menu[kRemove] = "-REMOVE-";
        menu[kExit] = " -EXIT- ";
        // Every entry whose item this hero may equip, coded as equip slot * 256 + entry.
        std::vector<int> coded;
        const int heroDef = hero().heroId - 1;
        for (int e = 0; e <= kLastItemEntry; ++e) {
            const int id = entryItem(g, e);
            if (id == 0) continue;
            ItemDef def;
            readItemDef(g, id - 1, def);
            const int equipSlot = def[itemdef::equipSlot];
            // The item has one bit for each of 64 hero definitions, so the number must be within 0
            // to 63 before the bit is read.
            if (equipSlot <= 0 || heroDef < 0 || heroDef > 63 || !readFlagBit(def.data(), itemdef::equippableBy, heroDef)) continue;
            // Entries stop at 197, below 256, so both parts can be recovered: slot 2 with entry 10
            // is 522, and 522 / 256 = 2, 522 % 256 = 10.
            coded.push_back(equipSlot * 256 + e);
        }
        // Grouped in place, one equip slot after the other.
        const int n = static_cast<int>(coded.size());
        // The search below starts at v = n, one past the end. The 0 given there matches no equip
        // slot.
        auto slotOf = [&](int v) { return v < n ? coded[static_cast<std::size_t>(v)] / 256 : 0; };
        int pos = 0;
        groupStart.fill(0);
        groupCount.fill(0);
        // For each slot, pos passes the items already in place while v comes down from the end for
        // one to swap forward. Slots 2, 1, 2, 1 become 1, 1, 2, 2 after one swap, giving group 1
        // start 0 and count 2, group 2 start 2 and count 2. The swaps do not keep inventory order
        // within a group.
        for (int u = 1; u <= 5; ++u) {
            groupStart[static_cast<std::size_t>(u)] = pos;
            for (int v = n; v >= 0; --v) {
                while (pos < n && slotOf(pos) == u) ++pos;
                if (pos >= v) break;
                if (slotOf(v) == u) {
                    std::swap(coded[static_cast<std::size_t>(v)], coded[static_cast<std::size_t>(pos)]);
                    ++pos;
                }
            }
            groupCount[static_cast<std::size_t>(u)] = pos - groupStart[static_cast<std::size_t>(u)];
        }
        candidates.clear();
        for (int c : coded) candidates.push_back(c % 256);
    }

    // Equip slots in item records count from 1 and the cursor from 0. Valid only on the five slot
    // rows; the two commands have no group.
    int group() const { return cursor + 1; }
    // The last position of the group, inclusive. For an empty group it is one below the start.
    int groupEnd() const { return groupStart[static_cast<std::size_t>(group())] + groupCount[static_cast<std::size_t>(group())] - 1; }
    // The command rows count as available, so they are drawn like a slot that has something to
    // offer.
    bool hasCandidates(int j) const { return j >= kSlotEntries || groupCount[static_cast<std::size_t>(j + 1)] > 0; }
    int candidateEntry() const { return candidates[static_cast<std::size_t>(candidate)]; }

    void computePreview() {
        ItemDef now, next;
        // An empty slot has id 0 and asks for record -1, which readItemDef() answers with zeros,
        // so the whole bonus of the new item counts as gain. Going from a bonus of 5 to one of 8
        // shows 3.
        readItemDef(g, hero().equipment[static_cast<std::size_t>(cursor)] - 1, now);
        readItemDef(g, entryItem(g, candidateEntry()) - 1, next);
        for (int s = 0; s < 12; ++s)
            preview[static_cast<std::size_t>(s)] = next[static_cast<std::size_t>(itemdef::statBonus + s)] - now[static_cast<std::size_t>(itemdef::statBonus + s)];
    }

    void stopPicking() {
        picking = false;
        preview.fill(0);
    }

    void removeAll() {
        HeroSlot& h = hero();
        const int defaultWeapon = h.stats[stat::defaultWeapon][stat::cur];
        // The hero goes back to the default weapon, not to an empty hand. It is put on only if the
        // present weapon could be taken off; otherwise the bonuses of both would count.
        if (h.equipment[0] != 0 && h.equipment[0] != defaultWeapon && changeEquipment(g, slot, 0, 0, message))
            equipItem(g, defaultWeapon, slot, 0);
        // Each slot is tried by itself: an item that finds no room stays on, and the rest are
        // still taken off.
        for (int j = 1; j < kSlotEntries; ++j)
            if (h.equipment[static_cast<std::size_t>(j)] != 0) changeEquipment(g, slot, j, 0, message);
        rebuild();
    }

    bool actSlots() {
        if (fired(g, ctl::Cancel)) return false;
        if (fired(g, ctl::Left) || fired(g, ctl::Right)) {
            // Skips empty party slots. The loop ends because the present slot is occupied, and a
            // lone hero comes round to himself.
            do slot = loopVar(slot, 0, 3, fired(g, ctl::Left) ? -1 : 1);
            while (!slotOccupied(g, slot));
            rebuild();
        }
        if (fired(g, ctl::Up)) cursor = loopVar(cursor, 0, kExit, -1);
        if (fired(g, ctl::Down)) cursor = loopVar(cursor, 0, kExit, 1);
        if (fired(g, ctl::Use)) {
            if (cursor == kExit) return false;
            if (cursor == kRemove) {
                removeAll();
            } else if (hasCandidates(cursor)) {
                picking = true;
                // A slot that nothing fits does not get here, so the group holds at least one
                // candidate and computePreview() has an entry to read.
                candidate = firstShown = groupStart[static_cast<std::size_t>(group())];
                computePreview();
            }
        }
        return true;
    }

    void actPicking() {
        if (fired(g, ctl::Cancel)) {
            stopPicking();
            return;
        }
        if (fired(g, ctl::Up)) {
            // Held at the ends of the group without wrapping, since the neighbouring positions
            // belong to other equip slots.
            candidate = larger(candidate - 1, groupStart[static_cast<std::size_t>(group())]);
            firstShown = smaller(firstShown, candidate);
            computePreview();
        }
        if (fired(g, ctl::Down)) {
            candidate = smaller(candidate + 1, groupEnd());
            // Scrolls just far enough to keep the candidate in the last row: with firstShown 0,
            // moving to candidate 18 makes it 18 - 17 = 1.
            if (firstShown + kShownCandidates - 1 < candidate) firstShown = candidate - (kShownCandidates - 1);
            computePreview();
        }
        if (fired(g, ctl::Use)) {
            // The candidate must be read before rebuild() regroups the list. Picking ends whether
            // or not the change succeeded.
            changeEquipment(g, slot, cursor, entryItem(g, candidateEntry()), message);
            stopPicking();
            rebuild();
        }
    }

    bool act() {
        blink ^= 1;
        if (picking) actPicking();
        else if (!actSlots()) {
            settleKeys(g);
            return false;
        }
        return true;
    }

    void text(const std::string& s, int x, int y, int fg, int bg) {
        setTextColours(g.pf, fg, bg);
        drawText(g.pf, s, x, y, g.drawPage);
    }

    void draw() {
        Platform& pf = g.pf;
        const int page = g.drawPage;
        HeroSlot& h = hero();
        edgePrint(pf, h.name, centreTextX(h.name, 84), 12, 15, page);
        for (int i = 0; i < 12; ++i) {
            edgePrint(pf, statName(g, kStatNameOf[i]), 20, 10 * i + 42, 7, page);
            const int change = preview[static_cast<std::size_t>(i)];
            const std::string value = numberText(h.stats[static_cast<std::size_t>(i)][stat::max] + change);
            // Right-aligned at x 148 with 8 pixels a character, so three characters start at 124.
            // A loss is drawn in colour 8, a gain flickers between 14 and 15.
            edgePrint(pf, value, 148 - 8 * static_cast<int>(value.size()), 10 * i + 42,
                      change < 0 ? 8 : change > 0 ? 14 + blink : 7, page);
        }
        if (!picking) {
            for (int j = 0; j <= kExit; ++j) {
                const bool any = hasCandidates(j);
                if (j == cursor) text(menu[static_cast<std::size_t>(j)], 204, 9 * j + 45, 14 + blink, any ? 1 + blink : 2);
                else text(menu[static_cast<std::size_t>(j)], 204, 9 * j + 45, 7, any ? 1 : 18);
            }
            if (cursor < kSlotEntries) {
                const std::string name = cursor == 0 ? std::string("Weapon") : statName(g, 24 + cursor);
                centreBox(pf, 236, 20, 8 * static_cast<int>(name.size()) + 16, 20, 4, page);
                edgePrint(pf, name, centreTextX(name, 236), 16, 15, page);
            }
        } else {
            centreBox(pf, 236, 100, 96, 152, 4, page);
            for (int r = 0; r < kShownCandidates; ++r) {
                const int c = firstShown + r;
                // Stops at the end of the group, or items for the next equip slot would be listed
                // too.
                if (c > groupEnd()) break;
                const std::string& label = g.inv.label(candidates[static_cast<std::size_t>(c)]);
                if (c == candidate) text(label, 192, 8 * r + 28, 14 + blink, 2);
                else text(label, 192, 8 * r + 28, 7, 0);
            }
        }
        message.draw(g, blink);
    }
};

}  // namespace

void runEquipScreen(Game& g, int slot) {
    // The left and right keys rely on this: from an empty slot with no other hero their search
    // would not end.
    if (!slotOccupied(g, slot)) return;
    Platform& pf = g.pf;
    loadStatNames(g);  // in case no shop, battle or status screen has read them yet
    EquipScreen screen(g, slot);
    // The boxes that stay the same are drawn once on page 3, before the loop; draw() does not
    // repeat them.
    centreFuzz(pf, 160, 100, 304, 184, 1, 3);
    centreBox(pf, 84, 16, 140, 20, 4, 3);
    centreBox(pf, 84, 100, 140, 130, 4, 3);
    centreBox(pf, 236, 75, 80, 78, 4, 3);
    duplicatePage(pf, 3, g.drawPage);
    takeKeySnapshot(pf);
    runScreenFrames(g, screen);
}

}  // namespace qx
