// The song player on an emulated FM chip, and the music volume.
// The player is created by installMusicTimer (or by the first operation that needs it) and kept in
// Platform::music; it renders through the backend's audio source (see music_player.h).
#pragma once

#include <memory>
#include <string>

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

}  // namespace qx
