// The whole running game as bytes, for save states and rewind: every record of the game state
// (the Game struct walked field by field, so a record that gains a field is taken with it), the
// pages and palette on screen, the music's position and the script stack's scratch file. What
// belongs to the machine (the backend, the clock, the keys held now, the paths) is not in it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qx {

struct Game;
struct PlayPlace;

// Replaces `out` with the snapshot of the game as it is now.
void takeSnapshot(Game& g, std::vector<std::uint8_t>& out);

// Puts the game back as the snapshot holds it. False with `error` set, and the game as it was, when
// the bytes are not a whole snapshot of this build's layout.
bool restoreSnapshot(Game& g, std::span<const std::uint8_t> bytes, std::string& error);

// Where in the game's loops the snapshot was taken. False when the bytes are no snapshot.
bool readSnapshotPlace(std::span<const std::uint8_t> bytes, PlayPlace& place);

// A fingerprint of the layout of everything a snapshot holds: snapshots are only read by a build
// whose layout has the same fingerprint.
std::uint64_t snapshotLayout(Game& g);

}  // namespace qx
