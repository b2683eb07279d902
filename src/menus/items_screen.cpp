/*
 * Runs the inventory grid as an interactive screen and keeps one flag byte per entry beside the
 * stacks. runItemsScreen builds the flags, paints the backdrop on page 3 and then repeats act and
 * draw; act either moves about the grid or, once target.on is set, picks the heroes an item is
 * used on. Use on an entry picks it up, Use on another entry then swaps the two, and Use on the
 * same entry again starts the item. The flags are built once, so whatever empties or moves an
 * entry while the screen stays open must update them as well.
 */
#include "menus/items_screen.h"

#include <string>
#include <utility>

#include "battle/battle_records.h"
#include "core/game.h"
#include "menus/field_targets.h"
#include "menus/field_use.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "menus/menu_common.h"
#include "menus/widgets.h"

namespace qx {

namespace {

constexpr int kFirstShown = -3, kLastShown = 197;
// -4 lies below the first entry, so kNothingHeld can't equal a cursor position.
constexpr int kDone = -3, kAutosort = -2, kTrash = -1, kNothingHeld = -4;

// The range test comes first because the command entries -3..-1 hold no item.
bool holdsItem(const Game& g, int e) { return e >= 0 && e <= Inventory::kLast && entryItem(g, e) != 0; }
std::uint8_t& flagsOf(ItemFlags& f, int e) { return f[static_cast<std::size_t>(e + 3)]; }

std::string description(const ItemDef& def) {
    std::string s;
    // The clamp to 36 keeps the loop inside words 10..45; word 46 is already the item's value.
    const int n = clampValue(def[itemdef::descLength], 0, 36);
    for (int i = 0; i < n; ++i) s += static_cast<char>(clampValue(def[static_cast<std::size_t>(itemdef::desc + i)], 0, 255));
    return s;
}

// Learns every entry of the hero's spell lists that only this item teaches; false when none was new.
bool teachSpell(Game& g, int slot, int spell) {
    // The slot must hold a hero, as heroId - 1 picks the definition to read.
    HeroSlot& h = g.party.slots[static_cast<std::size_t>(slot)];
    HeroDef def;
    readHeroDef(g, h.heroId - 1, def);
    bool learned = false;
    for (int l = 0; l < 4; ++l)
        for (int k = 0; k < 24; ++k) {
            // Each list takes 48 words, 24 pairs of a spell and a second word that must be 0 here.
            // List 1, pair 2 therefore starts at spellLists + 52.
            const int at = herodef::spellLists + 48 * l + 2 * k;
            if (def[static_cast<std::size_t>(at)] != spell || def[static_cast<std::size_t>(at + 1)] != 0) continue;
            Word& known = h.spells[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)];
            // A spell the hero already knows in that place doesn't count, which lets useOnTarget
            // keep the item.
            if (known != spell) learned = true;
            known = static_cast<Word>(spell);
        }
    return learned;
}

// State of one visit to the screen. held is kNothingHeld or an entry 0..197, since actGrid handles
// the three commands before it picks anything up.
struct ItemsScreen {
    explicit ItemsScreen(Game& game) : g(game), flags(buildItemFlags(game)) {}
    Game& g;
    ItemFlags flags;
    int cursor = kFirstShown, top = kFirstShown;
    int held = kNothingHeld;
    FieldTarget target;
    int setting = 0;  // the field-use attack's target setting
    std::string info;
    int blink = 0;
    int result = 0;

    bool usable(int e) { return (flagsOf(flags, e) & itemflag::usable) != 0; }

    // The cases go from the most specific to the least: the label while targeting, the discard
    // question while an item is held over the trash command, the description of the item under the
    // cursor, and otherwise nothing.
    void updateInfo() {
        if (target.on) {
            info = g.inv.label(cursor);
        } else if (held != kNothingHeld && cursor == kTrash && holdsItem(g, held)) {
            const bool keep = (flagsOf(flags, held) & itemflag::noDiscard) != 0;
            info = (keep ? "Cannot Discard " : "Discard ") + g.inv.label(held) + (keep ? "!" : "");
        } else if (holdsItem(g, cursor)) {
            ItemDef def;
            readItemDef(g, entryItem(g, cursor) - 1, def);
            info = description(def);
        } else {
            info.clear();
        }
    }

