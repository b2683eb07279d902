/*
 * Runs the menu of the one hero in b.menuHero, from picking a command to a finished target list,
 * and draws it. Input goes through a small state machine: while targetingStep is 0, menuMode picks
 * the command, spell or item list; once an attack is queued, targetingStep takes over, first
 * finding who may be aimed at, then letting the player or the program choose. Costs are only noted
 * on the combatant here and are taken later, when the attack lands, so cancelling has nothing to
 * pay back. Closing with a choice made empties the ready meter, while cancelling from the command
 * list does not.
 */
#include "battle/hero_menu.h"

#include "battle/battle_state.h"
#include "battle/inflict.h"
#include "battle/targeting.h"
#include "core/game.h"
#include "menus/items.h"
#include "menus/widgets.h"
#include "platform/platform.h"

namespace qx {

using namespace battle;

namespace {

const char* const kNumberWords[11] = {"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};
// Spell entries 0..23 fill a grid of three columns, and 24 is the cancel line below it. The item
// window shows 27 slots, nine rows of three, so the last top is 197 - 26 = 171.
constexpr int kCancelEntry = 24, kLastItemSlot = 197, kItemWindow = 27, kLastItemTop = 171;
const std::string kArrow(1, static_cast<char>(24));

// A control counts only above 1, so zeroing it, as freshStart does, silences it for the rest of
// the frame.
bool fires(Game& g, int control) { return g.pf.input.controls[static_cast<std::size_t>(control)] > 1; }

// The same key press is not seen twice.
void freshStart(Game& g) {
    takeKeySnapshot(g.pf);
    for (int i = 0; i < 8; ++i) g.pf.input.controls[static_cast<std::size_t>(i)] = 0;
}

std::string padded(std::string s, std::size_t n) {
    if (s.size() < n) s.append(n - s.size(), ' ');
    return s;
}

// Kind 0 lists are paid from MP and kind 1 lists from the hero's level-MP.
int listKind(BattleState& b, int h, int l) { return b.heroDefs[static_cast<std::size_t>(h)][static_cast<std::size_t>(herodef::listKinds + l)]; }

// The attack is chosen: its delay, and on to target selection.
void queueChoice(Game& g, BattleState& b, int h, int attackPlusOne) {
    // The value is the attack number plus one, so that 0 can mean nothing queued.
    b.f(h).queuedAttack = attackPlusOne;
    AttackDef a;
    readAttackDef(g, attackPlusOne - 1, a);
    b.f(h).attackDelay = larger(a[attackdef::delay], 1);
    b.menu.targetingStep = 1;
    // Target selection is drawn over the command list, and cancelling it leads back there even if
    // the attack came from the spell or item list.
    b.menu.menuMode = 0;
    freshStart(g);
}

void openSpellList(Game& g, BattleState& b, int h, int l) {
    HeroMenuState& m = b.menu;
    const HeroSlot& hero = g.party.slots[static_cast<std::size_t>(h)];
    m.menuMode = 1;
    m.spellCursor = 0;
    m.spellListShown = l;
    const int kind = listKind(b, h, l);
    for (int i = 0; i < 24; ++i) {
        auto& e = m.spellEntries[static_cast<std::size_t>(i)];
        // Entries survive from the list opened before, so each is reset first; attack stays -1 for
        // an empty slot, and spellList refuses to cast it.
        e = {};
        const int spell = hero.spells[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)];
        AttackDef a{};
        if (spell >= 1) {
            e.attack = spell - 1;
            readAttackDef(g, e.attack, a);
            e.name = attackName(a);
        }
        if (kind == 0) {
            e.cost = basicNumber(a[attackdef::mpCost]) + " " + g.party.statNames[1] + " " + std::to_string(b.f(h).cur(1)) + "/" +
                     std::to_string(b.f(h).max(1));
        } else {
            // Each row of three is one level. Entry 7 gives 7 / 3 = 2, so it reads "Level Three"
            // and shows levelMp[2].
            e.cost = std::string("Level ") + kNumberWords[i / 3 + 1] + "  " + basicNumber(hero.levelMp[static_cast<std::size_t>(i / 3)]);
        }
        // Equal width makes the highlight bar as long on short or empty names as on full ones.
        e.name = padded(e.name, 10);
    }
}

void commandList(Game& g, BattleState& b, int h) {
    HeroMenuState& m = b.menu;
    const int last = b.f(h).itemCommandIndex;
    if (fires(g, ctl::Cancel)) {
        // The ready meter and isReady are left alone, so backing out does not cost the hero the
        // turn.
        b.menuHero = -1;
        b.heroScan = h;
        return;
    }
    if (fires(g, ctl::Up)) m.commandCursor = m.commandCursor - 1 < 0 ? last : m.commandCursor - 1;
    if (fires(g, ctl::Down)) m.commandCursor = m.commandCursor + 1 > last ? 0 : m.commandCursor + 1;
    if (!fires(g, ctl::Use)) return;
    // The entry's sign selects the action: 1 and up is an attack plus one, -1..-4 are spell lists
    // 0..3 (-3 opens list 2), and -10 is the item list. Other values do nothing.
    const int e = g.party.slots[static_cast<std::size_t>(h)].battleMenu[static_cast<std::size_t>(clampValue(m.commandCursor, 0, 5))];
    if (e >= 1) {
        queueChoice(g, b, h, e);
    } else if (e >= -4 && e <= -1) {
        const int kind = listKind(b, h, -e - 1);
        if (kind == 0 || kind == 1) openSpellList(g, b, h, -e - 1);  // other kinds are named but never open
    } else if (e == -10) {
        m.menuMode = 2;
        m.itemCursor = 0;
        m.itemTop = 0;
    }
}

void spellList(Game& g, BattleState& b, int h) {
    HeroMenuState& m = b.menu;
    if (fires(g, ctl::Cancel)) {
        m.menuMode = 0;
        freshStart(g);
        return;
    }
    int& c = m.spellCursor;
    // Up from the top row goes to the cancel entry, and from there to 21. Down from 22 would give
    // 25 and is held at 24; another Down wraps to 0.
    if (fires(g, ctl::Up)) c = c >= 3 ? c - 3 : kCancelEntry;
    if (fires(g, ctl::Down)) c = c < kCancelEntry ? smaller(c + 3, kCancelEntry) : 0;
    if (fires(g, ctl::Left) && c >= 1 && c <= 23) --c;
    if (fires(g, ctl::Right) && c < kCancelEntry) ++c;
    if (!fires(g, ctl::Use)) return;
    if (c == kCancelEntry) {
        m.menuMode = 0;
        freshStart(g);
        return;
    }
    const auto& e = m.spellEntries[static_cast<std::size_t>(c)];
    if (e.attack < 0) return;
    AttackDef a;
    readAttackDef(g, e.attack, a);
    const int kind = listKind(b, h, m.spellListShown);
    bool castable = false;
    // A spell may use up the last MP exactly. Nothing is subtracted here; payCostsAndCheck does
    // that when the attack lands.
    if (kind == 0) castable = b.f(h).cur(1) - a[attackdef::mpCost] >= 0;
    if (kind == 1 && g.party.slots[static_cast<std::size_t>(h)].levelMp[static_cast<std::size_t>(c / 3)] >= 1) {
        castable = true;
        // Stored plus one so that 0 means no level cost. Entry 7 stores 3, and payCostsAndCheck
        // then takes one from levelMp[2].
        b.f(h).pendingLevelMp = c / 3 + 1;
    }
    if (castable) queueChoice(g, b, h, e.attack + 1);
}

bool usable(BattleState& b, int slot) { return slot >= 0 && slot < 200 && readFlagBit(b.usableItems.data(), 0, slot); }

void itemList(Game& g, BattleState& b, int h) {
    HeroMenuState& m = b.menu;
    if (fires(g, ctl::Cancel)) {
        m.menuMode = 0;
        b.f(h).pendingItemSlot = -1;
        freshStart(g);
        return;
    }
    int& c = m.itemCursor;
    int& top = m.itemTop;
    // Unlike the spell list, the item list does not wrap: a row move that would leave 0..197 is
    // ignored.
    if (fires(g, ctl::Up) && c >= 3) c -= 3;
    if (fires(g, ctl::Down) && c < 195) c += 3;
    // Paging moves cursor and window together, then brings the cursor back in steps of three so
    // that it keeps its column: from 10 it goes to -17 and ends at 1.
    if (keyState(g.pf, scan::PgUp) > 1) {
        c -= kItemWindow;
        top = larger(top - kItemWindow, 0);
        while (c < 0) c += 3;
    }
    // The same at the lower end: from 180 the cursor goes to 207 and comes back to 195, still in
    // the first column.
    if (keyState(g.pf, scan::PgDn) > 1) {
        c += kItemWindow;
        top = smaller(top + kItemWindow, kLastItemTop);
        while (c > kLastItemSlot) c -= 3;
    }
    if (fires(g, ctl::Left) && c >= 1) --c;
    if (fires(g, ctl::Right) && c < kLastItemSlot) ++c;
    // The window follows by whole rows, so top stays a multiple of three. With top 0, Down from 26
    // gives 29, and top becomes 3 to show 3..29.
    if (c < top) top -= 3;
    if (top + 26 < c) top += 3;
    if (!fires(g, ctl::Use) || !usable(b, c)) return;
    ItemDef item;
    readItemDef(g, (g.inv.stack(c) & 0xFF) - 1, item);
    // Only an item of use kind 1 has its slot remembered, and payCostsAndCheck uses up just that
    // slot. The -1 also clears a slot left from an earlier choice.
    b.f(h).pendingItemSlot = item[itemdef::useKind] == 1 ? c : -1;
    queueChoice(g, b, h, item[itemdef::battleUse]);
}

// ---- Target selection ----------------------------------------------------------------------

void setUpTargets(Game& g, BattleState& b, int h) {
    // Works in four steps: clear the old choice, mark who may be aimed at, put the cursor on the
    // first of them, then pick the way of choosing from the attack's setting.
    HeroMenuState& m = b.menu;
    Combatant& f = b.f(h);
    // 1.
    m.spreadState = m.cursorAllowed = m.autoCursor = 0;
    m.selected.fill(0);
    m.selectable.fill(0);
    f.targetList.fill(-1);
    AttackDef a;
    readAttackDef(g, f.queuedAttack - 1, a);
    m.keepFlag = 0;
    f.keepTargetBits = 0;
    // 2.
    auto shown = [&](int c) { return b.s(c).shown == 1; };
    for (int c = 0; c < kCombatants; ++c) {
        bool ok = false;
        switch (a[attackdef::targetClass]) {
            case targetclass::foes: ok = isEnemy(c) && shown(c); break;
            case targetclass::allies: ok = isHero(c) && shown(c); break;
            case targetclass::self: ok = c == h; break;
            case targetclass::anyone: ok = shown(c); break;
            // A fallen hero is no longer shown, so this class asks whether the party slot is
            // filled instead; otherwise nobody could be revived.
            case targetclass::alliesAndFallen: ok = isHero(c) && g.party.slots[static_cast<std::size_t>(c)].heroId > 0; break;
            case targetclass::alliesNotSelf: ok = isHero(c) && shown(c) && c != h; break;
            case targetclass::lastHurtBy: ok = f.lastHurtBy == c && shown(c); break;
            case targetclass::anyHurtBy: ok = shown(c) && hasBit(f.hurtByBits, c); break;
            case targetclass::lastAimedAt: ok = shown(c) && hasBit(f.attackedBits, c); break;
            case targetclass::marked: ok = shown(c) && hasBit(f.markedBits, c); break;
            default: break;
        }
        // Comes after the switch so that it overrules every target class, including anyone and the
        // hurt and marked records.
        if (isEnemy(c) && b.f(c).flag(combat::hiddenFromHeroes)) ok = false;
        m.selectable[static_cast<std::size_t>(c)] = ok ? 1 : 0;
    }
    // While this is set, fallCheck leaves target lists and the selection alone, so the fallen can
    // still be aimed at.
    if (a[attackdef::targetClass] == targetclass::alliesAndFallen) m.keepFlag = 1;
    // 3.
    m.targetCursor = -1;
    // Runs downwards so that the lowest selectable index is the one left: with 5 and 7 selectable
    // the cursor starts on 5.
    for (int c = kCombatants - 1; c >= 0; --c)
        if (m.selectable[static_cast<std::size_t>(c)]) m.targetCursor = c;
    // With nobody to aim at, the command list takes input again; the cursor goes back to 0 because
    // it is used as an array index.
    if (m.targetCursor < 0) {
        m.targetCursor = 0;
        m.targetingStep = 0;
        return;
    }
    // 4.
    if (attackBit(a, attackbit::autoTarget)) {
        m.targetingStep = 3;
        return;
    }
    // spreadState is 0 when the attack cannot spread, 1 when it could, and 2 when it is spread
    // over all. autoCursor 1 wanders until Use is pressed, and 2 confirms without a key.
    switch (a[attackdef::targetSetting]) {
        case targetsetting::one: m.cursorAllowed = 1; break;
        case targetsetting::all: m.selected = m.selectable; break;
        case targetsetting::oneOrAll: m.cursorAllowed = 1, m.spreadState = 1; break;
        case targetsetting::wandering: m.autoCursor = 1; break;
        case targetsetting::first: m.autoCursor = 2; break;
        default: break;
    }
    m.targetingStep = 2;
}

void closeMenu(BattleState& b, int h) {
    // The queued attack, its delay and the pending costs are kept, since the attack still has to
    // be carried out.
    b.f(h).readyMeter = 0;
    b.f(h).isReady = 0;
    b.menuHero = -1;
    b.menu.targetingStep = 0;
}

void confirmTargets(BattleState& b, int h) {
    HeroMenuState& m = b.menu;
    Combatant& f = b.f(h);
    // The cursor's combatant is always included. The list is then packed in ascending order and
    // ended by -1: choosing 4 and 6 gives 4, 6, -1 and so on.
    m.selected[static_cast<std::size_t>(m.targetCursor)] = 1;
    int n = 0;
    f.targetList.fill(-1);
    for (int c = 0; c < kCombatants; ++c) {
        if (!m.selected[static_cast<std::size_t>(c)]) continue;
        f.targetList[static_cast<std::size_t>(n++)] = c;
        // These bits take over from keepFlag for this hero, so that a later fallCheck does not
        // strike the fallen target from the list.
        if (m.keepFlag) f.keepTargetBits |= 1 << c;
    }
    closeMenu(b, h);
    // Must be cleared, because fallCheck skips the clean-up of every combatant's target list while
    // it is set.
    m.keepFlag = 0;
}

// The nearest selectable combatant in a direction: the smallest positive distance along one axis.
int nearest(BattleState& b, int from, bool alongY, int direction) {
    int best = -1, bestDistance = 0;
    for (int c = 0; c < kCombatants; ++c) {
        if (!b.menu.selectable[static_cast<std::size_t>(c)]) continue;
        // Multiplying by the direction makes distances that way positive. Moving down from y 82,
        // combatants at 102 and 122 give 20 and 40, so the first wins. The other axis is ignored,
        // and equal distances keep the lower index.
        const int d = direction * (alongY ? b.s(c).y - b.s(from).y : b.s(c).x - b.s(from).x);
        if (d > 0 && (best < 0 || d < bestDistance)) best = c, bestDistance = d;
    }
    return best;
}

void chooseWithCursor(Game& g, BattleState& b, int h) {
    HeroMenuState& m = b.menu;
    bool any = false;
    for (int v : m.selectable) any = any || v;
    // A fall during the choice can clear selectable entries, and with none left the wandering loop
    // below would never end.
    if (!any) return;
    if (m.autoCursor == 1) {
        for (int moves = randomInt(g.rng, 2) + 1; moves > 0; --moves) {
            do m.targetCursor = loopVar(m.targetCursor, 0, kCombatants - 1, 1);
            while (!m.selectable[static_cast<std::size_t>(m.targetCursor)]);
        }
        if (fires(g, ctl::Use)) confirmTargets(b, h);
        return;
    }
    if (m.autoCursor == 2) {
        // Takes the combatant setUpTargets put the cursor on, the lowest selectable one.
        confirmTargets(b, h);
        return;
    }
    // Left or Right folds a spread back to a single target. freshStart then clears the controls,
    // or the same press would also move the cursor or spread again below.
    if (m.spreadState == 2 && (fires(g, ctl::Left) || fires(g, ctl::Right))) {
        m.selected.fill(0);
        m.spreadState = 1;
        freshStart(g);
    }
    if (m.cursorAllowed == 1 && m.spreadState < 2) {
        struct Move {
            int control;
            bool alongY;
            int direction;
        };
        for (const Move mv : {Move{ctl::Up, true, -1}, Move{ctl::Down, true, 1}, Move{ctl::Left, false, -1}, Move{ctl::Right, false, 1}}) {
            // spreadState is tested again on each pass because an earlier direction in this loop
            // may just have spread the attack.
            if (!fires(g, mv.control) || m.spreadState == 2) continue;
            const int to = nearest(b, m.targetCursor, mv.alongY, mv.direction);
            if (to >= 0) {
                m.targetCursor = to;
            } else if (!mv.alongY && m.spreadState == 1) {
                m.selected = m.selectable;
                m.spreadState = 2;
            }
        }
    }
    if (fires(g, ctl::Use)) confirmTargets(b, h);
}

void targetSelection(Game& g, BattleState& b, int h) {
    HeroMenuState& m = b.menu;
    Combatant& f = b.f(h);
    if (fires(g, ctl::Cancel)) {
        // Undoes what the lists noted, so that neither the item nor the level-MP is charged to a
        // later attack.
        f.queuedAttack = 0;
        f.pendingItemSlot = -1;
        f.pendingLevelMp = 0;
        m.targetingStep = 0;
        freshStart(g);
        return;
    }
    if (m.targetingStep == 1) {
        setUpTargets(g, b, h);
    } else if (m.targetingStep == 3) {
        AttackDef a;
        readAttackDef(g, f.queuedAttack - 1, a);
        const int setting = a[attackdef::targetSetting];
        // An automatic attack that may hit one or all goes for all when the roll is below 33 out
        // of 100.
        if (setting == targetsetting::all || (setting == targetsetting::oneOrAll && randomInt(g.rng, 100) < 33))
            pickAllTargets(g, b, h, a);
        else
            pickOneTarget(g, b, h, a);
        closeMenu(b, h);
    } else if (m.targetingStep == 2) {
        chooseWithCursor(g, b, h);
    }
}

void drawText2(Game& g, const std::string& text, int x, int y, int fg, int bg) {
    setTextColours(g.pf, fg, bg);
    drawText(g.pf, text, x, y, g.drawPage);
}

void drawPointer(Game& g, BattleState& b, int c, int y, int colour) {
    const BattleSprite& s = b.s(c);
    // Half the width less 4 centres a character 8 pixels wide: a sprite 32 wide puts it 12 to the
    // right of s.x.
    edgePrint(g.pf, kArrow, s.x + static_cast<int>(roundHalfEven(s.w / 2.0 - 4)), y, colour, g.drawPage);
}

}  // namespace

void openHeroMenu(BattleState& b, int h) {
    b.menuHero = h;
    b.menu.commandCursor = 0;
    b.menu.menuMode = 0;
    b.menu.targetingStep = 0;
}

void heroMenuFrame(Game& g, BattleState& b) {
    const int h = b.menuHero;
    if (!isHero(h)) return;
    // Targeting comes before the lists, so a key press never reaches both in one frame.
    if (b.menu.targetingStep != 0) {
        targetSelection(g, b, h);
        return;
    }
    switch (b.menu.menuMode) {
        case 0: commandList(g, b, h); break;
        case 1: spellList(g, b, h); break;
        case 2: itemList(g, b, h); break;
        default: b.menu.menuMode = 0; break;
    }
}

void drawHeroMenu(Game& g, BattleState& b) {
    const int h = b.menuHero;
    if (!isHero(h)) return;
    Platform& pf = g.pf;
    const HeroMenuState& m = b.menu;
    const int blinkColour = 14 + b.blink;
    if (m.menuMode == 0) {
        const int last = b.f(h).itemCommandIndex;
        // Centre and height grow together, 4 and 8 pixels per row, which keeps the top edge at 5
        // whatever the number of commands.
        centreBox(pf, 268, 4 * last + 13, 88, 8 * last + 16, 1, g.drawPage);
        for (int k = 0; k <= last; ++k) {
            const bool here = k == m.commandCursor;
            drawText2(g, b.f(h).menuCaptions[static_cast<std::size_t>(k)], 228, 8 * k + 9, here ? blinkColour : 7, here ? 1 : 0);
        }
    } else if (m.menuMode == 1) {
        centreBox(pf, 148, 45, 280, 80, 1, g.drawPage);
        fillBox(pf, 7, 74, 282, 1, 25, g.drawPage);
        for (int i = 0; i < 24; ++i) {
            const bool here = i == m.spellCursor;
            drawText2(g, m.spellEntries[static_cast<std::size_t>(i)].name, 16 + 88 * (i % 3), 8 + 8 * (i / 3), here ? blinkColour : 7,
                      here ? 1 : 0);
        }
        const bool here = m.spellCursor == kCancelEntry;
        drawText2(g, " (CANCEL) ", 16, 76, here ? blinkColour : 7, here ? 1 : 0);
        if (m.spellCursor < kCancelEntry) {
            const std::string& cost = m.spellEntries[static_cast<std::size_t>(m.spellCursor)].cost;
            // Right-aligned to x 280 at 8 pixels a character: a cost of 10 characters starts at
            // 200.
            drawText2(g, cost, 280 - 8 * static_cast<int>(cost.size()), 76, 10, 0);
        }
    } else if (m.menuMode == 2) {
        centreBox(pf, 160, 45, 304, 80, 1, g.drawPage);
        for (int i = m.itemTop; i <= smaller(m.itemTop + 26, kLastItemSlot); ++i) {
            const bool ok = usable(b, i), here = i == m.itemCursor;
            const int fg = here ? blinkColour : (ok ? 7 : 8);
            const int bg = here ? (ok ? 1 + b.blink : 1) : 0;
            // Rows count from the top of the window: slot 30 with itemTop 27 is drawn in the first
            // column at y 16.
            drawText2(g, g.inv.label(i), 20 + 96 * (i % 3), 8 + 8 * ((i - m.itemTop) / 3), fg, bg);
        }
    }
    // Marks the selected combatants as well as the one under the cursor, so a spread attack shows
    // a pointer and name over each target.
    if (m.targetingStep >= 1) {
        for (int c = 0; c < kCombatants; ++c) {
            // (On the frame of the choice the marks are still those of the selection before.)
            if (!m.selected[static_cast<std::size_t>(c)] && c != m.targetCursor) continue;
            const BattleSprite& s = b.s(c);
            drawPointer(g, b, c, s.y - 6, 160 + b.colourCycle);
            edgePrint(pf, b.f(c).name, centreTextX(b.f(c).name, s.x + s.w / 2), s.y - 16, blinkColour, g.drawPage);
        }
    } else {
        drawPointer(g, b, h, b.s(h).y + 2 * b.blink - 5, blinkColour);
    }
}

}  // namespace qx
