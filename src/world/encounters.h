// Random encounters: the random range, the encounter weights of the formation sets, the countdown
// of steps and the random battle check.
#pragma once

namespace qx {

struct Game;

constexpr int kFormationSetBytes = 50;  // ".efs": weight, then 20 formation slots (formation + 1)
constexpr int kFormationSlots = 20;

// n + floor(random * 2k) - k, with k = n * percent / 100 rounded (halves to even).
int randomRange(Game& g, int n, int percent);

// Caches word 0 (the encounter weight) of formation sets 0..99 from the ".efs" lump (50-byte
// records) into Game::encounterWeights; sets not in the lump weigh 0.
void loadEncounterWeights(Game& g);

// The encounter weight of formation set s (0 for a set beyond the cached 100).
int encounterWeight(const Game& g, int s);

// The foe-map byte of tile (tx, ty): formation set + 1, 0 for none (also outside the map).
int foeMapByte(const Game& g, int tx, int ty);

// The formation set number + 1 under the leader, or the ridden vehicle's set when it has one.
int encounterSetUnderLeader(const Game& g);

// The end-of-step countdown: each step on a tile with a set takes that set's weight off it.
void encounterStep(Game& g);

// Once per map frame: when the countdown has run out on a tile with a set, a formation of the set
// is picked and fought (or handed to the map's battle script).
void randomBattleCheck(Game& g);
// The map again after a random battle that ended with `result`.
void afterRandomBattle(Game& g, int result);

// Picks a formation of the set record (words 1..20) from the remembered slot on; -1 when every
// slot is empty.
int pickFormation(Game& g, const int* slots);

}  // namespace qx
