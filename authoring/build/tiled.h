// Maps saved by the Tiled editor, in its XML format (.tmx, with .tsx tilesets and .tx templates) or its JSON
// format (.tmj/.json, .tsj, .tj), read into one plain form: the tilesets, and the layers of the map with the
// group layers around them flattened away. Turning that form into the game's layers is tiled_map.cpp's work.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "build/document.h"
#include "build/images.h"

namespace qx::build {

using TiledProperties = std::map<std::string, Json>;  // name -> value (int, float, bool or text)

// Limits that keep a damaged or hostile file from taking much memory: the cells of one chunk of an
// infinite map, and of all chunks of all its layers.
constexpr std::size_t kMaxTiledChunkCells = std::size_t{1} << 20;
constexpr std::size_t kMaxTiledCells = std::size_t{1} << 22;

struct TiledTileset {
    std::uint32_t firstGid = 1;
    std::string name, className;
    std::string image;       // the picture's full path; empty for a tileset of separate images
    std::string imageShown;  // the picture as the file names it
    int tileWidth = 0, tileHeight = 0, tileCount = 0, columns = 0, margin = 0, spacing = 0;
    std::string file;  // the file that defines it (a .tsx/.tsj, or the map itself)
    FilePos pos;
};

struct TiledObject {
    int id = 0;
    std::string name, className;
    double x = 0, y = 0;
    bool tileObject = false;  // drawn as a tile: its position is its bottom left corner
    TiledProperties properties;
    std::string file;  // where it is written: the map, or the template it comes from
    FilePos pos;
};

// A rectangle of cells: the whole layer of a finite map, one chunk of an infinite one.
struct TiledChunk {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint32_t> gids;  // row by row, flip bits included
};

struct TiledLayer {
    enum class Kind { tiles, objects, image } kind = Kind::tiles;
    std::string name, className;
    std::string path;     // the names of its groups and its own, "Town/Ground"
    bool visible = true;  // false when it or a group around it is hidden
    bool broken = false;  // its data could not be read (reported)
    FilePos pos;
    std::vector<TiledChunk> chunks;
    std::vector<TiledObject> objects;
};

struct TiledMap {
    std::string file;  // as shown in messages
    std::string orientation = "orthogonal";
    bool infinite = false;
    int width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    FilePos pos;
    std::vector<TiledTileset> tilesets;
    std::vector<TiledLayer> layers;
};

// Reads a Tiled map file; what cannot be read is reported, and false means the map is not usable.
bool readTmx(const std::string& fullPath, const std::string& shownName, TiledMap& map, Diagnostics& diag);
bool readTmj(const std::string& fullPath, const std::string& shownName, TiledMap& map, Diagnostics& diag);

// Files that maps name: a tileset of its own (.tsx, or .tsj/.json) and an object template (.tx, or .tj/.json),
// either format from either kind of map. The tileset's firstgid is the map's and is left as it is.
bool readTilesetFile(const std::string& fullPath, const std::string& shownName, TiledTileset& tileset, Diagnostics& diag);
bool readTemplateFile(const std::string& fullPath, const std::string& shownName, TiledObject& object, Diagnostics& diag);
bool readTsx(const std::string& fullPath, const std::string& shownName, TiledTileset& tileset, Diagnostics& diag);
bool readTsj(const std::string& fullPath, const std::string& shownName, TiledTileset& tileset, Diagnostics& diag);
bool readTx(const std::string& fullPath, const std::string& shownName, TiledObject& object, Diagnostics& diag);
bool readTj(const std::string& fullPath, const std::string& shownName, TiledObject& object, Diagnostics& diag);

// The templates of one map, each file read once; nullptr for one that could not be read (reported once).
struct TiledTemplates {
    std::map<std::string, TiledObject> read;
    std::map<std::string, bool> failed;
    const TiledObject* get(const std::string& fullPath, const std::string& shownName, Diagnostics& diag);
};

// Cell data as the layer's <data> or "data" gives it: "csv" (numbers with commas) or "base64" with no
// compression, "zlib", "gzip" or "zstd"; exactly `cells` numbers are wanted. False with a reason.
bool decodeTiledData(const std::string& encoding, const std::string& compression, const std::string& text, std::size_t cells,
                     std::vector<std::uint32_t>& out, std::string& error);

// The picture of a Tiled tileset of 256 tiles of 20 x 20 to paint a walls layer with (tile b shows the
// wall bits b: red edges the walls, blue and green squares vehicle bits A and B, purple dots harm, a
// cyan line overhead) or a foe layer (tile k, formation set k + 1, in a colour of its own).
Image tiledMarkerTiles(bool walls);

// A file named by another one, relative to that one's directory ("../pictures/tiles.png").
std::string pathBeside(const std::string& file, const std::string& relative);
// The same name in lower case, for names that are matched without regard to case.
std::string lowerCase(std::string s);

}  // namespace qx::build
