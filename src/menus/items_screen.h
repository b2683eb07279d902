// The items screen: the inventory as a grid in which the party moves, sorts, throws away and uses
// its items.
#pragma once

#include <array>
#include <cstdint>

namespace qx {

struct Game;

// Per-entry flags of entries -3..199 (entry e at e + 3), moved with their entries.
namespace itemflag {
constexpr std::uint8_t usable = 1, fallen = 2, noDiscard = 4;
}
using ItemFlags = std::array<std::uint8_t, 203>;

// Builds the flags from the held items' definitions (and their field-use attacks).
ItemFlags buildItemFlags(Game& g);
// Exchanges two inventory entries with their labels and flags.
void swapInventoryEntries(Game& g, ItemFlags& flags, int a, int b);
// AUTOSORT: the stacks of entries 0..197 packed to the front, the usable ones first.
void autosortInventory(Game& g, ItemFlags& flags);

// 0 normally; n above 0 when the player used an item that opens text box n.
int runItemsScreen(Game& g);

}  // namespace qx
