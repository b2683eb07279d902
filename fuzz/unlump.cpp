// Fuzzes the unpacking loop: the input is the game file. Every input is unpacked into a private
// directory, which must then hold nothing but regular files of valid names, and nothing may
// appear beside it; the archinym read from what was unpacked must stay inside it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/unlump.h"

#include "fuzz_scratch.h"

namespace {

namespace fs = std::filesystem;

struct Scratch : qxfuzz::ScratchDir {
    Scratch() : ScratchDir("unlump") {}
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string root = scratch().root;
    const std::string game = root + "/GAME.RPG";
    const std::string work = root + "/work";
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directory(work);

    // The first byte chooses the operation; for the matching one a pattern follows up to a NUL.
    std::string pattern;
    bool matching = size > 0 && (data[0] & 1) != 0;
    std::size_t start = size > 0 ? 1 : 0;
    if (matching) {
        while (start < size && data[start] != 0 && pattern.size() < 16) pattern.push_back(static_cast<char>(data[start++]));
        if (start < size) ++start;
    }
    if (std::FILE* f = std::fopen(game.c_str(), "wb")) {
        if (size > start) std::fwrite(data + start, 1, size - start, f);
        std::fclose(f);
    }

    std::vector<std::uint8_t> buffer(size % 3 == 0 ? 0 : 65536);
    if (matching)
        qx::extractMatchingLumps(game, pattern, work + "/", buffer);
    else
        qx::extractAllLumps(game, work + "/", buffer);

    for (const auto& e : fs::directory_iterator(root))
        if (e.path().filename() != "GAME.RPG" && e.path().filename() != "work") std::abort();
    for (const auto& e : fs::directory_iterator(work)) {
        std::string name = e.path().filename().string();
        if (!e.is_regular_file() || qx::lumpNameEndsUnpacking(name)) std::abort();
        if (matching && !qx::lumpNameMatches(pattern, name)) std::abort();
    }
    std::string lumpBase = qx::resolveArchinym(game, work);
    if (lumpBase.compare(0, work.size() + 1, work + "/") != 0) std::abort();
    if (lumpBase.find('/', work.size() + 1) != std::string::npos) std::abort();
    return 0;
}
