// The order screen (the active row) and the team screen (the active row and the reserve list).
#include <vector>

#include "core/game.h"
#include "menus/heroes.h"
#include "menus/menu_common.h"
#include "menus/party_menu.h"
#include "menus/widgets.h"

namespace qx {

namespace {

constexpr int kNone = -1;
constexpr int kListRows = 8;

// One line of the reserve list. It stores a slot number and a copy of the name, so the list must
// be rebuilt after a swap.
struct ReserveEntry {
    int slot = kNone;  // the party slot it stands for (kNone: the "-REMOVE-" entry without a free slot)
    std::string name;
    bool remove = false;
};

bool locked(const Game& g, int slot) { return readFlagBit(g.party.lockBits.data(), 0, slot) != 0; }

// Every unlocked hero of the reserve in slot order, then "-REMOVE-" for the lowest empty reserve slot.
std::vector<ReserveEntry> buildReserveList(const Game& g) {
    std::vector<ReserveEntry> list;
    int empty = kNone;
    for (int s = 4; s < PartyState::kSlots; ++s) {
        if (!slotOccupied(g, s)) {
            if (empty == kNone) empty = s;
            continue;
        }
        if (!locked(g, s)) list.push_back({s, g.party.slots[static_cast<std::size_t>(s)].name, false});
    }
    // Added last and in every case, so the list is never empty and list.back() is this entry. With
    // a full reserve its slot is kNone.
    list.push_back({empty, "-REMOVE-", true});
    return list;
}

// Cursor and held share one numbering: positions 0..3 are the active slots, 4 and up are list
// entries, and slotOf turns either into a party slot. The first three members are filled by
// position in runOrderScreen, so their order matters.
struct OrderScreen {
    Game& g;
    bool teamMode;
    std::vector<ReserveEntry> list;
    int activeCursor = 0;
    int listCursor = kNone;  // kNone: in the active row
    int firstRow = 0;
    int held = kNone;        // kNone, an active slot 0..3, or 4 + a list entry
    int blink = 0;

    int activeCount() const { return countHeroes(g, 0, 3); }
    int lastEntry() const { return static_cast<int>(list.size()) - 1; }
    int cursorPosition() const { return listCursor == kNone ? activeCursor : 4 + listCursor; }
    // Valid only for positions from 4 up.
    const ReserveEntry& entry(int position) const { return list[static_cast<std::size_t>(position - 4)]; }
    int slotOf(int position) const { return position < 4 ? position : entry(position).slot; }
    bool heldActiveLocked() const { return held >= 0 && held < 4 && slotOccupied(g, held) && locked(g, held); }

    // Whether dropping the held position on `target` is refused.
    bool refused(int target) const {
        // Needs something held. Moves within the active row or within the list pass the later
        // tests, even for a locked hero in the row.
        const bool targetInList = target >= 4;
        if (slotOf(target) == kNone || slotOf(held) == kNone) return true;  // "-REMOVE-" with no room
        if (held < 4) {
            // The active row must keep a hero, so with a count of 1 nothing there can be dropped
            // on "-REMOVE-".
            if (targetInList && entry(target).remove && activeCount() < 2) return true;
            // A locked hero can't leave the active row. The list side needs no such test because
            // locked reserve heroes aren't listed.
            if (targetInList && heldActiveLocked()) return true;
            return false;
        }
        // The same two rules with the move made the other way round, from the list to the active
        // row.
        if (!targetInList && entry(held).remove && activeCount() < 2) return true;
        if (!targetInList && slotOccupied(g, target) && locked(g, target)) return true;
        return false;
    }

