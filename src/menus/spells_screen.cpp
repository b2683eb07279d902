// The spells screen: the hero's spell lists, and casting outside battle the spells that may be.
#include <string>
#include <vector>

#include "battle/battle_records.h"
#include "core/game.h"
#include "menus/field_targets.h"
#include "menus/field_use.h"
#include "menus/heroes.h"
#include "menus/menu_common.h"
#include "menus/hero_screens.h"
#include "menus/widgets.h"

namespace qx {

namespace {

// The cancel cell is numbered just past the last spell so that one cursor reaches both. It has no
// entry in cells, so cell must be tested against kCancelCell before it is used as an index.
constexpr int kCells = 24, kCancelCell = 24;

const char* const kNumberWords[11] = {"Zero", "One", "Two", "Three", "Four", "Five",
                                      "Six",  "Seven", "Eight", "Nine", "Ten"};

struct SpellList {
    int list = 0;  // 0..3
    int kind = 0;  // 0 MP, 1 level MP
    std::string name;
};

// A known spell gets its attack, name and cost whether or not it can be cast; usableClass alone
// decides if it can be picked. An empty cell keeps ten spaces so the cursor still shows on it.
struct SpellCell {
    int attack = -1;  // attack number, -1 none
    std::string name = std::string(10, ' ');
    std::string cost;
    int usableClass = 0;  // the attack's target class, 0 = not usable now
    int setting = 0;
};

// Three nested states take the keys: the list column, the spell cells (inCells) and the target
// choice (target.on). lists depends on slot, and cells on slot, listCursor and the hero's points,
// so a change to one of these has to be followed by buildLists or buildCells.
struct SpellsScreen {
    SpellsScreen(Game& game, int s) : g(game), slot(s) { buildLists(); }
    Game& g;
    int slot;
    std::vector<SpellList> lists;  // then "Exit"
    std::array<SpellCell, kCells> cells{};
    int listCursor = 0;
    bool inCells = false;
    int cell = 0;
    FieldTarget target{};
    int counter = 0;
    int blink = 0;

    HeroSlot& hero() { return g.party.slots[static_cast<std::size_t>(slot)]; }
    bool onList() const { return listCursor < static_cast<int>(lists.size()); }
    const SpellList& list() const { return lists[static_cast<std::size_t>(listCursor)]; }

    // Turns battle menu commands -1 to -4 into lists 0 to 3, in menu order. Each name takes 11
    // words of the hero record, its length and then up to ten characters: command -3 gives list 2,
    // whose length is at listNames + 22.
    void buildLists() {
        lists.clear();
        HeroDef def;
        readHeroDef(g, hero().heroId - 1, def);
        for (Word command : hero().battleMenu) {
            if (command > -1 || command < -4) continue;
            const int l = -command - 1;
            const int length = clampValue(def[static_cast<std::size_t>(herodef::listNames + 11 * l)], 0, 10);
            const int kind = def[static_cast<std::size_t>(herodef::listKinds + l)];
            if (length == 0 || (kind != 0 && kind != 1)) continue;
            std::string name;
            for (int i = 0; i < length; ++i)
                name += static_cast<char>(clampValue(def[static_cast<std::size_t>(herodef::listNames + 11 * l + 1 + i)], 0, 255));
            lists.push_back({l, kind, padded(name, 10)});
        }
        // The next hero may have fewer lists: cursor 3 with only one list becomes 1, which is
        // "Exit".
        listCursor = smaller(listCursor, static_cast<int>(lists.size()));
        buildCells();
    }

