// Lines on standard error.
#include "platform/verbose.h"

#include <cstdio>

#include "platform/platform.h"

namespace qx {

std::string terminalText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

void sayOnTerminal(std::string_view message) {
    const std::string line = "quendrix: " + terminalText(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void sayLoaded(const Platform& pf, const std::string& what) {
    if (pf.verbose) sayOnTerminal(what);
}

}  // namespace qx
