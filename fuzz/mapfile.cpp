// The builder's map readers on a fuzzed map file: the first byte chooses the kind (a text map in
// TOML, a Tiled map in JSON under either of its extensions, or in XML), the rest is the file. A map is
// read or refused with messages; what is read has layers of its size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "build/maps.h"
#include "fuzz_files.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qxfuzz::ScratchDir dir("mapfile");
    if (size == 0) return 0;
    static const char* const kinds[] = {".toml", ".json", ".tmj", ".tmx"};
    const std::string name = std::string("map") + kinds[data[0] % 4];
    const std::string path = dir.root + "/" + name;
    qxfuzz::writeBytes(path, data + 1, size - 1);
    qx::build::MapLayers map;
    qx::build::Diagnostics diag;
    // Any tileset a Tiled map names is taken as the game's: the map's own reading is what is fuzzed.
    const qx::build::GameTilesetTest anyTileset = [](const qx::build::TiledTileset&, std::string&) { return true; };
    if (qx::build::loadMapFile(path, name, anyTileset, map, diag)) {
        const std::size_t cells = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
        if (map.width < 0 || map.height < 0 || map.tiles.size() != cells) std::abort();
    }
    return 0;
}
