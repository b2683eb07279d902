// Where in the game's loops the game is: the loops a save state can be taken in and resumed in say
// so while they run. A state is put back in place only where the loops now running are the ones it
// was taken in, each at the end of its frame.
#pragma once

#include <array>
#include <cstdint>

namespace qx {

namespace place {
constexpr int map = 1, battle = 2, title = 3;  // the title screen and menu resume nothing
// Who started the battle that runs (its loop returns to them).
constexpr int randomBattle = 1, boxBattle = 2, scriptBattle = 3, authorBattle = 4;
}  // namespace place

struct PlayPlace {
    static constexpr int kDepth = 4;
    std::array<std::uint8_t, kDepth> loops{};  // the resumable loops running, outermost first
    std::array<std::uint8_t, kDepth> callers{};  // for a battle: who started it
    int depth = 0;
    // The innermost resumable loop is ending its frame (a menu or a wait inside it is not).
    bool atFrameEnd = false;

    bool operator==(const PlayPlace&) const = default;
};

// Marks a resumable loop as running for as long as it lives.
struct PlaceGuard {
    PlayPlace& p;
    PlaceGuard(PlayPlace& place, int loop, int caller = 0) : p(place) {
        if (p.depth < PlayPlace::kDepth) {
            p.loops[static_cast<std::size_t>(p.depth)] = static_cast<std::uint8_t>(loop);
            p.callers[static_cast<std::size_t>(p.depth)] = static_cast<std::uint8_t>(caller);
        }
        ++p.depth;
        p.atFrameEnd = false;
    }
    ~PlaceGuard() {
        --p.depth;
        if (p.depth < PlayPlace::kDepth) {
            p.loops[static_cast<std::size_t>(p.depth)] = 0;
            p.callers[static_cast<std::size_t>(p.depth)] = 0;
        }
        p.atFrameEnd = false;
    }
    PlaceGuard(const PlaceGuard&) = delete;
    PlaceGuard& operator=(const PlaceGuard&) = delete;
};

}  // namespace qx
