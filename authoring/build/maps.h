// Map files: text grids with a legend (a TOML file) and maps saved by the Tiled editor (JSON).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "build/document.h"

namespace qx::build {

constexpr int kMaxMapCells = 32000;

// An NPC placed on the map, a door, a door link, as found in a map file; references stay unresolved here.
struct Placement {
    Json npc;  // definition name or number
    int x = 0, y = 0, direction = 2;
    std::string where;  // for messages
    FilePos pos;
};
struct DoorSpot {
    int id = -1;  // -1: the next free number
    int x = 0, y = 0;
    std::string where;
    FilePos pos;
};
struct LinkSpec {
    Json door, toMap, toDoor, cond1, cond2;
    std::string where;
    FilePos pos;
};

struct MapLayers {
    int width = 0, height = 0;
    std::vector<std::uint8_t> tiles, walls, foes;
    std::vector<Json> foeRefs;  // foe layer of a text map: legend values (formation set names) by position, resolved later
    std::vector<Placement> placements;
    std::vector<DoorSpot> doors;
    std::vector<LinkSpec> links;
};

// What a Tiled map is checked against: whether a tileset of the map is the game's tileset picture for this
// map (false with the reason when not).
struct TiledTileset;
using GameTilesetTest = std::function<bool(const TiledTileset&, std::string& why)>;

// Reads a map file (".toml": text grids; ".tmx", ".tmj", ".json": Tiled). Mistakes go to diag; false when
// unusable.
bool loadMapFile(const std::string& fullPath, const std::string& shownName, const GameTilesetTest& isGameTileset,
                 MapLayers& map, Diagnostics& diag);

// The game's layers, NPCs and doors of a Tiled map that has been read (tiled.h); mistakes go to diag.
struct TiledMap;
bool tiledToLayers(const TiledMap& tm, const GameTilesetTest& isGameTileset, MapLayers& map, Diagnostics& diag);

// Wall bit names, in bit order: north east south west vehicleA vehicleB harm overhead.
int wallBitsFromJson(const Json& v, std::string& error);
// Direction from 0..3 or "up", "right", "down", "left".
int directionFromJson(const Json& v, std::string& error);

}  // namespace qx::build
