// What the shops remember for the whole game: how much of each stock entry is left.
#pragma once

#include <array>

#include "words.h"

namespace qx {

struct ShopState {
    static constexpr int kShops = 100, kEntries = 50;
    // Shop s, entry e at s * 50 + e: 0 not set yet, -1 unlimited, n >= 1 means n - 1 left.
    std::array<Word, kShops * kEntries> stockCounts{};
};

}  // namespace qx
