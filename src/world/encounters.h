// Random encounters: the random range and the encounter weights of the formation sets.
#pragma once

namespace qx {

struct Game;

// n + floor(random * 2k) - k, with k = n * percent / 100 rounded (halves to even).
int randomRange(Game& g, int n, int percent);

// Caches word 0 (the encounter weight) of formation sets 0..99 from the ".efs" lump (50-byte
// records) into Game::encounterWeights; sets not in the lump weigh 0.
void loadEncounterWeights(Game& g);

}  // namespace qx
