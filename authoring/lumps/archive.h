// The lumped archive: entries of name, NUL, a 32-bit size (high word first) and the data, back to back.
// Also the memory-image layout that many lumps use (0xFD, segment, offset, length, data).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumps/errors.h"

namespace qx::authoring {

using Bytes = std::vector<std::uint8_t>;

struct ArchiveEntry {
    std::string name;  // as stored: upper case, 1..12 characters
    Bytes data;
};

// Why a lump name may not go into an archive (or be unpacked from one); empty when it is fine.
// Names are 1..12 characters, 8.3 style (at most 8 before the one dot; map lumps such as X.T100
// need a longer extension),
// with no "\", "/", ":", "..", control characters, spaces or NUL.
std::string lumpNameProblem(const std::string& name);
std::string upperCase(std::string s);
// A stored name fit for a terminal: control characters, "\\" and bytes above 126 as \xNN.
std::string escapedLumpName(const std::string& name);
// A manifest names lumps in the escaped form above (bytes above 126 do not fit its UTF-8 text, and
// no lump name holds a "\\"); this gives the stored name back, or false with `why`.
bool unescapedLumpName(const std::string& text, std::string& name, std::string& why);
// The file that holds a lump kept as it is: bytes above 126 and "%" as %NN, so that every file
// system takes the name as it is written in the manifest and no two lumps share a file.
std::string lumpFileName(const std::string& name);

struct Archive {
    std::vector<ArchiveEntry> entries;

    // Adds a lump under the upper-case form of name; a bad name is reported and the lump left out.
    // A name already present is replaced in place.
    bool add(const std::string& name, Bytes data, Errors& errors);
    const ArchiveEntry* find(const std::string& name) const;  // case-insensitive
    Bytes serialize() const;
    bool writeFile(const std::string& path, Errors& errors) const;
};

struct ReadEntry {
    std::string name;
    std::uint64_t offset = 0;  // offset of the entry (its name) in the archive
    std::uint64_t dataOffset = 0;
    Bytes data;
};

struct UnseenEntry {
    std::string name;  // as stored; may hold any byte but NUL
    std::uint64_t offset = 0;
};

struct ArchiveContents {
    std::vector<ReadEntry> entries;  // every entry read before a stop
    bool complete = true;            // false when reading stopped at a damaged entry
    std::uint64_t stopOffset = 0;    // where it stopped
    std::string stopReason;          // why, empty when complete
    // The entries from the stop on, as far as they can still be made out: the player never
    // unpacks them.
    std::vector<UnseenEntry> unseen;
};

// Reads every entry as the player unpacks them: stops where the player stops (a name the player
// refuses, see lumpNameEndsUnpacking), and also at a size running past the end or a truncated
// header.
ArchiveContents readArchive(const Bytes& bytes);
// A regular file of at most kMaxGameFileBytes (file_io.h); anything else is reported with its
// path and the reason.
bool readWholeFile(const std::string& path, Bytes& out, Errors& errors);
// Writes under a temporary name and renames: the old file stays whole when the writing fails.
bool writeWholeFile(const std::string& path, const Bytes& data, Errors& errors);

// Memory image: 0xFD, segment, offset, length (little-endian words), then the data (at most 65535 bytes).
constexpr std::uint16_t kImageSegment = 0x9999;
// Longer data is cut to 65535 bytes and reported to errors when given.
Bytes memoryImage(const Bytes& data, Errors* errors = nullptr, const std::string& where = "memory image");
// Splits a memory image; returns false with a reason when the header is short or the length is wrong.
// A file longer than its header says is accepted (the extra bytes are ignored) unless exact is set.
bool parseMemoryImage(const Bytes& image, Bytes& data, std::string& why, bool exact = false);

// Little-endian word helpers for record buffers.
void putWord(Bytes& b, std::size_t byteOffset, int value);
int getWord(const Bytes& b, std::size_t byteOffset);  // signed; 0 past the end
Bytes wordsToBytes(const std::vector<int>& words);

}  // namespace qx::authoring
