// The soak run, shortened: the demo game under random keys for a few thousand frames, session
// after session, each ending by the clean exit. QX_SOAK_FRAMES makes it longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/scenario.h"
#include "support/soak.h"

namespace qx::test {
namespace {

TEST(Soak, TheDemoPlaysOnUnderRandomKeys) {
    TempDir dir;
    SoakOptions o;
    o.gameFile = QX_BINARY_DIR "/demo.rpg";
    o.scratchDir = dir.path;
    o.frames = 4000;
    o.sessionFrames = 1500;
    if (const char* n = std::getenv("QX_SOAK_FRAMES")) o.frames = std::atoll(n);
    for (std::uint64_t seed : {1, 2}) {
        o.seed = seed;
        const SoakResult r = runSoak(o);
        EXPECT_GE(r.frames, o.frames) << "seed " << seed;
        for (const std::string& f : r.failures) ADD_FAILURE() << "seed " << seed << ": " << f;
    }
}

}  // namespace
}  // namespace qx::test
