// Lines on standard error.
#include "platform/verbose.h"

#include <cstdio>

#include "escaped_text.h"
#include "platform/platform.h"

namespace qx {

std::string terminalText(std::string_view text) {
    // Taken as unsigned, a UTF-8 byte such as 0xC3 is 195 and stays; as a signed char, -61 would
    // count as below 32.
    return hexEscaped(text, [](unsigned char c) { return c < 32 || c == 127; });
}

void sayOnTerminal(std::string_view message) {
    // The final newline is added after the escaping, which would otherwise turn it into text too.
    const std::string line = "quendrix: " + terminalText(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void sayLoaded(const Platform& pf, const std::string& what) {
    if (pf.verbose) sayOnTerminal(what);
}

}  // namespace qx
