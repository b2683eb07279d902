// Reading and writing whole files for the tools: only regular files are read (a FIFO or a device
// in place of a file never hangs or floods a tool), each with a size limit that suits its kind,
// and a file is written under a temporary name and renamed, so a full disk never leaves it cut
// short.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx::authoring {

// Size limits of the files the tools read.
constexpr std::uint64_t kMaxGameFileBytes = std::uint64_t{512} << 20;  // a game file, or a lump to pack
constexpr std::uint64_t kMaxTextFileBytes = std::uint64_t{16} << 20;   // manifests, maps, scripts
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{64} << 20;    // PNG pictures, palette files
constexpr std::uint64_t kMaxSongFileBytes = std::uint64_t{4} << 20;    // song notation and MIDI files

// Opens a regular file for reading (never blocking on a FIFO) whose size is at most maxBytes.
// Returns the descriptor, or -1 with the reason in `why` ("is a directory", "is not a regular
// file", "is N bytes, more than M", or the system's reason). `missing` is set when the file does
// not exist.
int openRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& why, bool* missing = nullptr);

// Reads a regular file whole, as openRegularFile allows it.
bool readRegularFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& data, std::string& why,
                     bool* missing = nullptr);
bool readRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& text, std::string& why,
                     bool* missing = nullptr);

// Writes the file under a new temporary name beside it, flushes it to disk and renames it over
// `path`, as the player replaces its saves: on any failure the old file stays as it was and no
// temporary file is left (false with the reason in `why`), and the temporary files of writers
// killed in the middle are removed. The player's own replacement, shared.
bool writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& data, std::string& why);

// Writes a new file of a directory that the tool has just made and alone fills (an unbuilt
// project before it is renamed into place): nothing there to replace or to tidy up after, so the
// file is written straight, and a failure (a full disk) is reported with the reason in `why`.
bool writeNewFile(const std::string& path, const std::vector<std::uint8_t>& data, std::string& why);

}  // namespace qx::authoring
