// Doors: the leader ending a step on a door tile (or a forced door) goes through a door link.
#pragma once

namespace qx {

struct Game;

// Door d (0..99) of the Doors table: x = word d (tile column), y = word 100 + d (tile row + 1),
// exists = word 200 + d (1: the door exists).
namespace door {
constexpr int kDoors = 100;
constexpr int x = 0, y = 100, exists = 200;
}
// Link l (0..199) of the DoorLinks table. The two condition blocks overlap the blocks before them:
// the first condition of links 0..99 is the destination map word of links 100..199.
namespace doorlink {
constexpr int kLinks = 200;
constexpr int source = 0, destDoor = 200, destMap = 400, condition1 = 500, condition2 = 600;
}

// At the end of every leader step, and when a text box or script forces a door: the door under the
// leader (or the forced one) is taken.
void checkDoors(Game& g);

// forceDoor (core/calls.h): door d taken at once, as checkDoors does with the forced-door number d + 1.

// Goes through door d of the current map by the first link whose conditions hold.
void useDoor(Game& g, int d);

}  // namespace qx
