// The song player on an emulated FM chip, and the music volume.
// The player is created by installMusicTimer (or by the first operation that needs it) and kept in
// Platform::music; it renders through the backend's audio source (see music_player.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/music_song.h"

namespace qx {

struct Platform;
class MusicPlayer;  // lives on the sound thread's side; see music_player.h

void installMusicTimer(Platform& pf);
void removeMusicTimer(Platform& pf);
void playSongFile(Platform& pf, const std::string& file);
void stopMusic(Platform& pf);
void resetSynth(Platform& pf);
int getMusicVolume(Platform& pf);
void setMusicVolume(Platform& pf, int level);
void setMusicVolumeTarget(Platform& pf, int level);

// Chooses the emulated chip by name (see oplChipNames() in opl_chips.h); false, and no change,
// for a name that is not one of them. The chip keeps its register state across the change.
bool selectOplChip(Platform& pf, const std::string& name);

// Where the music stands: the song player, the chip's registers and the tick clock. Given back, the
// chip is made afresh from the registers (the notes sounding then start over, the song goes on).
struct MusicPosition {
    SongPlayer song;
    std::array<std::uint8_t, 256> regs{};
    std::int64_t tickPhase = 0;
    std::uint64_t ticks = 0;
    std::int32_t gain = 0;
};
void readMusicPosition(Platform& pf, MusicPosition& out);
void setMusicPosition(Platform& pf, const MusicPosition& position);

}  // namespace qx
