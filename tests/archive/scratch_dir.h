// A private scratch directory for one test, removed with everything in it afterwards, and small
// helpers to write archives byte by byte.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qx::test {

class ScratchDir {
public:
    ScratchDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qx-archive-XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr) path_ = buf.data();
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

using Bytes = std::vector<std::uint8_t>;

// One archive entry: name, NUL, size (high word first, each word little-endian), data.
inline void appendEntry(Bytes& out, const std::string& name, const Bytes& data, std::uint32_t statedSize) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(statedSize >> 16));
    out.push_back(static_cast<std::uint8_t>(statedSize >> 24));
    out.push_back(static_cast<std::uint8_t>(statedSize));
    out.push_back(static_cast<std::uint8_t>(statedSize >> 8));
    out.insert(out.end(), data.begin(), data.end());
}
inline void appendEntry(Bytes& out, const std::string& name, const Bytes& data) {
    appendEntry(out, name, data, static_cast<std::uint32_t>(data.size()));
}

// n bytes of a pattern that differs between neighbouring blocks, so misplaced blocks show.
inline Bytes patterned(std::size_t n, unsigned seed = 1) {
    Bytes b(n);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& v : b) {
        x = x * 1103515245u + 12345u;
        v = static_cast<std::uint8_t>(x >> 16);
    }
    return b;
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline bool readBytes(const std::string& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace qx::test
