// The work of the lump tool: listing, extracting, packing and checking game files.
#pragma once

#include <string>
#include <vector>

#include "lumps/archive.h"

namespace qx::authoring {

// One line per entry: name, size, offset of the entry.
std::vector<std::string> listArchive(const ArchiveContents& contents);

// Player-style name pattern: "?" any one character but "." and the end, "*" skips up to the next
// pattern character (not across a "."), letters of the pattern compared upper-cased.
bool lumpNameMatches(const std::string& pattern, const std::string& name);

// Writes the matching lumps (all when patterns is empty) into dir, which must exist.
// Names that could leave dir are refused and reported. Returns the number of files written.
int extractLumps(const ArchiveContents& contents, const std::vector<std::string>& patterns, const std::string& dir,
                 Errors& errors);

// Every regular file of dir as a lump: ARCHINYM.LMP first, then sorted by name. Bad names are reported.
Archive packDirectory(const std::string& dir, Errors& errors);

// Structural and reference checks of a whole game; one text per problem, empty when clean. What
// plays but is likely a mistake goes to `warnings` (when given), one text each.
std::vector<std::string> checkGame(const ArchiveContents& contents, std::vector<std::string>* warnings = nullptr);

}  // namespace qx::authoring
