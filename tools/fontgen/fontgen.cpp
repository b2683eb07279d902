// Build-time generator of the player's built-in 8 x 8 character set.
//
//   qx-fontgen FONT.psf[.gz] OUTPUT.cpp
//
// Reads an 8 x 8 console font (PSF version 1 or 2, gzip-compressed or not) with a unicode table and
// writes a source file defining qx::romCharacterSet(): 256 glyphs in the PC code page 437 layout,
// 8 row bytes each, bit 7 the leftmost column. Codes the font has no glyph for are drawn from a small
// table of our own, or left empty.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Code page 437 as shown on screen: 0..31 and 127 are the graphic symbols, not control codes.
constexpr std::array<std::uint32_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Second choices for a few symbols that fonts often carry under a neighbouring code point.
const std::map<int, std::uint32_t> kAlternates = {{16, 0x25B6}, {17, 0x25C0}};

// Our own drawings, used when the font has no glyph for the code.
const std::map<int, std::array<std::uint8_t, 8>> kFallbacks = {
    {1, {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},    // smiling face (the count mark)
    {24, {0x18, 0x3C, 0x7E, 0x18, 0x18, 0x18, 0x18, 0x00}},   // up arrow
    {25, {0x18, 0x18, 0x18, 0x18, 0x7E, 0x3C, 0x18, 0x00}},   // down arrow
    {158, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta sign
    {169, {0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not sign
    {236, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},  // infinity
    {239, {0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},  // intersection
    {240, {0x00, 0xFC, 0x00, 0xFC, 0x00, 0xFC, 0x00, 0x00}},  // identical to
};

struct Font {
    std::vector<std::array<std::uint8_t, 8>> glyphs;
    std::map<std::uint32_t, int> glyphOf;  // code point -> first glyph that shows it
};

bool readAll(const char* path, std::vector<std::uint8_t>& out) {
    gzFile f = gzopen(path, "rb");  // also reads files that are not compressed
    if (f == nullptr) return false;
    std::array<std::uint8_t, 65536> chunk{};
    int got;
    while ((got = gzread(f, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
    gzclose(f);
    return got == 0;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

void readGlyphs(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t count, std::size_t bytesPerGlyph,
                Font& font) {
    for (std::size_t g = 0; g < count; ++g) {
        std::array<std::uint8_t, 8> rows{};
        for (std::size_t r = 0; r < 8; ++r) rows[r] = d[at + g * bytesPerGlyph + r];
        font.glyphs.push_back(rows);
    }
}

// PSF version 1: 16-bit entries per glyph, 0xFFFE starts multi-character sequences, 0xFFFF ends the glyph.
bool parsePsf1(const std::vector<std::uint8_t>& d, Font& font, std::string& error) {
    std::size_t count = (d[2] & 1) != 0 ? 512 : 256;
    std::size_t height = d[3];
    bool hasTable = (d[2] & 6) != 0;
    if (height != 8) return error = "the font is not 8 pixels high", false;
    if (d.size() < 4 + count * height) return error = "the font file is cut short", false;
    readGlyphs(d, 4, count, height, font);
    if (!hasTable) return error = "the font has no unicode table", false;
    std::size_t p = 4 + count * height;
    for (std::size_t g = 0; g < count && p + 1 < d.size(); ++g) {
        bool inSequence = false;
        for (; p + 1 < d.size(); p += 2) {
            std::uint32_t u = d[p] | (d[p + 1] << 8);
            if (u == 0xFFFF) break;
            if (u == 0xFFFE) inSequence = true;
            else if (!inSequence) font.glyphOf.emplace(u, static_cast<int>(g));
        }
        p += 2;
    }
    return true;
}

// PSF version 2: UTF-8 entries, 0xFE starts sequences, 0xFF ends the glyph.
bool parsePsf2(const std::vector<std::uint8_t>& d, Font& font, std::string& error) {
    if (d.size() < 32) return error = "the font file is cut short", false;
    std::uint32_t headerSize = le32(d, 8), flags = le32(d, 12), count = le32(d, 16), charSize = le32(d, 20);
    std::uint32_t height = le32(d, 24), width = le32(d, 28);
    if (height != 8 || width != 8 || charSize != 8) return error = "the font is not 8 x 8", false;
    if (d.size() < headerSize + static_cast<std::size_t>(count) * charSize)
        return error = "the font file is cut short", false;
    readGlyphs(d, headerSize, count, charSize, font);
    if ((flags & 1) == 0) return error = "the font has no unicode table", false;
    std::size_t p = headerSize + static_cast<std::size_t>(count) * charSize;
    for (std::uint32_t g = 0; g < count && p < d.size(); ++g) {
        bool inSequence = false;
        while (p < d.size() && d[p] != 0xFF) {
            std::uint8_t b = d[p];
            if (b == 0xFE) {
                inSequence = true;
                ++p;
                continue;
            }
            int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            std::uint32_t u = length == 1 ? b : b & (0x7F >> length);
            for (int k = 1; k < length && p + k < d.size(); ++k) u = (u << 6) | (d[p + k] & 0x3F);
            if (!inSequence) font.glyphOf.emplace(u, static_cast<int>(g));
            p += static_cast<std::size_t>(length);
        }
        ++p;
    }
    return true;
}

const std::array<std::uint8_t, 8>* glyphFor(const Font& font, std::uint32_t codePoint) {
    auto it = font.glyphOf.find(codePoint);
    return it == font.glyphOf.end() ? nullptr : &font.glyphs[static_cast<std::size_t>(it->second)];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qx-fontgen FONT.psf[.gz] OUTPUT.cpp\n");
        return 2;
    }
    std::vector<std::uint8_t> data;
    if (!readAll(argv[1], data)) {
        std::fprintf(stderr, "qx-fontgen: cannot read %s\n", argv[1]);
        return 1;
    }
    Font font;
    std::string error = "not a PSF font";
    bool ok = false;
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) ok = parsePsf1(data, font, error);
    else if (data.size() >= 32 && le32(data, 0) == 0x864AB572u) ok = parsePsf2(data, font, error);
    if (!ok) {
        std::fprintf(stderr, "qx-fontgen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }

    std::array<std::array<std::uint8_t, 8>, 256> rows{};
    std::string missing;
    for (int code = 1; code < 256; ++code) {
        const std::array<std::uint8_t, 8>* g = glyphFor(font, kCp437[static_cast<std::size_t>(code)]);
        if (g == nullptr && kAlternates.count(code) != 0) g = glyphFor(font, kAlternates.at(code));
        if (g == nullptr && kFallbacks.count(code) != 0) g = &kFallbacks.at(code);
        if (g == nullptr) missing += " " + std::to_string(code);
        else rows[static_cast<std::size_t>(code)] = *g;
    }
    if (!missing.empty()) std::fprintf(stderr, "qx-fontgen: no glyph for codes%s (left empty)\n", missing.c_str());

    std::string out = "// Generated by qx-fontgen from a console font; do not edit.\n"
                      "#include \"platform/text.h\"\n\nnamespace qx {\n\nnamespace {\n"
                      "const std::uint8_t kRomRows[256 * 8] = {\n";
    for (int code = 0; code < 256; ++code) {
        out += "   ";
        for (int r = 0; r < 8; ++r) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X,", rows[static_cast<std::size_t>(code)][static_cast<std::size_t>(r)]);
            out += hex;
        }
        out += "  // " + std::to_string(code) + "\n";
    }
    out += "};\n}  // namespace\n\nconst std::uint8_t* romCharacterSet() { return kRomRows; }\n\n}  // namespace qx\n";
    std::ofstream file(argv[2], std::ios::binary);
    file << out;
    if (!file) {
        std::fprintf(stderr, "qx-fontgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
