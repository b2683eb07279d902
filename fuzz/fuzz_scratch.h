// Shared pieces of the fuzz targets: a private scratch directory (mkdtemp under TMPDIR or /tmp),
// removed with everything in it when the target ends, a reader of the fuzzer's bytes, and lumps
// written from length-prefixed pieces of them.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace qxfuzz {

struct ScratchDir {
    std::string root;
    explicit ScratchDir(const std::string& name) {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qx-fuzz-" + name + "-XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) std::abort();
        root = buf.data();
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// Reads the fuzzer's bytes in order; past the end every byte reads 0.
struct ByteReader {
    const std::uint8_t* data;
    std::size_t size, pos = 0;
    bool more() const { return pos < size; }
    int byte() { return pos < size ? data[pos++] : 0; }
    int word() {  // little-endian, signed
        int lo = byte();
        return static_cast<std::int16_t>(lo | (byte() << 8));
    }
};

// For each extension: a 16-bit length, then that many bytes (as many as there are) into base + ext.
inline void writeLumps(ByteReader& in, const std::string& base, std::initializer_list<const char*> exts) {
    for (const char* ext : exts) {
        std::size_t len = std::min(static_cast<std::size_t>(in.word() & 0xFFFF), in.size - std::min(in.pos, in.size));
        std::ofstream(base + ext, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(in.data + in.pos), static_cast<std::streamsize>(len));
        in.pos += len;
    }
}

// A palette lump of the current layout (magic 4444, last palette 15), so that a target about other
// records never stops at the error screen for a missing one: palette n maps pixel k to 16 n + k.
inline void writePaletteLump(const std::string& base) {
    std::vector<char> pal(17 * 16, 0);
    pal[0] = static_cast<char>(4444 & 0xFF);
    pal[1] = static_cast<char>(4444 >> 8);
    pal[2] = 15;
    for (int i = 16; i < 17 * 16; ++i) pal[static_cast<std::size_t>(i)] = static_cast<char>(i - 16);
    std::ofstream(base + ".pal", std::ios::binary | std::ios::trunc).write(pal.data(), static_cast<std::streamsize>(pal.size()));
}

}  // namespace qxfuzz
