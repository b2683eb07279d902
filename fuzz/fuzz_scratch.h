// Shared pieces of the fuzz targets: a private scratch directory (mkdtemp under TMPDIR or /tmp),
// removed with everything in it when the target ends, and a reader of the fuzzer's bytes.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

}  // namespace qxfuzz
