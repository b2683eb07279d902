// Bytes that must not be shown as they are (control characters on a terminal, anything but plain
// ASCII in a lump name) written as \xNN, the rest left alone. Header-only: the player and the
// authoring tools both use it.
#pragma once

#include <string>
#include <string_view>

namespace qx {

template <typename Escape>
std::string hexEscaped(std::string_view text, Escape escape) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (escape(c)) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace qx
