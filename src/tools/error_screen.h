// The error screen and the guarded loader of whole-array lumps.
#pragma once

#include <cstddef>
#include <string>

#include "words.h"

namespace qx {

struct Game;

// Thrown by the error screen's Escape: the program ends at once with status 1 and the message on
// standard error. The clean exit is skipped, so the working directory stays on disk.
struct ErrorExit {
    std::string message;
};

// Shows the error screen on page 0 and waits for a key. Returns the scan code of any key but
// Escape; Escape shuts the platform down and throws ErrorExit.
int showError(Game& g, const std::string& message);

// Loads the memory-image lump `path` (7-byte header, then words) into array[0 .. maxWords - 1].
// When the file is missing the error screen shows `message` and the array keeps what it held.
// Returns true when the file was loaded.
bool loadOrError(Game& g, const std::string& path, Word* array, std::size_t maxWords, const std::string& message);

}  // namespace qx
