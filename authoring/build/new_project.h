// A small game project that builds and plays at once: the start of a new game.
#pragma once

#include <string>

namespace qx::build {

// Writes the project into dir (created when missing; a directory that holds anything is refused): the
// manifest, a palette, a title picture and song, a hero, one map saved as Tiled saves it (.tmx, with its
// tilesets and a Tiled project file) and an NPC with a line of dialogue. False with the reason.
bool writeNewProject(const std::string& dir, std::string& error);

}  // namespace qx::build
