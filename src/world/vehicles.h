// Vehicles: boarding, the riding state machine, leaving, and the forced dismount on a map change.
#pragma once

namespace qx {

struct Game;

// The terrain tests on the vehicle bits A (16) and B (32) of a pass byte: 1 A, 2 B, 3 A and B,
// 4 A or B, 5 not A, 6 not B, 7 neither, 8 always; any other type gives `otherwise`.
bool vehicleTerrainTest(int type, int passByte, bool otherwise);

// True while a vehicle is ridden.
bool ridingVehicle(const Game& g);

// Boards vehicle v, whose NPC is instance `npc` (from the NPC's activation).
void boardVehicle(Game& g, int v, int npc);

// One frame of riding (only while a vehicle is ridden). The target tile is the leader's tile, or the
// tile ahead when the vehicle checks it. Result: 0 nothing; negative, start script -result
// ("vehicle"); 1 open the party menu; above 1 open text box result - 1.
int vehicleFrame(Game& g, int targetTileX, int targetTileY);

// vehicleFrame on this frame's target tile while a vehicle is ridden (0 on foot).
int rideVehicle(Game& g);

// The vehicle's own dismount, as its dismount key does: land first when flying.
void leaveVehicle(Game& g);

// On a map change while riding: the vehicle is left at once with its leaving action.
void forcedDismount(Game& g);

// The leader's speed from a vehicle speed word (3 stands for 10).
int vehicleSpeed(int word);

}  // namespace qx
