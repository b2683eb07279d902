/*
 * Turns PNG and palette files into the master palette, whole-screen pictures and sprite frames.
 * readPng brings a file to 8-bit RGBA in an Image, which the palette, picture and sprite
 * converters then read; paletteFromFile goes straight from a file's bytes. The master palette has
 * to be filled first, because pictures and sprites are stored as entry numbers that ColourMapper
 * finds through nearestEntry. Palette components are kept in 6 bits, so 8-bit input is shifted
 * right by two before it is stored or compared.
 */
#include "build/images.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <png.h>

#include "platform/native_files.h"

#include "lumps/file_io.h"

namespace qx::build {

namespace {

// Closes the stream on every early return. The result of fclose is lost here, which is why
// writePng takes the stream back and closes it itself when the result matters.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// What libpng has to say goes here instead of to the terminal: the reason of an error, to be told with the
// file's name on one line, and warnings (about chunks that do not matter to a picture), which are dropped.
struct PngReport {
    std::string error;
};

// Keeps the first message only, then jumps to the setjmp point of readPng or writePng. libpng
// requires that an error handler does not return.
void pngError(png_structp png, png_const_charp message) {
    if (auto* r = static_cast<PngReport*>(png_get_error_ptr(png)); r != nullptr && r->error.empty())
        r->error = message != nullptr ? message : "";
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

}  // namespace

bool readPng(const std::string& path, Image& img, std::string& error) {
    std::string why;
    bool missing = false;
    // A negative descriptor means failure; missing separates an absent file from one that is there
    // but was refused, so the two get different messages.
    const int fd = authoring::openRegularFile(path, authoring::kMaxPictureBytes, why, &missing);
    if (fd < 0) {
        error = missing ? "missing image " + path : "cannot read image " + path + ": " + why;
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> f(fileOfDescriptor(fd, "rb"));
    if (!f) {
        // No stream took over the descriptor, so it still has to be closed by hand.
        closeDescriptor(fd);
        error = "cannot read image " + path;
        return false;
    }
    unsigned char sig[8] = {};
    // The signature is checked before any libpng structure exists, so a file of another kind gets
    // its own message instead of "damaged". A file shorter than 8 bytes ends here too.
    if (std::fread(sig, 1, 8, f.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
        error = "not a PNG image: " + path;
        return false;
    }
    PngReport report;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &report, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "cannot read " + path;
        return false;
    }
    // Declared ahead of setjmp: a jump out of libpng runs no destructors, so a vector constructed
    // after that point would not be released.
    std::vector<png_bytep> rows;
    // Every libpng error below lands here with a nonzero value. The first pass gives 0 and goes
    // on.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "damaged PNG image: " + path + (report.error.empty() ? "" : ": " + report.error);
        return false;
    }
    png_init_io(png, f.get());
    // The 8 signature bytes are already consumed from the stream; without this call libpng would
    // look for them again and fail.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Checked before the pixel buffer is allocated, so a header alone cannot ask for more than
    // 4096 * 4096 * 4 bytes, which is 64 MiB.
    if (w == 0 || h == 0 || w > 4096 || h > 4096) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "image size out of range (at most 4096 x 4096): " + path;
        return false;
    }
    int colourType = png_get_color_type(png, info);
    // From here to png_read_update_info the conversions are only registered. Together they bring
    // palette, grey, low-depth and 16-bit images to 8-bit red, green, blue and alpha.
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_set_expand(png);
    // Images without alpha get 255 in the fourth byte, so spriteFromImage sees their pixels as
    // opaque.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Has to follow all the conversions: only after it does png_get_rowbytes tell the size of a
    // converted row.
    png_read_update_info(png, info);
    // The row pointers below lie w * 4 bytes apart, 1280 for a width of 320. A longer row would
    // run into the next one, and the last past the end of the buffer.
    if (png_get_rowbytes(png, info) != w * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "unsupported PNG pixel format: " + path;
        return false;
    }
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    rows.resize(h);
    // libpng writes straight into img.rgba through these pointers, so the buffer must not be
    // resized until the image is read.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = &img.rgba[static_cast<std::size_t>(y) * w * 4];
    png_read_image(png, rows.data());
    // An error in the chunks after the pixels still jumps back and gives false, so img can already
    // be changed when the read fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Expects img.rgba to hold width * height * 4 bytes. There is no error text, only false.
bool writePng(const std::string& path, const Image& img) {
    std::unique_ptr<std::FILE, FileCloser> f(openFile(path, "wb"));
    if (!f) return false;
    PngReport report;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &report, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // The stream is closed before the removal, since some systems refuse to delete an open
        // file.
        f.reset();
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&img.rgba[static_cast<std::size_t>(y) * img.width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A write that failed (a full disk) is seen only by the stream: the picture cut short goes.
    const bool written = std::fflush(f.get()) == 0 && !std::ferror(f.get());
    // Closing can be the first place where a write error shows. release() gives up ownership so
    // that the deleter does not close the stream a second time.
    const bool closed = std::fclose(f.release()) == 0;
    if (written && closed) return true;
    std::remove(path.c_str());
    return false;
}

bool paletteFromImage(const Image& img, MasterPalette& pal, std::string& error) {
    if (img.width < 16 || img.height < 16 || img.width % 16 != 0 || img.height % 16 != 0) {
        error = "a palette image must be 16 x 16 equal cells (width and height multiples of 16), not " +
                std::to_string(img.width) + " x " + std::to_string(img.height);
        return false;
    }
    int cw = img.width / 16, ch = img.height / 16;
    for (int e = 0; e < 256; ++e) {
        // With a 160 x 160 image the cells are 10 x 10, and entry 35 (row 2, column 3) is read at
        // x = 35, y = 25. Taking the centre keeps clear of blurred cell edges.
        const std::uint8_t* p = img.at((e % 16) * cw + cw / 2, (e / 16) * ch + ch / 2);
        for (int c = 0; c < 3; ++c) pal.colours[static_cast<std::size_t>(e)][static_cast<std::size_t>(c)] = p[c] >> 2;
    }
    return true;
}

bool paletteFromFile(const std::string& path, MasterPalette& pal, std::string& error) {
    std::string data, why;
    bool missing = false;
    if (!authoring::readRegularFile(path, authoring::kMaxPictureBytes, data, why, &missing)) {
        error = missing ? "missing palette file " + path : "cannot read palette file " + path + ": " + why;
        return false;
    }
    // The content decides the format, not the extension: rfind from position 0 matches only at the
    // start of the data.
    if (data.rfind("JASC-PAL", 0) == 0) {
        std::istringstream text(data);
        std::string magic, version;
        int count = 0;
        text >> magic >> version >> count;
        // count stays or becomes 0 when the header cannot be read, so a broken header is refused
        // here as well.
        if (count < 1 || count > 256) {
            error = "palette file " + path + ": the colour count must be 1..256";
            return false;
        }
        // Starts from a fresh palette, so that a file with fewer than 256 colours leaves no
        // entries of an earlier palette behind.
        pal = MasterPalette{};
        for (int e = 0; e < count; ++e) {
            int rgb[3];
            for (int& v : rgb) {
                if (!(text >> v) || v < 0 || v > 255) {
                    error = "palette file " + path + ": colour " + std::to_string(e) + " is not three numbers 0..255";
                    return false;
                }
            }
            for (int c = 0; c < 3; ++c) pal.colours[static_cast<std::size_t>(e)][static_cast<std::size_t>(c)] = rgb[c] >> 2;
        }
        return true;
    }
    if (data.size() != 768) {
        error = "palette file " + path + " must be a JASC palette or exactly 768 bytes, not " +
                std::to_string(data.size()) + " bytes";
        return false;
    }
    // Byte 100 is component 1 (green) of entry 33. The cast keeps bytes of 128 and more from
    // turning negative where char is signed.
    for (std::size_t i = 0; i < 768; ++i) pal.colours[i / 3][i % 3] = static_cast<unsigned char>(data[i]) >> 2;
    return true;
}

int nearestEntry(const MasterPalette& pal, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Compared at palette precision: 200, 100, 50 becomes 50, 25, 12, so 8-bit colours that differ
    // only in their low two bits find the same entry.
    const int want[3] = {r >> 2, g >> 2, b >> 2};
    int best = 0;
    long bestDist = -1;
    for (int e = 0; e < 256; ++e) {
        long d = 0;
        for (int c = 0; c < 3; ++c) {
            long diff = pal.colours[static_cast<std::size_t>(e)][static_cast<std::size_t>(c)] - want[c];
            d += diff * diff;
        }
        // The strict comparison leaves a tie with the lower entry; -1 marks that nothing has been
        // compared yet.
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = e;
            if (d == 0) break;
        }
    }
    return best;
}

namespace {

// Maps pixels to master entries, remembering the entries already found for each colour.
struct ColourMapper {
    const MasterPalette& pal;
    // Searched from the front for every pixel, so it suits images with few distinct colours; each
    // new colour costs one full nearestEntry search.
    std::vector<std::pair<std::uint32_t, int>> cache;
    int map(const std::uint8_t* p) {
        // The key is 0xRRGGBB. Alpha is left out, so callers must sort out transparent pixels
        // themselves.
        std::uint32_t key = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        for (const auto& [k, e] : cache)
            if (k == key) return e;
        int e = nearestEntry(pal, p[0], p[1], p[2]);
        cache.emplace_back(key, e);
        return e;
    }
};

}  // namespace

// Alpha is ignored: a transparent pixel is mapped by the colour stored under it.
bool pictureFromImage(const Image& img, const MasterPalette& pal, Picture& picture, std::string& error) {
    if (img.width != Picture::kWidth || img.height != Picture::kHeight) {
        error = "wrong image size " + std::to_string(img.width) + " x " + std::to_string(img.height) +
                " (a tileset or backdrop is 320 x 200)";
        return false;
    }
    ColourMapper mapper{pal, {}};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) picture.at(x, y) = static_cast<std::uint8_t>(mapper.map(img.at(x, y)));
    return true;
}

bool spriteFromImage(const Image& img, int kind, const MasterPalette& pal, SpriteRecord& sprite, SpritePalette& spritePal,
                     std::string& error) {
    // kind indexes the table unchecked, so the caller must pass a valid set number.
    const authoring::SpriteKind& k = authoring::kSpriteKinds[static_cast<std::size_t>(kind)];
    const int fw = k.width, fh = k.height, frames = k.frames;
    int cols = img.width / fw, rows = img.height / fh;
    if (img.width % fw != 0 || img.height % fh != 0 || cols * rows != frames) {
        error = "wrong image size " + std::to_string(img.width) + " x " + std::to_string(img.height) + " (wanted " +
                std::to_string(frames) + " frame" + (frames > 1 ? "s" : "") + " of " + std::to_string(fw) + " x " +
                std::to_string(fh) + " in a strip or grid)";
        return false;
    }
    ColourMapper mapper{pal, {}};
    // -1 marks a transparent pixel; 0 would not do, as it is a real master entry.
    std::vector<int> entries(static_cast<std::size_t>(img.width) * img.height, -1);
    std::vector<int> used;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = img.at(x, y);
            if (p[3] < 128) continue;
            int e = mapper.map(p);
            entries[static_cast<std::size_t>(y) * img.width + x] = e;
            // Counts master entries, not image colours: two shades that map to the same entry take
            // one of the 15 places.
            if (std::find(used.begin(), used.end(), e) == used.end()) used.push_back(e);
        }
    if (used.size() > 15) {
        error = "too many colours: " + std::to_string(used.size()) + " (a sprite picture has at most 15 plus transparency)";
        return false;
    }
    // The order fixes the pixel values: entries 200, 7 and 31 become 7, 31, 200 with values 1, 2,
    // 3. The result does not depend on which colour appears first.
    std::sort(used.begin(), used.end());
    spritePal.fill(0);
    for (std::size_t i = 0; i < used.size(); ++i) spritePal[i + 1] = used[i];
    sprite.frames.assign(static_cast<std::size_t>(frames), std::vector<std::uint8_t>(static_cast<std::size_t>(fw * fh), 0));
    for (int f = 0; f < frames; ++f) {
        // In a grid of 4 columns, frame 5 starts one frame width across and one frame height down.
        int ox = (f % cols) * fw, oy = (f / cols) * fh;
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) {
                int e = entries[static_cast<std::size_t>(oy + y) * img.width + ox + x];
                int v = e < 0 ? 0 : static_cast<int>(std::find(used.begin(), used.end(), e) - used.begin()) + 1;
                sprite.frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(y * fw + x)] = static_cast<std::uint8_t>(v);
            }
    }
    return true;
}

}  // namespace qx::build