    // Use on the held entry itself: what the item does outside battle.
    bool startUse() {
        // Returning true keeps the screen open, also when nothing could be started; false closes
        // it.
        if (!usable(cursor) || !holdsItem(g, cursor)) return true;
        ItemDef def;
        readItemDef(g, entryItem(g, cursor) - 1, def);
        const int fieldUse = def[itemdef::fieldUse];
        target = FieldTarget{};
        target.fallen = (flagsOf(flags, cursor) & itemflag::fallen) != 0;
        // Teaching is tested first, so an item that also has a field-use attack doesn't take over
        // that attack's target setting.
        if (def[itemdef::teachesSpell] > 0) {
            setting = 0;
        } else if (fieldUse > 0) {
            AttackDef attack;
            readAttackDef(g, fieldUse - 1, attack);
            if (attack[attackdef::targetClass] == targetclass::foes) return true;
            setting = attack[attackdef::targetSetting];
        } else if (fieldUse < 0) {
            // A negative fieldUse is a text box number: -12 closes the screen with result 12. The
            // item is used up before that, as nothing here runs afterwards.
            if (def[itemdef::useKind] == 1) useUpEntry(g, cursor);
            result = -fieldUse;
            return false;
        } else {
            return true;
        }
        const int first = firstFieldTarget(g, target.fallen);
        if (first < 0) return true;  // no one to use it on
        target.on = true;
        target.slot = first;
        // target.all is both a switch and a number: 0 means the single hero in target.slot, above
        // 0 the count of valid targets.
        if (setting == targetsetting::all) target.all = countFieldTargets(g, target.fallen);
        return true;
    }

    void useOnTarget() {
        ItemDef def;
        readItemDef(g, entryItem(g, cursor) - 1, def);
        const int spell = def[itemdef::teachesSpell];
        // Returns before the attack and before the item is spent when the hero learns nothing new.
        if (spell > 0 && !teachSpell(g, target.slot, spell)) return;
        const int fieldUse = def[itemdef::fieldUse];
        if (fieldUse > 0) {
            if (target.all > 0) {
                for (int s = 0; s < 4; ++s)
                    if (validFieldTarget(g, s, target.fallen)) fieldUseAttack(g, -1, fieldUse - 1, s, target.all);
            } else {
                fieldUseAttack(g, -1, fieldUse - 1, target.slot, 0);
            }
        }
        // As long as useUpEntry returns false, targeting stays on and the next Use applies the
        // item again. When it returns true, the usable flag is dropped so that autosort doesn't
        // treat the entry as usable.
        if (def[itemdef::useKind] == 1 && useUpEntry(g, cursor)) {
            flagsOf(flags, cursor) = static_cast<std::uint8_t>(flagsOf(flags, cursor) & ~itemflag::usable);
            info.clear();
            target.on = false;
        }
    }

    void actTargeting() {
        if (fired(g, ctl::Cancel)) {
            target.on = false;
            return;
        }
        // Up and Down have no meaning while all heroes are targeted; target.slot stays as it was
        // and applies again after switching back.
        if (target.all == 0 && fired(g, ctl::Up)) stepFieldTarget(g, target, -1);
        if (target.all == 0 && fired(g, ctl::Down)) stepFieldTarget(g, target, 1);
        if (setting == targetsetting::oneOrAll && (fired(g, ctl::Left) || fired(g, ctl::Right)))
            target.all = target.all > 0 ? 0 : countFieldTargets(g, target.fallen);
        if (fired(g, ctl::Use)) useOnTarget();
    }

    // False leaves the screen: Cancel with nothing held, Use on the first command, or an item that
    // opens a text box. With something held, Cancel just lets go of it.
    bool actGrid() {
        if (fired(g, ctl::Cancel)) {
            if (held == kNothingHeld) return false;
            held = kNothingHeld;
        }
        if (fired(g, ctl::Use)) {
            if (cursor == kDone) return false;
            if (cursor == kAutosort) {
                autosortInventory(g, flags);
            } else if (cursor == kTrash) {
                if (held != kNothingHeld && (flagsOf(flags, held) & itemflag::noDiscard) == 0) {
                    // Zero is the empty stack. The label and the usable flag are stored apart from
                    // it, so both must be brought up to date here.
                    g.inv.stack(held) = 0;
                    refreshLabel(g, held);
                    flagsOf(flags, held) = static_cast<std::uint8_t>(flagsOf(flags, held) & ~itemflag::usable);
                    held = kNothingHeld;
                }
            } else if (held == kNothingHeld) {
                held = cursor;
            } else if (held == cursor) {
                held = kNothingHeld;
                if (!startUse()) return false;
            } else {
                swapInventoryEntries(g, flags, held, cursor);
                held = kNothingHeld;
            }
        }
        moveGridCursor(g, cursor, top, 0);
        return true;
    }

