// Loading the current map from its lumps.
#pragma once

#include <string>

namespace qx {

struct Game;

// lumpBase + extension + the map number with at least two digits: (".t", 5) -> ".t05", (".t", 123) -> ".t123".
std::string mapLumpName(const Game& g, const std::string& extension, int map);

// Loads every lump of map currentMap and applies its settings (tileset, music, edge mode).
void loadMap(Game& g);

// The walking sprites and palettes of NPC definitions 0..35 into the sprite store.
void loadNpcSprites(Game& g);

// Reads the map's NPC instances again; with keepPositions the x, y, direction and step blocks are
// kept (the definitions and walk frames come from the lump).
void reloadNpcInstances(Game& g, bool keepPositions, int map);

// The map's name from its ".mn" record, at most 39 characters.
std::string loadMapName(Game& g, int map);

// Width and height (tiles) of a bound map layer; 0 x 0 while the layer is freed.
int mapWidth(const Game& g);
int mapHeight(const Game& g);

// Frees the tile and passability layers (before a battle and before unpacking a game file).
void freeMapLayers(Game& g);

}  // namespace qx
