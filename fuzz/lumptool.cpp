// The lump tool's reader and checks on a fuzzed game file: read as far as the player would
// unpack it, listed, and checked for every kind of problem. Nothing may read outside the file,
// and a listing never holds a raw control character.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lumps/archive.h"
#include "lumps/lump_tool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx::authoring;
    const Bytes bytes(data, data + size);
    const ArchiveContents contents = readArchive(bytes);
    std::size_t total = 0;
    for (const ReadEntry& e : contents.entries) {
        if (e.dataOffset + e.data.size() > size) std::abort();
        total += e.data.size();
        for (char c : escapedLumpName(e.name))
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) std::abort();
    }
    if (total > size) std::abort();
    (void)listArchive(contents);
    (void)checkGame(contents);
    return 0;
}
