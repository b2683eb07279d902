// Turning a game file back into a project directory that the builder turns into the same game.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qx::unbuild {

struct Report {
    int readable = 0;                                      // lumps given back from their readable files
    std::vector<std::pair<std::string, std::string>> kept;  // lumps packed as they are, and why
    std::vector<std::string> notes;                        // damage, placeholders, what the rebuild adds
    bool complete = true;                                  // the whole game file could be read
    bool identical = false;                                // every lump read is given back byte for byte
    bool sameFile = false;                                 // and the rebuilt file is the same file

    std::string text() const;  // the report as the tool prints it
};

// Reads the game and writes the project into outDir, which must not exist or be empty. False with
// error when nothing could be done (the game cannot be read, the directory cannot be written).
bool unbuildGame(const std::string& gamePath, const std::string& outDir, Report& report, std::string& error);

}  // namespace qx::unbuild
