// The two slot menus: the title menu (new game, the four slots, exit) and the save menu over the map.
#include <cstring>
#include <vector>

#include "core/calls.h"
#include "core/game.h"
#include "menus/menu_common.h"
#include "menus/widgets.h"
#include "platform/draw.h"
#include "shell/save_slots.h"
#include "shell/title.h"

namespace qx {

namespace {

// Lets the player pick a save slot or a top-row item, from the title or over the map. Both menus
// read the slot summaries once, put the unchanging boxes on page 3, copy that page to the drawing
// page and hand two lambdas to runMenuLoop: one handles keys and returns false to finish, the
// other draws what changes. The lambdas share cursor, blink, tick and result by reference. Cursor
// values 0..3 are slots and negative ones top-row items, so -1 means new game in one menu and
// cancel in the other.
constexpr int kNewGame = -1, kExit = -2, kCancel = -1;
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Slots are 44 pixels apart: slot 2 starts at 88, and its cursor box is centred on y = 128.
int slotY(int s) { return 44 * s; }

// The slot cursor box: scheme 2 in the title menu, scheme 1 in the save menu.
void drawSlotCursor(Game& g, int cursor, int scheme) {
    if (cursor >= 0) centreBox(g.pf, 160, slotY(cursor) + 40, 312, 44, scheme, g.drawPage);
}

int itemColour(bool selected, int blink) { return selected ? 14 + blink : 7; }

// "Replace Old Data?" over slot s: true for Yes. Cancel, or use on No, goes back to the list.
bool confirmReplace(Game& g, const SlotSummaries& slots, int s, int& blink, int& tick) {
    // The question opens on Yes, but result turns true only through Use on Yes, so cancelling
    // never replaces a slot.
    bool yes = true, result = false;
    auto act = [&] {
        ++tick;
        if (fired(g, ctl::Cancel)) return false;
        if (fired(g, ctl::Up) || fired(g, ctl::Down)) yes = !yes;
        if (fired(g, ctl::Use)) {
            result = yes;
            return false;
        }
        return true;
    };
    auto draw = [&] {
        Platform& pf = g.pf;
        drawSlotCursor(g, s, 1);
        // blink and tick belong to the save menu and are passed by reference, so the heroes'
        // animation runs on without a jump.
        drawSlotSummaries(g, slots, s, blink, tick);
        centreBox(pf, 160, slotY(s) + 14, 200, 22, 3, g.drawPage);
        edgePrint(pf, "Replace Old Data?", 70, slotY(s) + 9, 15, g.drawPage);
        edgePrint(pf, "Yes", 216, slotY(s) + 5, itemColour(yes, blink), g.drawPage);
        edgePrint(pf, "No", 216, slotY(s) + 14, itemColour(!yes, blink), g.drawPage);
    };
    runMenuLoop(g, blink, act, draw);
    settleKeys(g);
    return result;
}

}  // namespace

int titleMenu(Game& g, int& cursor) {
    Platform& pf = g.pf;
    // 1., 2.
    const SlotSummaries slots = readSlotSummaries(g);
    bool any = false;
    for (const SlotSummary& s : slots) any = any || s.used;
    // With no saved game there is nothing to choose, so a new game starts without showing the
    // menu.
    if (!any) return kNewGame;
    // 3.
    centreBox(pf, 50, 10, 80, 12, 15, 3);
    centreBox(pf, 270, 10, 80, 12, 15, 3);
    drawSlotBoxes(g, 3);
    duplicatePage(pf, 3, g.drawPage);

    // 4.
    int blink = 0, tick = 0, result = kExit;
    auto act = [&] {
        ++tick;
        if (fired(g, ctl::Cancel)) {
            result = kExit;
            return false;
        }
        // Exit (-2) lies outside the range given to loopVar, so it is handled apart: Up goes to
        // slot 3 and Down to slot 0.
        if (fired(g, ctl::Up)) cursor = cursor == kExit ? 3 : loopVar(cursor, -1, 3, -1);
        if (fired(g, ctl::Down)) cursor = cursor == kExit ? 0 : loopVar(cursor, -1, 3, 1);
        if (cursor < 0 && fired(g, ctl::Left)) cursor = kNewGame;
        if (cursor < 0 && fired(g, ctl::Right)) cursor = kExit;
        // Use on an empty slot does nothing. The test for a negative cursor comes first because -1
        // or -2 must not index slots.
        if (fired(g, ctl::Use) && (cursor < 0 || (cursor <= 3 && slots[at(cursor)].used))) {
            result = cursor;
            return false;
        }
        return true;
    };
    // 5.
    auto draw = [&] {
        if (cursor == kExit) centreBox(pf, 270, 10, 82, 14, 2, g.drawPage);
        if (cursor == kNewGame) centreBox(pf, 50, 10, 82, 14, 2, g.drawPage);
        drawSlotCursor(g, cursor, 2);
        drawSlotSummaries(g, slots, cursor, blink, tick);
        edgePrint(pf, "NEW GAME", 18, 5, itemColour(cursor == kNewGame, blink), g.drawPage);
        edgePrint(pf, "EXIT", 254, 5, itemColour(cursor == kExit, blink), g.drawPage);
    };
    runMenuLoop(g, blink, act, draw);
    // 6.
    blankPage(pf, 2);
    settleKeys(g);
    return result;
}

int saveMenu(Game& g, int& cursor) {
    Platform& pf = g.pf;
    const SlotSummaries slots = readSlotSummaries(g);
    // The map under the menu; page 3 gets back what it held when the menu closes.
    std::vector<std::uint8_t> behind(pagePixels(pf, 3), pagePixels(pf, 3) + kPagePixels);
    // Overwrites page 3, so the copy in behind has to be taken before this.
    duplicatePage(pf, g.shownPage, 3);
    centreBox(pf, 50, 10, 60, 12, 15, 3);
    drawSlotBoxes(g, 3);
    duplicatePage(pf, 3, g.drawPage);
    // The caller's cursor may hold any value; one outside -1..3 falls back to CANCEL before it can
    // index slots.
    if (cursor < kCancel || cursor > 3) cursor = kCancel;

    int blink = 0, tick = 0, result = kCancel;
    auto act = [&] {
        ++tick;
        if (fired(g, ctl::Cancel)) {
            result = kCancel;
            return false;
        }
        if (fired(g, ctl::Up)) cursor = loopVar(cursor, -1, 3, -1);
        if (fired(g, ctl::Down)) cursor = loopVar(cursor, -1, 3, 1);
        if (!fired(g, ctl::Use)) return true;
        // The order matters: cancel is accepted before slots is indexed, an empty slot is accepted
        // at once, and only a used slot opens the question in a nested menu loop. A No leaves this
        // menu running with the cursor where it was.
        if (cursor == kCancel || !slots[at(cursor)].used || confirmReplace(g, slots, cursor, blink, tick)) {
            result = cursor;
            return false;
        }
        return true;
    };
    auto draw = [&] {
        if (cursor == kCancel) centreBox(pf, 50, 10, 62, 14, 1, g.drawPage);
        drawSlotCursor(g, cursor, 1);
        drawSlotSummaries(g, slots, cursor, blink, tick);
        edgePrint(pf, "CANCEL", 27, 5, itemColour(cursor == kCancel, blink), g.drawPage);
    };
    runMenuLoop(g, blink, act, draw);
    std::memcpy(pagePixels(pf, 3), behind.data(), behind.size());
    settleKeys(g);
    return result;
}

}  // namespace qx
