// The names of the new files a safe replacement writes beside its target: "." + the target's name
// + "." + random letters and digits + ".tmp", on every system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qx {

constexpr std::size_t kTempRandom = 12;
constexpr std::string_view kTempChars = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kTempEnd = ".tmp";

// The start of a target's temporary names; a long name is cut so that they stay within the
// 255 bytes a file name may have.
inline std::string tempStart(const std::string& leaf) {
    constexpr std::size_t kNameMax = 255;
    return "." + leaf.substr(0, kNameMax - 2 - kTempRandom - kTempEnd.size()) + ".";
}

// A new temporary name of the target, its random part drawn from `random` (a random_device).
template <class Random>
std::string newTempName(const std::string& leaf, Random& random) {
    std::string name = tempStart(leaf);
    for (std::size_t i = 0; i < kTempRandom; ++i) name += kTempChars[random() % kTempChars.size()];
    return name += kTempEnd;
}

inline bool isTempNameOf(const std::string& name, const std::string& leaf) {
    const std::string start = tempStart(leaf);
    if (name.size() != start.size() + kTempRandom + kTempEnd.size() || name.compare(0, start.size(), start) != 0 ||
        name.compare(name.size() - kTempEnd.size(), kTempEnd.size(), kTempEnd) != 0)
        return false;
    for (std::size_t i = start.size(); i < start.size() + kTempRandom; ++i)
        if (kTempChars.find(name[i]) == std::string_view::npos) return false;
    return true;
}

}  // namespace qx
