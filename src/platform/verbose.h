// Lines on standard error: what the player says of itself, and --verbose lines of what it loads.
#pragma once

#include <string>
#include <string_view>

namespace qx {

struct Platform;

// The text with its control characters (and DEL) written as \xNN, so that a name in a message
// cannot move the cursor or change a terminal's settings; other bytes (UTF-8 names) stay.
std::string terminalText(std::string_view text);

// "quendrix: " + the message, as one line on standard error, at once.
void sayOnTerminal(std::string_view message);

// "quendrix: " + what, when the run is verbose.
void sayLoaded(const Platform& pf, const std::string& what);

}  // namespace qx