    bool act() {
        // updateInfo runs after the input, so the text drawn in this frame matches the new cursor
        // and mode.
        blink ^= 1;
        if (target.on) actTargeting();
        else if (!actGrid()) {
            settleKeys(g);
            return false;
        }
        updateInfo();
        return true;
    }

    void drawEntry(int e) {
        const std::uint8_t f = flagsOf(flags, e);
        const bool keep = (f & itemflag::noDiscard) != 0, canUse = (f & itemflag::usable) != 0;
        // Unlit colours are 6 for items that can't be discarded, 7 for usable ones and 8 for the
        // rest; the cursor brightens them to 14, 15 and 7.
        int fg = keep ? 6 : canUse ? 7 : 8, bg = 0;
        if (e == cursor) {
            fg = keep ? 14 : canUse ? 15 : 7;
            bg = 2;
        }
        if (e == held) {
            fg = e == cursor ? 14 + blink : 7;
            bg = 1 + blink;
        }
        setTextColours(g.pf, fg, bg);
        // With top at -3, entry 4 is in column 1 and row (4 + 3) / 3 = 2, so it is drawn at x 116,
        // y 28.
        drawText(g.pf, g.inv.label(e), 96 * gridColumn(e) + 20, 8 * ((e - top) / 3) + 12, g.drawPage);
    }

    void draw() {
        // 63 entries make 21 rows of three; the second limit keeps entries 198 and 199 off the
        // screen.
        for (int e = top; e <= top + 62 && e <= kLastShown; ++e) drawEntry(e);
        centreFuzz(g.pf, 160, 180, 312, 20, 4, g.drawPage);
        edgePrint(g.pf, info, centreTextX(info, 160), 175, 15, g.drawPage);
        if (target.on) drawFieldTargets(g, target, 0, blink, 4);
    }
};

}  // namespace

ItemFlags buildItemFlags(Game& g) {
    ItemFlags flags{};
    // The commands count as usable so that drawEntry gives them the normal text colours.
    for (int e = -3; e < 0; ++e) flagsOf(flags, e) = itemflag::usable;
    for (int e = 0; e <= Inventory::kLast; ++e) {
        if (!holdsItem(g, e)) continue;
        ItemDef def;
        readItemDef(g, entryItem(g, e) - 1, def);
        std::uint8_t f = 0;
        // A negative fieldUse makes an item usable too, but only a positive one names an attack to
        // read, again stored as index + 1.
        if (def[itemdef::teachesSpell] > 0 || def[itemdef::fieldUse] != 0) f |= itemflag::usable;
        if (def[itemdef::fieldUse] > 0) {
            AttackDef attack;
            readAttackDef(g, def[itemdef::fieldUse] - 1, attack);
            if (attack[attackdef::targetClass] == targetclass::alliesAndFallen) f |= itemflag::fallen;
        }
        if (def[itemdef::useKind] == 2) f |= itemflag::noDiscard;
        flagsOf(flags, e) = f;
    }
    return flags;
}

void swapInventoryEntries(Game& g, ItemFlags& flags, int a, int b) {
    std::swap(g.inv.stack(a), g.inv.stack(b));
    std::swap(g.inv.label(a), g.inv.label(b));
    std::swap(flagsOf(flags, a), flagsOf(flags, b));
}

// The first pass closes the gaps, the second brings usable entries forward. The second pass swaps
// rather than shifts, so the rest can change order: plain A, plain B, usable C becomes C, B, A. It
// opens no new gaps because empty entries don't carry the usable flag.
void autosortInventory(Game& g, ItemFlags& flags) {
    for (int i = 0; i < kLastShown; ++i) {
        if (g.inv.stack(i) != 0) continue;
        for (int j = i + 1; j <= kLastShown; ++j)
            if (g.inv.stack(j) != 0) {
                swapInventoryEntries(g, flags, i, j);
                break;
            }
    }
    for (int i = 0; i < kLastShown; ++i) {
        if (flagsOf(flags, i) & itemflag::usable) continue;
        for (int j = i + 1; j <= kLastShown; ++j)
            if (flagsOf(flags, j) & itemflag::usable) {
                swapInventoryEntries(g, flags, i, j);
                break;
            }
    }
}

int runItemsScreen(Game& g) {
    ItemsScreen screen(g);
    // The box goes onto page 3, the backdrop that each frame starts from; the copy gives the first
    // frame the same start.
    centreBox(g.pf, 160, 92, 304, 176, 1, 3);
    duplicatePage(g.pf, 3, g.drawPage);
    takeKeySnapshot(g.pf);
    runScreenFrames(g, screen);
    return screen.result;
}

}  // namespace qx
