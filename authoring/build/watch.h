// Waiting for the files of a project to change, for builds that follow the author's edits.
#pragma once

#include <filesystem>
#include <string>

namespace qx::build {

// Returns once a file under dir has been written, made, removed or renamed after `since` (at once when
// that has already happened). Hidden files (editors' scratch files, the builder's own temporary file)
// and the file `ignored` (the game the builds write) do not count. False with the reason when the
// directory cannot be watched.
bool waitForChange(const std::string& dir, const std::string& ignored, std::filesystem::file_time_type since, std::string& error);

}  // namespace qx::build
