// The cell data of Tiled layers: comma-separated numbers, or base64 of little-endian 32-bit numbers, plain or
// compressed with zlib, gzip or zstd.
#include <zlib.h>
#include <zstd.h>

#include <cctype>
#include <filesystem>

#include "build/tiled.h"

namespace qx::build {

namespace {

// Turns the text of a Tiled layer into one 32-bit number per cell, and offers two helpers for file
// names. decodeTiledData chooses the way: CSV is parsed straight into the output, while base64 is
// first decoded to bytes, then unpacked if a compression is named, and finally joined four bytes
// at a time. The unpackers work in a buffer one byte larger than the layer needs, so data that is
// too long shows up without being unpacked in full. The exact length is settled by
// decodeTiledData, after unpacking.
bool fromBase64(const std::string& text, std::vector<std::uint8_t>& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::uint32_t bits = 0;
    int count = 0, padding = 0;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = value(c);
        // Once a "=" has been seen, only more of them or white space may follow.
        if (v < 0 || padding > 0) return false;
        // Four characters of 6 bits fill 24 bits, which make three bytes, highest first: "TWFu"
        // gives 77, 97, 110.
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0, count = 0;
        }
    }
    // One character left over holds only 6 bits, too few for a byte. Two or three left over are
    // accepted with or without their "=" signs.
    if (count == 1 || padding > 2) return false;
    // Two characters hold 12 bits, of which the lowest 4 are filler: "TQ" is 1232, and shifted
    // right by 4 that is 77.
    if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return true;
}

// Inflates a zlib or gzip stream into exactly `size` bytes; more or fewer is a mistake, so that no stream can
// make the reader take more memory than the layer needs.
bool inflateExactly(const std::vector<std::uint8_t>& in, bool gzip, std::size_t size, std::vector<std::uint8_t>& out,
                    std::string& error) {
    out.assign(size + 1, 0);
    z_stream z{};
    // Adding 16 to the window bits tells zlib to expect a gzip header instead of its own.
    if (inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) {
        error = "cannot start the decompression";
        return false;
    }
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH asks for the whole stream in one call, so any result but Z_STREAM_END means that it
    // did not fit, was cut short or is damaged.
    int rc = inflate(&z, Z_FINISH);
    std::size_t got = out.size() - z.avail_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        // Z_BUF_ERROR has two causes, told apart by the spare byte: if it was filled the data is
        // too long, otherwise the input ran out.
        error = rc == Z_BUF_ERROR && got > size ? "the decompressed data is longer than the layer"
                : rc == Z_BUF_ERROR             ? "the compressed data ends too soon"
                                                : std::string("the compressed data is damaged (") + (z.msg ? z.msg : "zlib") + ")";
        return false;
    }
    // The length may still differ from `size`, being shorter or one byte longer; decodeTiledData
    // compares it and reports that.
    out.resize(got);
    return true;
}

bool unzstdExactly(const std::vector<std::uint8_t>& in, std::size_t size, std::vector<std::uint8_t>& out, std::string& error) {
    out.assign(size + 1, 0);
    // The result is either the number of bytes written or an error code, so it must be tested
    // before it is used as a length. A stream too big for the buffer also comes back as an error.
    std::size_t got = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
    if (ZSTD_isError(got)) {
        error = std::string("the compressed data is damaged (") + ZSTD_getErrorName(got) + ")";
        return false;
    }
    out.resize(got);
    return true;
}

}  // namespace

bool decodeTiledData(const std::string& encoding, const std::string& compression, const std::string& text, std::size_t cells,
                     std::vector<std::uint32_t>& out, std::string& error) {
    out.clear();
    if (encoding == "csv") {
        if (!compression.empty()) {
            error = "CSV data cannot be compressed (compression " + compression + ")";
            return false;
        }
        std::size_t i = 0;
        while (true) {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            if (i == text.size()) break;
            // 64 bits leave room for the digit that takes the number past 32 bits. 4294967295 is
            // accepted; 4294967296 ends the digit loop and is refused below.
            std::uint64_t v = 0;
            std::size_t start = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v <= 0xFFFFFFFFu) v = v * 10 + static_cast<unsigned>(text[i++] - '0');
            // No digit at this place covers empty cells as in "1,,2", minus signs and letters.
            if (i == start || v > 0xFFFFFFFFu) {
                error = "number " + std::to_string(out.size() + 1) + " of the CSV data is not a tile number";
                return false;
            }
            // Tested before adding, so the output does not grow beyond the layer however long the
            // text is.
            if (out.size() == cells) {
                error = "the CSV data has more than the layer's " + std::to_string(cells) + " cells";
                return false;
            }
            out.push_back(static_cast<std::uint32_t>(v));
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            // The comma is optional: numbers parted only by white space are read too, and one
            // comma after the last number does no harm.
            if (i < text.size() && text[i] == ',') ++i;
        }
        if (out.size() != cells) {
            error = "the CSV data has " + std::to_string(out.size()) + " cells, the layer " + std::to_string(cells);
            return false;
        }
        return true;
    }
    if (encoding != "base64") {
        error = "unknown layer data encoding \"" + encoding + "\" (csv or base64)";
        return false;
    }
    std::vector<std::uint8_t> packed, bytes;
    if (!fromBase64(text, packed)) {
        error = "the base64 data is damaged";
        return false;
    }
    const std::size_t size = cells * 4;
    if (compression.empty()) bytes = std::move(packed);
    else if (compression == "zlib" || compression == "gzip") {
        if (!inflateExactly(packed, compression == "gzip", size, bytes, error)) return false;
    } else if (compression == "zstd") {
        if (!unzstdExactly(packed, size, bytes, error)) return false;
    } else {
        error = "unknown layer data compression \"" + compression + "\" (zlib, gzip or zstd)";
        return false;
    }
    // Plain base64 data has its length checked only here. For 10 cells 40 bytes are needed; 42
    // would be reported as 10 cells and a part.
    if (bytes.size() != size) {
        error = "the data holds " + std::to_string(bytes.size() / 4) + " cells" + (bytes.size() % 4 ? " and a part" : "") +
                ", the layer " + std::to_string(cells);
        return false;
    }
    out.resize(cells);
    // The bytes are joined lowest first, whatever the machine's own byte order: 01 00 00 80 gives
    // 0x80000001. The widening to 32 bits comes before the shift, so the top byte can reach the
    // highest bit.
    for (std::size_t c = 0; c < cells; ++c)
        out[c] = static_cast<std::uint32_t>(bytes[4 * c]) | static_cast<std::uint32_t>(bytes[4 * c + 1]) << 8 |
                 static_cast<std::uint32_t>(bytes[4 * c + 2]) << 16 | static_cast<std::uint32_t>(bytes[4 * c + 3]) << 24;
    return true;
}

std::string pathBeside(const std::string& file, const std::string& relative) {
    namespace fs = std::filesystem;
    fs::path r(relative);
    if (r.is_absolute()) return r.lexically_normal().generic_string();
    // "maps/town.tmx" with "../pictures/tiles.png" gives "pictures/tiles.png". The path is worked
    // out as text only, so the file need not exist and links are not followed; the result has
    // forward slashes.
    return (fs::path(file).parent_path() / r).lexically_normal().generic_string();
}

std::string lowerCase(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 may be. Names are changed byte by byte, not by whole UTF-8 characters.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace qx::build
