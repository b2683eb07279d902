// PNG screenshots through libpng, encoded in memory and written whole.
#include "platform/png_shot.h"

#if __has_include(<png.h>)
#include <png.h>
// Set only where libpng's header is found. Elsewhere `writePngFile` still compiles, but returns
// false with a reason.
#define QX_HAVE_PNG 1
#endif

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/safe_files.h"
#include "platform/verbose.h"

namespace qx {

// Every output pixel is looked up from the source, never blended. Scale 3 with `aspect43` gives
// 960 x 720, without it 960 x 600.
std::vector<std::uint8_t> scaledPicture(const std::uint8_t* pixels, const std::uint8_t* palette, int scale, bool aspect43,
                                        int& width, int& height) {
    // Also keeps `x / scale` below from dividing by zero.
    if (scale < 1) scale = 1;
    width = 320 * scale;
    height = (aspect43 ? 240 : 200) * scale;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // Repeats the top two of the six bits at the bottom, so that 63 becomes 255 and 0 stays 0; a
    // plain shift would stop at 252.
    auto widen = [](std::uint8_t v) { return static_cast<std::uint8_t>(((v & 63) << 2) | ((v & 63) >> 4)); };
    for (int y = 0; y < height; ++y) {
        // Takes the row under the output row's middle, in whole numbers. At height 240, rows 2 and
        // 3 give 1000 / 480 and 1400 / 480, both source row 2, and the last row, 239, gives 199.
        const int source = static_cast<int>((2LL * y + 1) * 200 / (2LL * height));
        std::uint8_t* out = &rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3];
        for (int x = 0; x < width; ++x) {
            const std::size_t c = pixels[static_cast<std::size_t>(source * 320 + x / scale)];
            out[3 * x] = widen(palette[3 * c]);
            out[3 * x + 1] = widen(palette[3 * c + 1]);
            out[3 * x + 2] = widen(palette[3 * c + 2]);
        }
    }
    return rgb;
}

// Expects `rgb` to hold width * height * 3 bytes. Encoding goes to memory first, so a failure
// there leaves the file at `path` untouched.
bool writePngFile(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height, std::string& error) {
#if defined(QX_HAVE_PNG)
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // One test covers both allocations, as `info` is also null when `png` is.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // libpng reports an error by jumping back here, so this must be set before the calls below
    // that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "the picture cannot be encoded";
        return false;
    }
    // The encoder's output is appended to `bytes`; the flush callback has nothing to do in memory.
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3]));
    // Writes the closing chunk; `bytes` is a complete PNG only after this.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return replaceFileSafely(path, bytes, error);
#else
    (void)path, (void)rgb, (void)width, (void)height;
    error = "PNG pictures cannot be written here";
    return false;
#endif
}

void writePngScreenshot(Platform& pf, const std::string& path, const std::uint8_t* pixels, const std::uint8_t* palette) {
    // Scale and shape come from the options screen's current display choices.
    const DisplayOptions& d = pf.optionsScreen.display;
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = scaledPicture(pixels, palette, d.scale, d.aspect43, width, height);
    std::string error;
    if (!writePngFile(path, rgb, width, height, error)) {
        sayOnTerminal("cannot write the screenshot " + path + ": " + error);
        return;
    }
    sayOnTerminal("screenshot " + path);
}

void takeWindowPngScreenshot(Platform& pf) {
    std::string shot;
    // Takes the lowest free number, so a gap is filled: with 0 and 2 present, 1 is used.
    for (int n = 0; n < 100; ++n) {
        shot = pf.screenshotStem + std::to_string(n) + ".png";
        if (!fileExists(shot)) break;
    }
    // The displayed page is saved with the hardware palette, not a page still being drawn.
    writePngScreenshot(pf, shot, pf.video.pages[static_cast<std::size_t>(pf.video.displayed)].data(), pf.video.hwPalette.data());
}

}  // namespace qx
