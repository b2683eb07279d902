// The song player on an emulated FM chip, and the music volume.
#pragma once

#include <memory>
#include <string>

namespace qx {

struct Platform;
class MusicPlayer;  // lives on the sound thread's side; see music.cpp

void installMusicTimer(Platform& pf);
void removeMusicTimer(Platform& pf);
void playSongFile(Platform& pf, const std::string& file);
void stopMusic(Platform& pf);
void resetSynth(Platform& pf);
int getMusicVolume(Platform& pf);
void setMusicVolume(Platform& pf, int level);
void setMusicVolumeTarget(Platform& pf, int level);

}  // namespace qx
