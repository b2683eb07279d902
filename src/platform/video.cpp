// Four video pages and the palette on screen: page show, palette loads and fades.
#include "platform/video.h"

#include <algorithm>

#include "platform/platform.h"

namespace qx {

namespace {

bool validPage(int page) { return page >= 0 && page < 4; }

void putEntry(PaletteBytes& p, int n, int r, int g, int b) {
    p[3 * n] = static_cast<std::uint8_t>(r);
    p[3 * n + 1] = static_cast<std::uint8_t>(g);
    p[3 * n + 2] = static_cast<std::uint8_t>(b);
}

// The palette the 256-colour mode starts with: the 16 text colours, 16 greys, then nine rings of
// 24 hues (three brightnesses, each at three saturations), and black.
PaletteBytes defaultModePalette() {
    PaletteBytes p{};
    static constexpr int kText[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static constexpr int kGrey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) putEntry(p, i, kText[i][0], kText[i][1], kText[i][2]);
    for (int i = 0; i < 16; ++i) putEntry(p, 16 + i, kGrey[i], kGrey[i], kGrey[i]);
    // Five levels from the low to the high component of each ring.
    static constexpr int kRings[9][5] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    int n = 32;
    for (const auto& lv : kRings) {
        const int lo = lv[0], hi = lv[4];
        // Blue to magenta to red to yellow to green to cyan and back toward blue.
        for (int k = 0; k < 4; ++k) putEntry(p, n++, lv[k], lo, hi);
        for (int k = 0; k < 4; ++k) putEntry(p, n++, hi, lo, lv[4 - k]);
        for (int k = 0; k < 4; ++k) putEntry(p, n++, hi, lv[k], lo);
        for (int k = 0; k < 4; ++k) putEntry(p, n++, lv[4 - k], hi, lo);
        for (int k = 0; k < 4; ++k) putEntry(p, n++, lo, hi, lv[k]);
        for (int k = 0; k < 4; ++k) putEntry(p, n++, lo, lv[4 - k], hi);
    }
    return p;  // entries 248..255 stay black
}

void presentDisplayed(Platform& pf) {
    if (pf.backend != nullptr)
        pf.backend->present(pf.video.pages[static_cast<std::size_t>(pf.video.displayed)].data(), pf.video.hwPalette.data());
}

// The display's digital-to-analogue converter keeps 6 bits of each component.
void loadHardwarePalette(Platform& pf, const std::uint8_t* bytes) {
    for (std::size_t i = 0; i < pf.video.hwPalette.size(); ++i)
        pf.video.hwPalette[i] = static_cast<std::uint8_t>(bytes[i] & 63);
}

// The fade of both fade operations: every component one level toward its target per refresh,
// until a step finds all 768 at their target.
void fadeTowards(Platform& pf, const std::uint8_t* target, Word* scratch) {
    std::array<std::uint8_t, 768> cur{};
    std::copy(pf.video.hwPalette.begin(), pf.video.hwPalette.end(), cur.begin());
    int same = 0;
    do {
        same = 0;
        for (std::size_t i = 0; i < cur.size(); ++i) {
            if (cur[i] > target[i]) --cur[i];
            else if (cur[i] < target[i]) ++cur[i];
            else ++same;
        }
        waitRefresh(pf);
        loadHardwarePalette(pf, cur.data());
        presentDisplayed(pf);
    } while (same < 768);
    if (scratch != nullptr)
        for (int k = 0; k < 768; ++k) setWordByte(scratch, k, cur[static_cast<std::size_t>(k)]);
}

}  // namespace

void enterPlanarVideo(Platform& pf) {
    for (Page& p : pf.video.pages) p.fill(0);
    pf.video.hwPalette = defaultModePalette();
    pf.video.displayed = 0;
    pf.video.entered = true;
    presentDisplayed(pf);
}

void restoreVideoMode(Platform& pf) { pf.video.entered = false; }

void duplicatePage(Platform& pf, int src, int dst) {
    if (!validPage(src) || !validPage(dst) || src == dst) return;
    pf.video.pages[static_cast<std::size_t>(dst)] = pf.video.pages[static_cast<std::size_t>(src)];
}

void blankPage(Platform& pf, int page) {
    if (validPage(page)) pf.video.pages[static_cast<std::size_t>(page)].fill(0);
}

void showPage(Platform& pf, int page) {
    if (validPage(page)) pf.video.displayed = page;
    presentDisplayed(pf);
    waitRefresh(pf);
}

void setPalette(Platform& pf, const Word* palette768) {
    waitRefresh(pf);
    std::array<std::uint8_t, 768> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(palette768[i] & 0xFF);
    loadHardwarePalette(pf, bytes.data());
    presentDisplayed(pf);
}

void fadePaletteToColour(Platform& pf, Word* scratch, int red, int green, int blue) {
    std::array<std::uint8_t, 768> target{};
    for (std::size_t n = 0; n < 256; ++n) {
        target[3 * n] = static_cast<std::uint8_t>(red & 0xFF);
        target[3 * n + 1] = static_cast<std::uint8_t>(green & 0xFF);
        target[3 * n + 2] = static_cast<std::uint8_t>(blue & 0xFF);
    }
    fadeTowards(pf, target.data(), scratch);
}

void fadePaletteToTarget(Platform& pf, const Word* target768, Word* scratch) {
    std::array<std::uint8_t, 768> target{};
    for (std::size_t i = 0; i < target.size(); ++i) target[i] = static_cast<std::uint8_t>(target768[i] & 0xFF);
    fadeTowards(pf, target.data(), scratch);
}

}  // namespace qx
