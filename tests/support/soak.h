// The soak run: a game played headless in this process under random keys (seeded, every key a
// player might press) for a number of frames, session after session: whenever the player leaves
// (the title menu's Exit, the emergency exit, an error screen's Escape) a new session starts on
// the same game with the next keys. Saves and screenshots go to a scratch directory and stay there
// from one session to the next, so later sessions load what earlier ones saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx::test {

struct SoakOptions {
    std::string gameFile;
    std::uint64_t seed = 1;
    std::int64_t frames = 10000;          // in all
    std::int64_t sessionFrames = 20000;   // at most, in one session
    std::string scratchDir;               // saves, screenshots and the player's own scratch (TEMP)
};

struct SoakResult {
    std::int64_t frames = 0;  // played
    int sessions = 0;
    double seconds = 0;       // wall-clock time
    // One line for each session that did not end by the clean exit (status and session number).
    std::vector<std::string> failures;
};

SoakResult runSoak(const SoakOptions& options);

}  // namespace qx::test
