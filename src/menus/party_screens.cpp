// The quit prompt and the status screen of the party menu.
#include <cstdlib>

#include "core/game.h"
#include "menus/heroes.h"
#include "menus/menu_common.h"
#include "menus/party_menu.h"
#include "menus/widgets.h"

namespace qx {

// The offset is the leader's distance from the middle, negative to the left. Each frame tests it
// before moving it, so a step that passes a limit takes effect on the following frame. Five frames
// to the left give -25, where Use quits; at -20 Use does nothing yet. Without Use, the walk ends
// by itself once the offset reaches 55 either way.
void runQuitPrompt(Game& g) {
    Platform& pf = g.pf;
    takeKeySnapshot(pf);
    int direction = 2, offset = 0, counter = 0;
    auto act = [&] {
        counter = loopVar(counter, 0, 3, 1);
        if (fired(g, ctl::Cancel)) {
            g.quitRequested = 0;
            settleKeys(g);
            return false;
        }
        // Walked far enough, or walked a little and confirmed: left of the middle quits.
        if ((fired(g, ctl::Use) && std::abs(offset) > 20) || std::abs(offset) > 50) {
            // Ending on the right closes the prompt and leaves quitRequested as it was.
            if (offset < 0) {
                g.quitRequested = 1;
                fadePaletteToColour(pf, g.fadeScratch.data(), 0, 0, 0);
            }
            settleKeys(g);
            return false;
        }
        if (held(g, ctl::Left)) {
            offset -= 5;
            direction = 3;
        }
        if (held(g, ctl::Right)) {
            offset += 5;
            direction = 1;
        }
        return true;
    };
    auto draw = [&] {
        const int blink = g.frameToggle;
        centreBox(pf, 160, 95, 200, 42, 15, g.drawPage);
        // Each direction has two pictures, and halving the counter of 0 to 3 shows each for two
        // frames. Facing left, direction 3, alternates between 6 and 7.
        drawPartyWalkabout(g, 0, 2 * direction + counter / 2, offset + 150, 90, g.drawPage);
        edgePrint(pf, "Quit Playing?", centreTextX("Quit Playing?", 160), 80, 15, g.drawPage);
        // The same limit of 20 as for Use, so the lit word is the answer Use would give.
        edgePrint(pf, "Yes", 70, 96, offset < -20 ? 10 + 5 * blink : 7, g.drawPage);
        edgePrint(pf, "No", 240, 96, offset > 20 ? 10 + 5 * blink : 7, g.drawPage);
    };
    runMenuLoop(g, g.frameToggle, act, draw);
}

namespace {

// The kind of spell list each battle command names (0 MP, 1 level MP, ...), or -1 for none.
std::array<int, 6> battleCommandListKinds(Game& g, int slot) {
    std::array<int, 6> kinds{};
    kinds.fill(-1);
    const HeroSlot& h = g.party.slots[static_cast<std::size_t>(slot)];
    HeroDef def;
    // Needs an occupied slot, since heroId is the definition number plus one.
    readHeroDef(g, h.heroId - 1, def);
    for (int i = 0; i < 6; ++i) {
        const int c = h.battleMenu[static_cast<std::size_t>(i)];
        // Commands -1 to -4 name the spell lists 0 to 3, so -3 gives list 2, whose name starts 22
        // words after listNames. A list without a positive first name word stays at -1.
        if (c > -1 || c < -4) continue;
        const int l = -c - 1;
        if (def[static_cast<std::size_t>(herodef::listNames + 11 * l)] > 0)
            kinds[static_cast<std::size_t>(i)] = def[static_cast<std::size_t>(herodef::listKinds + l)];
    }
    return kinds;
}

std::string pairText(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

}  // namespace

void runStatusScreen(Game& g, int slot) {
    Platform& pf = g.pf;
    // Also lets the search in act end: starting from an occupied slot, it comes back to that slot
    // at the latest.
    if (!slotOccupied(g, slot)) return;
    loadStatNames(g);
    auto kinds = battleCommandListKinds(g, slot);
    // The boxes are the same for every hero, so they go onto the backdrop page once and draw adds
    // only the text.
    centreFuzz(pf, 160, 100, 304, 184, 1, 3);
    centreBox(pf, 160, 36, 260, 40, 4, 3);
    centreBox(pf, 84, 120, 140, 120, 4, 3);
    centreBox(pf, 236, 120, 140, 120, 4, 3);
    duplicatePage(pf, 3, g.drawPage);
    int blink = 0;
    auto act = [&] {
        if (fired(g, ctl::Cancel) || fired(g, ctl::Use)) {
            settleKeys(g);
            return false;
        }
        // Left and Up win over Right and Down when both fire.
        int step = fired(g, ctl::Left) || fired(g, ctl::Up) ? -1 : fired(g, ctl::Right) || fired(g, ctl::Down) ? 1 : 0;
        if (step != 0) {
            do slot = loopVar(slot, 0, 3, step);
            while (!slotOccupied(g, slot));
            // The kinds are kept between frames because finding them reads the hero's definition,
            // so they must follow each change of slot.
            kinds = battleCommandListKinds(g, slot);
        }
        return true;
    };
    auto draw = [&] {
        const int page = g.drawPage;
        const HeroSlot& h = g.party.slots[static_cast<std::size_t>(slot)];
        auto centred = [&](const std::string& text, int cx, int y, int colour = 15) {
            edgePrint(pf, text, centreTextX(text, cx), y, colour, page);
        };
        // Eight pixels a character: three characters ending at 148 start at 124.
        auto rightAligned = [&](const std::string& text, int right, int y, int colour = 15) {
            edgePrint(pf, text, right - 8 * static_cast<int>(text.size()), y, colour, page);
        };
        edgePrint(pf, h.name, 160 - 4 * static_cast<int>(h.name.size()), 20, 15, page);
        centred("Level" + numberText(h.stats[stat::level][stat::cur]), 160, 30);
        // Widened to 64 bits first, so that the difference of two 32-bit values cannot overflow.
        centred("Need" + numberText(static_cast<std::int64_t>(h.exp[1]) - h.exp[0]) + " exp. for levelup", 160, 40);
        centred(statName(g, 0), 236, 65);
        centred(pairText(h.stats[stat::hp][stat::cur], h.stats[stat::hp][stat::max]), 236, 75);
        // Two commands of the same kind print the same text in the same place, and a hero with
        // neither kind shows no magic points at all.
        for (int kind : kinds) {
            if (kind == 0) {
                centred(statName(g, 1), 236, 95);
                centred(pairText(h.stats[stat::mp][stat::cur], h.stats[stat::mp][stat::max]), 236, 105);
            } else if (kind == 1) {
                centred("Level " + statName(g, 1), 236, 125);
                // Joins four of the eight level counts with slashes, as in 4/3/2/0; the two calls
                // cover indices 0 to 3 and 4 to 7.
                auto points = [&](int from) {
                    std::string s;
                    for (int i = from; i < from + 4; ++i) s += (i > from ? "/" : "") + std::to_string(h.levelMp[static_cast<std::size_t>(i)]);
                    return s;
                };
                centred(points(0), 236, 135);
                centred(points(4), 236, 145);
            }
        }
        // Stats 2 to 11, those between the magic points and the level, in rows from y 62 to 152.
        for (int i = 0; i < 10; ++i) {
            edgePrint(pf, statName(g, kStatNameOf[i + 2]), 20, 62 + 10 * i, 15, page);
            rightAligned(numberText(h.stats[static_cast<std::size_t>(i + 2)][stat::cur]), 148, 62 + 10 * i);
        }
        rightAligned(moneyText(g), 148, 167, 14);
    };
    runMenuLoop(g, blink, act, draw);
}

}  // namespace qx
