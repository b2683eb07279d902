// Screenshots as PNG: the picture as large as the window shows it (its whole-number scale, and the
// 4:3 picture's taller rows), beside the game's own bitmap screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx {

struct Platform;

// 320 x 200 colour indices through a 768-byte palette (0..63) as RGB rows, `scale` times as large,
// and 1.2 times as tall again for the 4:3 picture (each output row shows the source row under its
// middle). The size in `width` and `height`.
std::vector<std::uint8_t> scaledPicture(const std::uint8_t* pixels, const std::uint8_t* palette, int scale, bool aspect43,
                                        int& width, int& height);
// The PNG file of RGB rows, written by the safe replacement. False with the reason.
bool writePngFile(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height, std::string& error);

// The picture at the window's scale and shape as `path`, said on the terminal
// ("quendrix: screenshot PATH"), or the reason it could not be written; play goes on either way.
void writePngScreenshot(Platform& pf, const std::string& path, const std::uint8_t* pixels, const std::uint8_t* palette);
// The window key's screenshot: what the window shows now, as the next free PNG name of the
// screenshots (Platform::screenshotStem + 0..99 + ".png").
void takeWindowPngScreenshot(Platform& pf);

}  // namespace qx
