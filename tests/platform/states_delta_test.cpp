// The deltas rewind keeps: each turns a state back into the one before it, whatever the two hold
// (other lengths, a picture moved, nothing in common), and a damaged one is refused.
#include <gtest/gtest.h>

#include <random>

#include "platform/states.h"
#include "platform/video.h"

namespace qx {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes noise(std::size_t n, unsigned seed) {
    std::mt19937 r(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(r());
    return b;
}

// A page of noise, and the same page moved by (dx, dy) with new noise where it came in.
Bytes movedPage(const Bytes& page, int dx, int dy) {
    Bytes out = noise(page.size(), 99);
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x) {
            const int sx = x + dx, sy = y + dy;
            if (sx >= 0 && sx < kPageWidth && sy >= 0 && sy < kPageHeight)
                out[static_cast<std::size_t>(y * kPageWidth + x)] = page[static_cast<std::size_t>(sy * kPageWidth + sx)];
        }
    return out;
}

TEST(RewindDelta, TurnsEachStateBackIntoTheOneBefore) {
    const Bytes page = noise(kPagePixels, 1);
    Bytes changedTail = page;
    for (std::size_t i = 60000; i < 60100; ++i) changedTail[i] ^= 0x5A;
    struct Case {
        const char* name;
        Bytes older, newer;
        std::size_t atMost;  // bytes the delta may take
    };
    const Case cases[] = {
        {"the same", page, page, 16},
        {"a few bytes changed", page, changedTail, 200},
        {"the older longer", page, Bytes(page.begin(), page.begin() + 1000), page.size()},
        {"the newer longer", Bytes(page.begin(), page.begin() + 1000), page, 16},
        {"nothing before", {}, page, 16},
        {"nothing after", page, {}, page.size() + 16},
        {"zeros", Bytes(50000, 0), page, 16},
        {"a picture moved", page, movedPage(page, 4, -8), 320 * 8 + 4 * 200 + 2000},
        {"nothing in common", page, noise(kPagePixels, 2), page.size() + 2000},
    };
    for (const Case& c : cases) {
        Bytes delta;
        encodeDelta(c.older, c.newer, delta);
        EXPECT_LE(delta.size(), c.atMost) << c.name;
        Bytes state = c.newer;
        ASSERT_TRUE(applyDelta(state, delta, static_cast<std::uint32_t>(c.older.size()))) << c.name;
        EXPECT_TRUE(state == c.older) << c.name;
    }
}

TEST(RewindDelta, ADamagedDeltaIsRefused) {
    const Bytes older = noise(5000, 3), newer = noise(6000, 4);
    Bytes delta;
    encodeDelta(older, newer, delta);
    Bytes state = newer;
    EXPECT_FALSE(applyDelta(state, Bytes(delta.begin(), delta.end() - 10), 5000));
    EXPECT_FALSE(applyDelta(state, delta, 4000));   // longer than the state it is said to make
    EXPECT_FALSE(applyDelta(state, delta, 6000));   // shorter
    EXPECT_TRUE(state == newer);
}

// The budget holds: the oldest states go, and stepping back stops at a state taken elsewhere.
TEST(RewindDelta, TheHistoryKeepsToItsBudgetAndItsPlace) {
    RewindHistory h;
    h.budget = 40000;
    for (unsigned k = 0; k < 40; ++k) {
        Bytes s = noise(3000, k);
        rememberState(h, s, k < 30 ? 1 : 2);
    }
    EXPECT_LE(h.used + h.latest.size(), h.budget);
    EXPECT_LT(h.entries.size(), 39u);
    int steps = 0;
    while (stepBack(h, 2)) ++steps;
    EXPECT_EQ(steps, 9);  // back to the first state taken at place 2
    EXPECT_TRUE(h.latest == noise(3000, 30));
    EXPECT_FALSE(stepBack(h, 2));
    EXPECT_TRUE(stepBack(h, 1));
    EXPECT_TRUE(h.latest == noise(3000, 29));
}

}  // namespace
}  // namespace qx
