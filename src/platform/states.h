// The player's own save states and rewind, as the window's keys ask for them: which slot the keys
// act on, what was asked, the line shown over the picture, and the states kept in memory for
// rewind (each stored as the bytes that differ from the state after it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace qx {

struct Platform;
struct InputEvent;

struct RewindHistory {
    struct Entry {
        std::vector<std::uint8_t> delta;  // turns the state after it into this one
        std::uint32_t size = 0;           // bytes of this state
        std::uint64_t place = 0;          // where in the game's loops it was taken
    };
    std::size_t budget = std::size_t{64} << 20;  // bytes the kept states may take
    std::deque<Entry> entries;                    // oldest first
    std::vector<std::uint8_t> latest;             // the newest state, whole
    std::uint64_t latestPlace = 0;
    std::size_t used = 0;                         // bytes of the deltas kept
    std::vector<std::uint8_t> scratch;
};

struct StateKeys {
    static constexpr int kSlots = 9;
    int slot = 1;                 // the slot the save and load keys act on
    bool saveAsked = false, loadAsked = false;
    bool rewindHeld = false;
    // States are kept for rewind at the end of every frame of the map and the battle (window runs;
    // a headless run only when a test asks, so that it costs nothing).
    bool keepForRewind = false;
    std::string notice;           // said over the picture for a while
    std::uint64_t noticeUntil = 0;  // backend microseconds
    RewindHistory rewind;
    std::vector<std::uint8_t> taken;  // the buffer states are taken into
    std::string identityOf;           // the game file whose contents `identity` hashes
    std::uint64_t identity = 0;
};

// Carries out one of the state keys (a Comfort event of the state actions).
void applyStateKey(Platform& pf, const InputEvent& e);

// A message about the states: on the terminal ("quendrix: " first) and for a few seconds over the
// picture, never on the game's pages.
void stateNotice(Platform& pf, const std::string& text);
// The notice while it is shown, else empty.
std::string currentStateNotice(Platform& pf);

// The bytes that turn `newer` into `older`: what is the same, zero, or moved within `newer` is
// counted rather than stored.
void encodeDelta(const std::vector<std::uint8_t>& older, const std::vector<std::uint8_t>& newer,
                 std::vector<std::uint8_t>& delta);
// `state` (the newer) becomes the older state of `delta`, `olderSize` bytes long. False when the
// delta does not fit the state.
bool applyDelta(std::vector<std::uint8_t>& state, const std::vector<std::uint8_t>& delta, std::uint32_t olderSize);

// Keeps `state` (swapped out of the caller's vector) as the newest state; the oldest go when the
// budget is used up.
void rememberState(RewindHistory& h, std::vector<std::uint8_t>& state, std::uint64_t place);
// The newest state is dropped and the one before it becomes the newest: false when there is none
// taken at `place` (rewind stops where the game entered the loop it is in).
bool stepBack(RewindHistory& h, std::uint64_t place);
void forgetStates(RewindHistory& h);

// For the options screen: how much memory rewind may take and takes, and how far back it reaches.
struct RewindMemory {
    std::size_t budget = 0, used = 0;
    std::size_t frames = 0;
};
RewindMemory rewindMemory(const Platform& pf);

}  // namespace qx