    bool act() {
        blink ^= 1;
        // The first Cancel lets go of what is held; Cancel with nothing held leaves.
        if (fired(g, ctl::Cancel)) {
            if (held == kNone) {
                settleKeys(g);
                return false;
            }
            held = kNone;
        }
        if (teamMode && (fired(g, ctl::Up) || fired(g, ctl::Down))) {
            const int step = fired(g, ctl::Up) ? -1 : 1;
            // The active row is the stop between the two ends of the list: Up from it goes to the
            // last entry, Down to the first, and loopVar passes through kNone when it wraps.
            if (listCursor == kNone) listCursor = step < 0 ? lastEntry() : 0;
            else listCursor = loopVar(listCursor, kNone, lastEntry(), step);
            if (listCursor < firstRow) firstRow = larger(listCursor, 0);
            // Scrolls just far enough to show the cursor in the last of the 8 rows: entry 9 gives
            // firstRow 2.
            if (listCursor > firstRow + kListRows - 1) firstRow = listCursor - (kListRows - 1);
        }
        if (listCursor == kNone && fired(g, ctl::Left)) activeCursor = loopVar(activeCursor, 0, 3, -1);
        if (listCursor == kNone && fired(g, ctl::Right)) activeCursor = loopVar(activeCursor, 0, 3, 1);
        if (fired(g, ctl::Use)) {
            if (held == kNone) {
                held = cursorPosition();
            } else if (!refused(cursorPosition())) {
                // held has to be cleared and the list rebuilt after the swap, as list positions
                // and slots may no longer match.
                swapPartySlots(g, slotOf(cursorPosition()), slotOf(held));
                held = kNone;
                list = buildReserveList(g);
                // The list gets shorter when a reserve hero fills an empty active slot. kNone is
                // -1 and passes through unchanged.
                listCursor = smaller(listCursor, lastEntry());
            }
        }
        return true;
    }

    void draw() {
        Platform& pf = g.pf;
        const int page = g.drawPage;
        centreBox(pf, 160, 66, 130, 38, 1, page);
        for (int s = 0; s < 4; ++s) {
            const bool heldHere = held == s;
            // An empty slot gets its square only while held, which shows that it was picked up.
            if (slotOccupied(g, s) || heldHere) fillBox(pf, s * 30 + 105, 60, 20, 20, 17, page);
            // The sprite is chosen by visible index, not by slot, and a held hero stands 6 pixels
            // higher.
            if (slotOccupied(g, s)) drawPartyWalkabout(g, visibleIndex(g, s), 4, s * 30 + 105, heldHere ? 54 : 60, page);
        }
        if (listCursor == kNone)
            edgePrint(pf, std::string(1, '\x18'), activeCursor * 30 + 111, 52, 14 + blink, page);
        if (teamMode) drawList();
        std::string header;
        if (listCursor == kNone && slotOccupied(g, activeCursor))
            header = g.party.slots[static_cast<std::size_t>(activeCursor)].name;
        if (!header.empty()) {
            centreBox(pf, 160, 44, static_cast<int>(header.size()) * 8 + 16, 14, 1, page);
            edgePrint(pf, header, centreTextX(header, 160), 39, 15, page);
        }
    }

    void drawList() {
        Platform& pf = g.pf;
        const int entries = static_cast<int>(list.size());
        const int n = smaller(entries, kListRows);
        int longest = 0;
        for (const ReserveEntry& e : list)
            if (!e.remove) longest = larger(longest, static_cast<int>(e.name.size()));
        if (list.back().slot != kNone) longest = larger(longest, 7);
        // The centre moves down with the height so that the top edge stays at 95: 3 entries give
        // 115 - 20, 8 entries give 140 - 45.
        centreBox(pf, 160, n * 5 + 100, longest * 8 + 16, n * 10 + 10, 1, g.drawPage);
        const bool activeHeld = held >= 0 && held < 4;
        for (int i = firstRow; i < entries && i < firstRow + kListRows; ++i) {
            const ReserveEntry& e = list[static_cast<std::size_t>(i)];
            const bool isHeld = held == 4 + i, isCursor = listCursor == i;
            int colour = isCursor ? (isHeld ? 6 + 8 * blink : 14 + blink) : isHeld ? 6 : 7;
            // Grey marks entries that refused would turn down for the held active slot: all of
            // them for a locked hero, just "-REMOVE-" for the last one.
            const bool barred = activeHeld && ((e.remove && activeCount() < 2) || heldActiveLocked());
            if (barred) colour = isCursor ? 8 - blink : 8;
            edgePrint(pf, e.name, centreTextX(e.name, 160), 100 + 10 * (i - firstRow), colour, g.drawPage);
        }
    }
};

}  // namespace

void runOrderScreen(Game& g, bool teamMode) {
    OrderScreen screen{g, teamMode, buildReserveList(g)};
    takeKeySnapshot(g.pf);
    runScreenFrames(g, screen);
}

}  // namespace qx
