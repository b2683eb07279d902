// Where the readable part of a lumped file ends: the rule the player's unpacking and the lump
// tool share, so that the tool lists exactly the lumps the player will unpack.
#pragma once

#include <cstddef>
#include <string_view>

namespace qx {

constexpr std::size_t kMaxLumpNameChars = 12;

// Whether an entry name (as read, without its NUL) ends the unpacking: empty, longer than 12
// characters, starts with "\", or holds ":", "..", "/" or a control character. Such a name could
// point outside the directory the lumps go into; nothing after it is unpacked.
inline bool lumpNameEndsUnpacking(std::string_view name) {
    if (name.empty() || name.size() > kMaxLumpNameChars) return true;
    if (name[0] == '\\') return true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c == ':' || c == '/' || c < 32 || c == 127) return true;
        if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') return true;
    }
    return false;
}

}  // namespace qx
