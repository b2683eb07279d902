// Four video pages of 320 x 200 colour indices and the palette on screen.
#pragma once

#include <array>
#include <cstdint>

#include "words.h"

namespace qx {

struct Platform;

constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;
constexpr int kPagePixels = kPageWidth * kPageHeight;

using Page = std::array<std::uint8_t, kPagePixels>;  // row-major: pixel (x, y) at y * 320 + x
using PaletteBytes = std::array<std::uint8_t, 768>;   // hardware palette: r, g, b per entry, 0..63

struct Video {
    std::array<Page, 4> pages{};
    PaletteBytes hwPalette{};  // the palette on screen
    int displayed = 0;         // page on screen
    bool entered = false;
};

void enterPlanarVideo(Platform& pf);
void restoreVideoMode(Platform& pf);
void duplicatePage(Platform& pf, int src, int dst);
void blankPage(Platform& pf, int page);
void showPage(Platform& pf, int page);
void setPalette(Platform& pf, const Word* palette768);
void fadePaletteToColour(Platform& pf, Word* scratch, int red, int green, int blue);
void fadePaletteToTarget(Platform& pf, const Word* target768, Word* scratch);

}  // namespace qx
