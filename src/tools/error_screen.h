// The error screen and the guarded loader of whole-array lumps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "words.h"

namespace qx {

struct Game;
struct Paths;

// Thrown by the error screen's Escape: the program ends at once with status 1 and the message on
// standard error. The clean exit is skipped, so the working directory stays on disk.
struct ErrorExit {
    std::string message;
};

// A message as the error screen shows it on its two lines of 37 characters: broken at a space (or
// after a "/" of a path); a second line that does not fit is shortened in front with "...".
struct MessageLines {
    std::string first, second;  // second empty when the message fits on one line
};
MessageLines wrapErrorMessage(const std::string& message);
// The message with the private scratch directory named without its random part
// ("/tmp/quendrix-*/playing.tmp/GAME"), the same in every run.
std::string screenFormOf(const Paths& paths, const std::string& message);

// Shows the error screen on page 0 (and its message on standard error) and waits for a key. Returns the scan code of any key but
// Escape; Escape shuts the platform down and throws ErrorExit.
int showError(Game& g, const std::string& message);

// Loads the memory-image lump `path` (7-byte header, then words) into array[0 .. maxWords - 1].
// When the file is missing the error screen shows `message` and the array keeps what it held.
// Returns true when the file was loaded.
bool loadOrError(Game& g, const std::string& path, Word* array, std::size_t maxWords, const std::string& message);

// Loads sprite palette `palette` into slot `slot` of `table`. A missing palette lump comes up on
// the error screen when `reported` is still false, which it then becomes: once for a whole load
// of many sprites, not once per sprite.
void loadSpritePaletteOrError(Game& g, std::span<std::uint8_t> table, int slot, int palette, bool& reported);

}  // namespace qx
