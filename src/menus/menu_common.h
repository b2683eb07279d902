// What the party screens and the shops share beyond the widgets: control tests, the way a screen
// leaves, the map's tileset behind a menu, hero pictures, numbers as the screens print them, and
// the menu frame loop with its blink flag.
#pragma once

#include <cstdint>
#include <string>

#include "core/frame.h"

namespace qx {

struct Game;

// A control fired this frame (pressed since the previous snapshot), or is held down.
bool fired(const Game& g, int control);
bool held(const Game& g, int control);
// Clears Controls 0..7.
void clearControls(Game& g);
// Takes one more key snapshot and clears Controls 0..7, so that the key that closed a screen does
// not act again in the one below.
void settleKeys(Game& g);

// The current map's tileset onto the backdrop page (page 3), where the map view draws its tiles from.
void reloadMapTileset(Game& g);

// Frame `frame` of the walking sprite of visible party index k (the k-th occupied active slot),
// through its own 16-colour palette.
void drawPartyWalkabout(Game& g, int k, int frame, int x, int y, int page);
// The visible index of an active slot: how many occupied active slots come before it.
int visibleIndex(const Game& g, int slot);
// True when party slot s (0..40) holds a hero.
bool slotOccupied(const Game& g, int s);

// The item id and the count of inventory entry e.
int entryItem(const Game& g, int e);
int entryItemCount(const Game& g, int e);
// The name of item id (definition + 1), as its record holds it.
std::string itemName(Game& g, int id);
// Whether getItem would find a place for one more of the item.
bool inventoryHasRoomFor(const Game& g, int id);
// Whether taking one of the item out of the inventory (from the first entry holding it, as
// loseItem does) empties an entry that getItem could fill again.
bool takingOneEmptiesAnEntry(const Game& g, int id);

// The inventory grid of the items and sell screens: entry e stands in column gridColumn(e) (the
// commands -3..-1 form the row above entry 0), 21 rows are shown from the entry `top` on.
int gridColumn(int e);
// Up (only from entry upFrom on) and Down (not below the row of entries 195..197) by a row, the
// first shown row following; Left and Right wrap within the row.
void moveGridCursor(const Game& g, int& cursor, int& top, int upFrom);

// A number as the screens print it: a leading space for zero and above, "-" below.
std::string numberText(std::int64_t n);
// The stat-names entry of each stat 0..11.
constexpr int kStatNameOf[12] = {0, 1, 2, 3, 5, 6, 29, 30, 8, 7, 31, 4};

// Stat name i of the stat-names table ("" for an index outside it).
const std::string& statName(const Game& g, int i);
// The name of the money with the amount: "120 Coins".
std::string moneyText(const Game& g);
// A text padded with spaces (or cut) to n characters.
std::string padded(const std::string& s, std::size_t n);

// A message that stays up for 10 frames (shops, the equip screen): a box of colour scheme `scheme`
// centred over the bottom of the screen.
struct MenuMessage {
    std::string text;
    int frames = 0;
    int scheme = 4;
    void show(const std::string& t, int colourScheme) {
        text = t;
        frames = 10;
        scheme = colourScheme;
    }
    void draw(Game& g, int blink);  // counts the frames down
};

// The menu frame: flips the blink flag, then act (false leaves before drawing), draw, finish with
// the backdrop page copied onto the new drawing page. Runs until act says to leave.
template <class Act, class Draw>
void runMenuLoop(Game& g, int& blink, Act&& act, Draw&& draw) {
    auto step = [&] {
        blink ^= 1;
        return act();
    };
    while (runFrame(g, FrameShape{}, step, draw)) {
    }
}

// Runs a screen's act and draw (its own blink flag included) in menu frames until act says to leave.
template <class Screen>
void runScreenFrames(Game& g, Screen& screen) {
    auto act = [&] { return screen.act(); };
    auto draw = [&] { screen.draw(); };
    while (runFrame(g, FrameShape{}, act, draw)) {
    }
}

}  // namespace qx
