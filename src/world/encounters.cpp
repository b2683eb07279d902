#include "world/encounters.h"

#include <array>
#include <cmath>

#include "menus/records.h"
#include "core/game.h"

namespace qx {

int randomRange(Game& g, int n, int percent) {
    std::int64_t k = roundHalfEven(static_cast<double>(n) * percent / 100.0);
    return static_cast<int>(n + static_cast<std::int64_t>(std::floor(random01(g.rng) * 2.0 * static_cast<double>(k))) - k);
}

void loadEncounterWeights(Game& g) {
    std::array<Word, 25> set{};
    for (int s = 0; s < 100; ++s) {
        readLumpRecord(g, ".efs", 50, s, set.data());
        g.encounterWeights[static_cast<std::size_t>(s)] = set[0];
    }
}

}  // namespace qx
