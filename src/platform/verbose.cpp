// --verbose lines.
#include "platform/verbose.h"

#include <cstdio>

#include "platform/platform.h"

namespace qx {

void sayLoaded(const Platform& pf, const std::string& what) {
    if (!pf.verbose) return;
    std::fprintf(stderr, "quendrix: %s\n", what.c_str());
}

}  // namespace qx