    void buildCells() {
        cells.fill(SpellCell{});
        if (!onList()) return;
        const SpellList& sl = list();
        HeroSlot& h = hero();
        for (int k = 0; k < kCells; ++k) {
            SpellCell& c = cells[static_cast<std::size_t>(k)];
            const int spell = h.spells[static_cast<std::size_t>(sl.list)][static_cast<std::size_t>(k)];
            if (spell <= 0) continue;
            AttackDef a;
            readAttackDef(g, spell - 1, a);
            c.attack = spell - 1;
            c.name = padded(attackName(a), 10);
            // The three spells of a row share one level's points: cell 7 is in row 2, so it shows
            // "Level Three" and spends levelMp[2].
            const int levelMp = h.levelMp[static_cast<std::size_t>(k / 3)];
            if (sl.kind == 0)
                c.cost = numberText(a[attackdef::mpCost]) + " " + statName(g, 1) + " " + std::to_string(h.stats[stat::mp][stat::cur]) +
                         "/" + std::to_string(h.stats[stat::mp][stat::max]);
            else
                c.cost = std::string("Level ") + kNumberWords[k / 3 + 1] + "  " + numberText(levelMp);
            // From here on a continue leaves usableClass at 0: the spell stays listed with its
            // cost, but is drawn dimmed and cannot be chosen.
            if (!attackBit(a, attackbit::fieldCast) || a[attackdef::targetClass] <= 0) continue;
            const bool spent = sl.kind == 0 ? h.stats[stat::mp][stat::cur] < a[attackdef::mpCost] : levelMp == 0;
            if (spent || h.stats[stat::hp][stat::cur] == 0) continue;
            c.usableClass = a[attackdef::targetClass];
            c.setting = a[attackdef::targetSetting];
        }
    }

    // The search ends because runSpellsScreen opens only for an occupied slot: with a single hero
    // it comes back round to that slot.
    void nextHero(int step) {
        do slot = loopVar(slot, 0, 3, step);
        while (!slotOccupied(g, slot));
        buildLists();
    }

    // Returns false to close the screen. A change of hero refills the cells through buildLists, so
    // only Up and Down call buildCells here.
    bool actList() {
        if (fired(g, ctl::Cancel)) return false;
        if (fired(g, ctl::Left)) nextHero(-1);
        if (fired(g, ctl::Right)) nextHero(1);
        if (fired(g, ctl::Up)) listCursor = larger(listCursor - 1, 0);
        if (fired(g, ctl::Down)) listCursor = smaller(listCursor + 1, static_cast<int>(lists.size()));
        if (fired(g, ctl::Up) || fired(g, ctl::Down)) buildCells();
        if (fired(g, ctl::Use)) {
            if (!onList()) return false;
            inCells = true;
            cell = 0;
        }
        return true;
    }

    void actCells() {
        if (fired(g, ctl::Cancel)) {
            inCells = false;
            return;
        }
        const int col = cell % 3;
        // Up from the top row and Down from the bottom row reach the cancel cell, as 22 + 3 is cut
        // to 24. Left and Right wrap within a row: Left from 6 gives 8. On the cancel cell Left
        // stays at 24 and Right is barred, since 25 would be out of range.
        if (fired(g, ctl::Up)) cell = cell - 3 < 0 ? kCancelCell : cell - 3;
        else if (fired(g, ctl::Down)) cell = cell == kCancelCell ? 0 : smaller(cell + 3, kCancelCell);
        else if (fired(g, ctl::Left)) cell = col == 0 ? smaller(cell + 2, kCancelCell) : cell - 1;
        else if (fired(g, ctl::Right) && cell != kCancelCell) cell = col == 2 ? cell - 2 : cell + 1;
        if (!fired(g, ctl::Use)) return;
        if (cell == kCancelCell) {
            inCells = false;
            return;
        }
        const SpellCell& c = cells[static_cast<std::size_t>(cell)];
        if (c.usableClass == 0) return;
        target = FieldTarget{};
        target.on = true;
        target.slot = slot;
        target.fallen = c.usableClass == targetclass::alliesAndFallen;
        if (c.setting == targetsetting::all && c.usableClass != targetclass::self)
            target.all = countFieldTargets(g, target.fallen);
    }

    // Pays once, then applies the spell to one hero or to each valid one. Targeting stays on
    // afterwards, so another Use casts again; the checks below end it once the points do not cover
    // the cost.
    void cast() {
        const SpellCell& c = cells[static_cast<std::size_t>(cell)];
        AttackDef a;
        readAttackDef(g, c.attack, a);
        HeroSlot& h = hero();
        if (list().kind == 0) {
            auto& mp = h.stats[stat::mp];
            if (mp[stat::cur] < a[attackdef::mpCost]) {
                target.on = false;
                return;
            }
            // The result is also held to the maximum: 12 MP of 10 less a cost of 1 gives 11,
            // stored as 10.
            mp[stat::cur] = static_cast<Word>(smaller(larger(mp[stat::cur] - a[attackdef::mpCost], 0), mp[stat::max]));
        } else {
            Word& points = h.levelMp[static_cast<std::size_t>(cell / 3)];
            if (points == 0) {
                target.on = false;
                return;
            }
            points = static_cast<Word>(points - 1);
        }
        if (target.all > 0) {
            const int all = target.all;
            for (int s = 0; s < 4; ++s)
                if (validFieldTarget(g, s, target.fallen)) fieldUseAttack(g, slot, c.attack, s, all);
        } else {
            fieldUseAttack(g, slot, c.attack, target.slot, 0);
        }
        // Has to come last, as c refers to an element of cells and this clears them. It brings the
        // costs and the usable spells up to date with the points just spent.
        buildCells();
    }

