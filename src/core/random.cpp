// The one uniform random source: splitmix64, the top 53 bits as a double in [0, 1).
// A fixed generator, so a run with the same seed draws the same numbers on every machine.
#include "core/game.h"

namespace qx {

namespace {
std::uint64_t nextRandomBits(Random& r) {
    r.state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = r.state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
}  // namespace

void seedRandom(Random& r, std::uint64_t seed) { r.state = seed; }

double random01(Random& r) { return static_cast<double>(nextRandomBits(r) >> 11) * 0x1.0p-53; }

int randomInt(Random& r, int n) {
    if (n <= 0) return 0;
    int v = static_cast<int>(random01(r) * n);
    return v < n ? v : n - 1;
}

}  // namespace qx
