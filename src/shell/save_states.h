// Save states: nine slots of the whole running game beside the saves, each with a small picture
// and the time it was taken, saved and loaded by the window's keys; and rewind through the states
// kept in memory. States are taken at the end of a frame of the map loop or the battle loop.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/play_place.h"

namespace qx {

struct Game;
struct Paths;
struct StateSlotView;

// Thrown from the end of a frame to leave the loops running for the map loop, which puts the state
// back and goes on from there.
struct StateLoad {
    std::vector<std::uint8_t> snapshot;
    PlayPlace taken;  // where it was taken: the map loop, or a random battle on the map
};

constexpr int kStatePictureWidth = 80, kStatePictureHeight = 50;

struct StateSummary {
    std::int64_t savedAt = 0;  // seconds since 1970 (UTC)
    std::array<std::uint8_t, kStatePictureWidth * kStatePictureHeight> picture{};  // colour indices
    std::array<std::uint8_t, 768> palette{};                                       // 6-bit r, g, b
};

// The file of state slot 1..9 of this game: beside its saves.
std::string stateFilePath(const Paths& p, int slot);

// Writes slot `slot` with the game as it is now (by the safe replacement). False with `error` set.
bool saveStateFile(Game& g, int slot, std::string& error);
// Reads slot `slot`: its summary and its snapshot. False with `error` set (the slot is empty, the
// file is damaged, or it was saved from another game or by another version of the player).
bool readStateFile(Game& g, int slot, StateSummary& summary, std::vector<std::uint8_t>& snapshot, std::string& error);

// A slot as the options screen shows it: false (and `view` not taken) when it holds no state of
// this game.
bool describeStateSlot(Game& g, int slot, StateSlotView& view);

// What the state keys asked for, done at the end of a frame (the platform's frameEnded): a state
// saved or loaded, stepping back while the rewind key is held, or this frame kept for rewind.
void serviceStates(Game& g);

// The map loop (or the title) caught a StateLoad: the game as the state holds it.
void putStateBack(Game& g, const StateLoad& load);

}  // namespace qx