    void actTargeting() {
        if (fired(g, ctl::Cancel)) {
            target.on = false;
            return;
        }
        const SpellCell& c = cells[static_cast<std::size_t>(cell)];
        const bool self = c.usableClass == targetclass::self;
        if (!self && target.all == 0 && fired(g, ctl::Up)) stepFieldTarget(g, target, -1);
        if (!self && target.all == 0 && fired(g, ctl::Down)) stepFieldTarget(g, target, 1);
        // target.slot is left alone while all are targeted, so switching back to one returns to
        // the same hero.
        if (c.setting == targetsetting::oneOrAll && !self && (fired(g, ctl::Left) || fired(g, ctl::Right)))
            target.all = target.all > 0 ? 0 : countFieldTargets(g, target.fallen);
        if (fired(g, ctl::Use)) cast();
    }

    // The innermost state is asked first, because inCells stays true while a target is chosen.
    bool act() {
        blink ^= 1;
        counter = loopVar(counter, 0, 3, 1);
        if (target.on) actTargeting();
        else if (inCells) actCells();
        else if (!actList()) {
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
        for (int j = 0; j <= static_cast<int>(lists.size()); ++j) {
            const std::string name = j < static_cast<int>(lists.size()) ? lists[static_cast<std::size_t>(j)].name : "Exit      ";
            if (j != listCursor) text(name, 21, 10 * j + 25, 7, 0);
            else if (inCells) text(name, 21, 10 * j + 25, 7, 2);
            else text(name, 21, 10 * j + 25, 14 + blink, 2);
        }
        if (onList()) {
            for (int k = 0; k < kCells; ++k) {
                const SpellCell& c = cells[static_cast<std::size_t>(k)];
                const bool usable = c.usableClass != 0;
                const int x = 24 + 88 * (k % 3), y = 98 + 8 * (k / 3);
                if (inCells && k == cell) text(c.name, x, y, usable ? 14 + blink : 7, 1);
                else text(c.name, x, y, usable ? 7 : 8, 0);
            }
            if (inCells && cell == kCancelCell) text(" (CANCEL) ", 24, 166, 14 + blink, 1);
            else text(" (CANCEL) ", 24, 166, 7, 0);
            if (inCells && cell != kCancelCell) {
                const std::string& cost = cells[static_cast<std::size_t>(cell)].cost;
                // Right-aligned: at 8 pixels a character the text ends at column 288, so ten
                // characters start at 208.
                text(cost, 288 - 8 * static_cast<int>(cost.size()), 166, 10, 0);
            }
        }
        const std::string& name = hero().name;
        if (lists.empty()) {
            const std::string none = name + " has no spells";
            edgePrint(pf, none, centreTextX(none, 160), 120, 15, g.drawPage);
        }
        edgePrint(pf, name, centreTextX(name, 206), 31, 15, g.drawPage);
        if (target.on) drawFieldTargets(g, target, 36, blink, counter / 2 == 1 ? 5 : 4);
    }
};

}  // namespace

void runSpellsScreen(Game& g, int slot) {
    if (!slotOccupied(g, slot)) return;
    Platform& pf = g.pf;
    loadStatNames(g);  // in case no shop, battle or status screen has read them yet
    // Built after loadStatNames, because the constructor already fills the cells and puts a stat
    // name in their MP costs.
    SpellsScreen screen(g, slot);
    // The boxes are drawn once, onto page 3, as draw() paints only the texts and targets.
    centreFuzz(pf, 160, 100, 304, 184, 1, 3);
    centreBox(pf, 206, 36, 200, 20, 2, 3);
    centreBox(pf, 60, 50, 82, 60, 2, 3);
    centreBox(pf, 160, 135, 280, 80, 2, 3);
    fillBox(pf, 21, 164, 280, 1, 40, 3);
    duplicatePage(pf, 3, g.drawPage);
    takeKeySnapshot(pf);
    runScreenFrames(g, screen);
}

}  // namespace qx
