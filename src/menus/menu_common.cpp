/*
 * Gives the menu screens their common helpers for controls, party slots, inventory stacks, the
 * item grid and text. The functions keep no state of their own and work on the Game passed in. An
 * inventory stack is one word with the item id in the low byte and the count in the high byte, and
 * the room tests here read it through entryItem and entryItemCount.
 */
#include "menus/menu_common.h"

#include "core/game.h"
#include "menus/items.h"
#include "menus/widgets.h"
#include "world/walkabout_cache.h"
#include "world/walkabouts.h"

namespace qx {

// A control value above 1 is a new press and above 0 is merely down, so a fired control also
// counts as held.
bool fired(const Game& g, int control) { return g.pf.input.controls[static_cast<std::size_t>(control)] > 1; }
bool held(const Game& g, int control) { return g.pf.input.controls[static_cast<std::size_t>(control)] > 0; }

void clearControls(Game& g) {
    for (int i = 0; i < 8; ++i) g.pf.input.controls[static_cast<std::size_t>(i)] = 0;
}

void settleKeys(Game& g) {
    takeKeySnapshot(g.pf);
    clearControls(g);
}

void reloadMapTileset(Game& g) {
    loadPageFromFile(g.pf, g.pageFile, g.paths.lumpBase + ".til", g.map.info[MapInfo::tileset], 3);
}

bool slotOccupied(const Game& g, int s) {
    return s >= 0 && s < PartyState::kSlots && g.party.slots[static_cast<std::size_t>(s)].heroId > 0;
}

// The slot itself isn't counted: with heroes in slots 0 and 2, slot 2 has index 1.
int visibleIndex(const Game& g, int slot) {
    int k = 0;
    for (int s = 0; s < slot && s < 4; ++s) k += slotOccupied(g, s) ? 1 : 0;
    return k;
}

void drawPartyWalkabout(Game& g, int k, int frame, int x, int y, int page) {
    if (k < 0 || k > 3) return;
    drawWalkaboutFrame(g.pf, g.map.frameCache, g.spritePalettes.data(), 5 * k, frame & 7, k, x, y, page);
}

namespace {
constexpr int kLastItemEntry = 197;
}  // namespace

// The unsigned cast keeps a count of 128 or more from turning negative in the shift. A stack of
// 0x0305 is three of item 5.
int entryItem(const Game& g, int e) { return static_cast<UWord>(g.inv.stack(e)) & 0xFF; }
int entryItemCount(const Game& g, int e) { return static_cast<UWord>(g.inv.stack(e)) >> 8; }

std::string itemName(Game& g, int id) {
    ItemDef def;
    // Id 0 asks for definition -1, which reads as all zeros, so the name comes out empty.
    readItemDef(g, id - 1, def);
    std::string s;
    for (int i = 0; i < clampValue(def[itemdef::nameLength], 0, 8); ++i)
        s += static_cast<char>(clampValue(def[static_cast<std::size_t>(itemdef::name + i)], 0, 255));
    return s;
}

bool inventoryHasRoomFor(const Game& g, int id) {
    for (int e = 0; e <= kLastItemEntry; ++e) {
        if (g.inv.stack(e) == 0) return true;
        // A stack of 99 is full, so the search goes on to another stack or an empty entry.
        if (entryItem(g, e) == id && entryItemCount(g, e) < 99) return true;
    }
    return false;
}

bool takingOneEmptiesAnEntry(const Game& g, int id) {
    // The first entry holding the item decides, even if a later one has a count of 1. Entries past
    // 197 are searched but don't count as room.
    for (int e = 0; e <= Inventory::kLast; ++e)
        if (entryItem(g, e) == id && entryItemCount(g, e) > 0) return entryItemCount(g, e) == 1 && e <= kLastItemEntry;
    return false;
}

// Rounding down instead of using % keeps the command row right: -1 gives -1 + 3 = 2, and -3 gives
// 0.
int gridColumn(int e) { return e - 3 * static_cast<int>(std::floor(e / 3.0)); }

void moveGridCursor(const Game& g, int& cursor, int& top, int upFrom) {
    if (fired(g, ctl::Up) && cursor >= upFrom) {
        cursor -= 3;
        if (cursor < top) top -= 3;
    }
    if (fired(g, ctl::Down) && cursor < 195) {
        cursor += 3;
        // With top at -3 the last shown entry is 59, so moving from 58 to 61 scrolls top to 0.
        if (cursor > top + 62) top += 3;
    }
    if (fired(g, ctl::Left)) cursor += gridColumn(cursor) == 0 ? 2 : -1;
    if (fired(g, ctl::Right)) cursor += gridColumn(cursor) == 2 ? -2 : 1;
}

std::string numberText(std::int64_t n) { return n >= 0 ? " " + std::to_string(n) : std::to_string(n); }

const std::string& statName(const Game& g, int i) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    if (i < 0 || i >= static_cast<int>(g.party.statNames.size())) return none;
    return g.party.statNames[static_cast<std::size_t>(i)];
}

std::string moneyText(const Game& g) { return std::to_string(g.inv.money) + " " + statName(g, 32); }

std::string padded(const std::string& s, std::size_t n) {
    std::string r = s.substr(0, n);
    r.resize(n, ' ');
    return r;
}

void MenuMessage::draw(Game& g, int blink) {
    if (frames <= 0) return;
    --frames;
    centreBox(g.pf, 160, 178, 8 * static_cast<int>(text.size()) + 8, 12, scheme, g.drawPage);
    edgePrint(g.pf, text, centreTextX(text, 160), 173, 14 + blink, g.drawPage);
}

}  // namespace qx
