// The lumped game file: unpacking its lumps into a directory, and the archinym.
//
// A game file is a plain run of entries: the lump name (1..12 characters, then NUL), the size as
// two little-endian 16-bit words with the HIGH word first, then the data. No header, no directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "archive/lump_names.h"
#include "words.h"

namespace qx {

// The largest single copy step of the unpacking. A staging buffer smaller than this is not used:
// the unpacking then stages through a private buffer of this size.
constexpr std::size_t kUnpackBlockBytes = 32768;

// Unpack every lump of `archivePath` into files named destPrefix + lump name (the prefix is used
// as given, e.g. workDir + "/"). An archive that cannot be opened (or is no regular file) unpacks
// nothing. An invalid entry name ends the unpacking silently; a file that cannot be created is
// skipped. A lump that cannot be written whole (a full disk) ends the unpacking: false, with what
// went wrong in `problem` when given.
bool extractAllLumps(const std::string& archivePath, const std::string& destPrefix, std::span<std::uint8_t> buffer,
                     std::string* problem = nullptr);
bool extractAllLumps(const std::string& archivePath, const std::string& destPrefix, std::span<Word> buffer,
                     std::string* problem = nullptr);

// Why nothing at all can be unpacked from an archive: it cannot be opened or read (`reason` says
// why), is no plain file, is empty, or its first entry is no lump (damaged, or no lumped file).
struct UnpackProblem {
    enum Kind { None, Unreadable, NotPlain, Empty, Damaged } kind = None;
    std::string reason;  // for Unreadable
};
UnpackProblem unpackProblem(const std::string& archivePath);

// The same, only for the lumps whose stored names match `pattern` (see lumpNameMatches).
void extractMatchingLumps(const std::string& archivePath, const std::string& pattern, const std::string& destPrefix,
                          std::span<std::uint8_t> buffer);
void extractMatchingLumps(const std::string& archivePath, const std::string& pattern, const std::string& destPrefix,
                          std::span<Word> buffer);

// Wild-card match of a stored lump name: letters of the pattern are upper-cased, the name is taken
// as stored. "?" is any one character but "."; "*" skips up to the next pattern character (and
// never past a "."); an empty pattern matches everything.
bool lumpNameMatches(const std::string& pattern, const std::string& name);

// lumpBase after the game file has been unpacked into workDir (no trailing "/"):
// workDir + "/" + the first line of workDir/archinym.lmp when that line has at most 8 characters,
// else workDir + "/" + the game file's base name without its 4-character extension.
// The archinym is used as read (no case change, no trimming) except that the line ends at CR or LF;
// an empty one, or one holding "/" or a control character, is not used (it could name no lump or
// point outside workDir).
std::string resolveArchinym(const std::string& gameFile, const std::string& workDir);

}  // namespace qx
