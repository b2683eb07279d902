// Songs for authors: the text notation (.song) and Standard MIDI File import (.mid), both
// compiled into the player's song file (4 header bytes, then the event stream).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// Compiles the song at `path` (".song" text notation, or ".mid"/".midi" Standard MIDI File,
// chosen by extension) into `out`. On failure returns false and appends messages to `errors`,
// each naming the file (and, for the notation, the line: "town.song:12: unknown note 'h4'").
bool compileSong(const std::string& path, std::vector<std::uint8_t>& out, std::vector<std::string>& errors);

// The same from text already in memory; `name` is used in the messages.
bool compileSongText(const std::string& text, const std::string& name, std::vector<std::uint8_t>& out,
                     std::vector<std::string>& errors);

// The same from the bytes of a Standard MIDI File already in memory. What the song leaves out (drum
// notes, pitch bends) is said in `warnings`, when given ("name: warning: ...").
bool importMidi(const std::vector<std::uint8_t>& midi, const std::string& name, std::vector<std::uint8_t>& out,
                std::vector<std::string>& errors, std::vector<std::string>* warnings = nullptr);

}  // namespace qx
