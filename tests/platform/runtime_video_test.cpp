// Pages, palette loads and fades, counted in display refreshes of the simulated clock.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace qx {
namespace {

using test::HeadlessPlatform;

// A headless platform that tells how many display refreshes passed.
struct Screen : HeadlessPlatform {
    // Whole refreshes only: the division drops a part of one, so a count in these tests says how
    // many refresh periods have fully passed since t0.
    std::uint64_t refreshesSince(std::uint64_t t0) { return (pf.backend->nowMicros() - t0) / kRefreshMicros; }
};

// 768 words, one component per word in red, green, blue order: entry n starts at 3 * n, so entry
// 255 fills 765 to 767.
std::vector<Word> flatPalette(int r, int g, int b) {
    std::vector<Word> p(768);
    for (int n = 0; n < 256; ++n) {
        p[static_cast<std::size_t>(3 * n)] = static_cast<Word>(r);
        p[static_cast<std::size_t>(3 * n + 1)] = static_cast<Word>(g);
        p[static_cast<std::size_t>(3 * n + 2)] = static_cast<Word>(b);
    }
    return p;
}

TEST(RuntimeVideo, EnterClearsThePagesAndLoadsTheModesPalette) {
    Screen h;
    // A non-zero pixel on a page other than 0 shows that entering the mode clears more than the
    // page in view.
    h.pf.video.pages[2][100] = 7;
    enterPlanarVideo(h.pf);
    EXPECT_EQ(h.pf.video.pages[2][100], 0);
    const auto& p = h.pf.video.hwPalette;
    auto entry = [&](int n) { return std::array<int, 3>{p[3 * n], p[3 * n + 1], p[3 * n + 2]}; };
    EXPECT_EQ(entry(0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(entry(1), (std::array<int, 3>{0, 0, 42}));
    EXPECT_EQ(entry(15), (std::array<int, 3>{63, 63, 63}));
    EXPECT_EQ(entry(31), (std::array<int, 3>{63, 63, 63}));
    EXPECT_EQ(entry(32), (std::array<int, 3>{0, 0, 63}));
    EXPECT_EQ(entry(40), (std::array<int, 3>{63, 0, 0}));
    EXPECT_EQ(entry(255), (std::array<int, 3>{0, 0, 0}));
}

TEST(RuntimeVideo, PageOperations) {
    Screen h;
    h.pf.video.pages[1][5] = 9;
    // Copying a page onto itself must leave its contents alone.
    duplicatePage(h.pf, 1, 1);
    EXPECT_EQ(h.pf.video.pages[1][5], 9);
    duplicatePage(h.pf, 1, 3);
    EXPECT_EQ(h.pf.video.pages[3], h.pf.video.pages[1]);
    blankPage(h.pf, 1);
    EXPECT_EQ(h.pf.video.pages[1][5], 0);
    // Page numbers outside 0..3 change nothing.
    duplicatePage(h.pf, 3, 4);
    blankPage(h.pf, -1);
    // The 9 came here with the copy from page 1 and outlived the blanking of page 1, so the two
    // pages share no storage and neither out-of-range call touched this one.
    EXPECT_EQ(h.pf.video.pages[3][5], 9);
    const std::uint64_t t0 = h.pf.backend->nowMicros();
    showPage(h.pf, 3);
    EXPECT_EQ(h.pf.video.displayed, 3);
    EXPECT_EQ(h.refreshesSince(t0), 1u);
}

TEST(RuntimeVideo, FadeStepCounts) {
    struct Case {
        const char* what;
        std::vector<Word> from, to;
        std::uint64_t refreshes;
    };
    std::vector<Word> ramp(768);
    // The values run 0 to 63 and start again, so the largest component is 63 and neighbouring
    // components differ.
    for (int i = 0; i < 768; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<Word>(i % 64);
    // A fade takes the largest distance any component travels, plus one refresh: no distance gives
    // 1, 0 to 63 gives 64, and 10 to 15 beside 30 to 25 gives 5 + 1 = 6.
    const std::vector<Case> cases = {
        {"to the palette shown", ramp, ramp, 1},
        {"black to a palette whose largest component is 63", flatPalette(0, 0, 0), ramp, 64},
        {"white to black", flatPalette(63, 63, 63), flatPalette(0, 0, 0), 64},
        {"a distance of 5", flatPalette(10, 20, 30), flatPalette(15, 20, 25), 6},
    };
    for (const Case& c : cases) {
        Screen h;
        setPalette(h.pf, c.from.data());
        std::vector<Word> scratch(16385);
        // Taken after setPalette, which waits for a refresh of its own that would otherwise be
        // counted with the fade.
        const std::uint64_t t0 = h.pf.backend->nowMicros();
        fadePaletteToTarget(h.pf, c.to.data(), scratch.data());
        EXPECT_EQ(h.refreshesSince(t0), c.refreshes) << c.what;
        for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(h.pf.video.hwPalette[i], c.to[i]) << c.what << " component " << i;
        // The scratch array holds the palette as bytes.
        EXPECT_EQ(wordByte(scratch.data(), 767), c.to[767]) << c.what;
    }
}

TEST(RuntimeVideo, FadeToColourReachesEveryEntryIncludingZero) {
    Screen h;
    enterPlanarVideo(h.pf);
    // Two bytes to a word: 384 words hold the 768 palette bytes a fade keeps here.
    std::vector<Word> scratch(384);
    fadePaletteToColour(h.pf, scratch.data(), 60, 60, 60);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(h.pf.video.hwPalette[static_cast<std::size_t>(3 * n)], 60) << n;
        EXPECT_EQ(h.pf.video.hwPalette[static_cast<std::size_t>(3 * n + 2)], 60) << n;
    }
}

TEST(RuntimeVideo, FadesStartFromWhatIsShown) {
    Screen h;
    std::vector<Word> master = flatPalette(40, 40, 40);
    setPalette(h.pf, flatPalette(0, 0, 0).data());
    // The master array changes after the load; the fade-in starts from black all the same.
    master[0] = 63;
    std::vector<Word> scratch(384);
    const std::uint64_t t0 = h.pf.backend->nowMicros();
    fadePaletteToTarget(h.pf, master.data(), scratch.data());
    // Component 0 goes from 0 to 63 and the others only to 40, and the longest way sets the
    // length: 63 + 1 = 64. A fade that took the old master value 40 as its start would need only
    // 23 + 1 = 24.
    EXPECT_EQ(h.refreshesSince(t0), 64u);
    EXPECT_EQ(h.pf.video.hwPalette[0], 63);
    EXPECT_EQ(h.pf.video.hwPalette[1], 40);
}

TEST(RuntimeVideo, SetPaletteUsesTheLowByteAndTheDisplaysSixBits) {
    Screen h;
    std::vector<Word> p = flatPalette(0, 0, 0);
    p[0] = 0x1234;  // low byte 0x34 = 52
    p[1] = 70;      // 6 bits of 70 = 6
    const std::uint64_t t0 = h.pf.backend->nowMicros();
    setPalette(h.pf, p.data());
    // Loading a palette waits for one refresh, however many entries change.
    EXPECT_EQ(h.refreshesSince(t0), 1u);
    EXPECT_EQ(h.pf.video.hwPalette[0], 52);
    EXPECT_EQ(h.pf.video.hwPalette[1], 6);
}

}  // namespace
}  // namespace qx
