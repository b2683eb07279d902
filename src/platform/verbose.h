// --verbose: what the player loads, one line each on standard error.
#pragma once

#include <string>

namespace qx {

struct Platform;

// "quendrix: " + what, when the run is verbose.
void sayLoaded(const Platform& pf, const std::string& what);

}  // namespace qx
