// Turning a game project directory (a manifest game.toml or game.json with its pictures, maps and songs) into
// one game file.
#pragma once

#include <string>
#include <vector>

#include "lumps/game_file.h"

namespace qx::build {

// Reads the project into a game; every mistake is appended to messages ("file:line: field: reason").
// False when there was any. What builds but is left out on the way (a MIDI file's drums) is appended
// to warnings, when given.
bool loadProject(const std::string& projectDir, authoring::GameFile& game, std::vector<std::string>& messages,
                 const std::string& defaultArchinym = "GAME", std::vector<std::string>* warnings = nullptr);

// Builds the project into the bytes of a game file, its archinym (unless the manifest names one) made from the
// name of archinymSource ("out/mygame.rpg" gives MYGAME).
bool buildGameBytes(const std::string& projectDir, const std::string& archinymSource, authoring::Bytes& bytes,
                    std::vector<std::string>& messages, std::vector<std::string>* warnings = nullptr);

// Builds the project and writes the game file. Nothing is written when there is any mistake: the file is
// written under a temporary name next to the output and renamed only when complete.
bool buildProject(const std::string& projectDir, const std::string& outputPath, std::vector<std::string>& messages,
                  std::vector<std::string>* warnings = nullptr);

}  // namespace qx::build
