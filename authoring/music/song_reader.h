// Reading a compiled song file back into the text notation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// The notation of the song file `bytes`, written so that compileSongText gives back the same
// bytes: one tick is a 32nd note, instruments are named presets or defined from their registers,
// labels are numbered. Returns false, with the reason in `why`, for a file the notation cannot
// express (a header that is not zeros, an event cut short, events for channels 9..15, a note
// held past a label or a jump, ...). A true result is not yet a promise: compile it and compare.
bool decompileSong(const std::vector<std::uint8_t>& bytes, std::string& text, std::string& why);

// decompileSong, kept only when the notation compiles to exactly `bytes`.
bool songAsNotation(const std::vector<std::uint8_t>& bytes, std::string& text, std::string& why);

}  // namespace qx
