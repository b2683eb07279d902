// Map lumps: header (.map), name (.mn), the three tile layers (.t .p .e), doors (.dox), door links (.d),
// NPC definitions (.n), NPC placements (.l), tile animation (.tap) and vehicles (.veh).
// Fields hold the values as the game stores them: references are number + 1 where the game
// stores them so (0 = none); only the y of doors and NPCs is given as the tile row and stored + 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lumps/archive.h"

namespace qx::authoring {

// ".map" record, 40 bytes (words 16..19 are written 0).
struct MapHeader {
    int tileset = 0;
    int music = 0;  // song + 1
    int mapMenuAllowed = 1;
    int saveAllowed = 1;
    int nameFrames = 0;
    int edgeMode = 0;  // 0 crop, 1 wrap, 2 edge tile
    int edgeTile = 0;
    int autorunScript = 0;
    int autorunArg = 0;
    int harmDamage = 0;
    int harmFlash = 0;
    int footOffset = 0;
    int afterBattleScript = 0;
    int battleScript = 0;
    int stepScript = 0;
    int keyScript = 0;
};
Bytes encodeMapHeader(const MapHeader& h, Errors& errors, const std::string& where);

// ".mn" record, 80 bytes: length byte, then up to 79 characters (the player shows at most 39).
Bytes encodeMapName(const std::string& name, Errors& errors, const std::string& where);

// A tile layer (".t" tiles, ".p" passability bits, ".e" formation set + 1): width x height bytes,
// cell (x, y) at cells[y * width + x]; width * height at most 32002.
struct TileLayer {
    int width = 0, height = 0;
    std::vector<std::uint8_t> cells;
    TileLayer() = default;
    TileLayer(int w, int h, std::uint8_t fill = 0)
        : width(w), height(h), cells(static_cast<std::size_t>(w > 0 && h > 0 ? w * h : 0), fill) {}
    std::uint8_t& at(int x, int y) { return cells[static_cast<std::size_t>(y * width + x)]; }
};
constexpr int kMaxLayerCells = 32002;
Bytes encodeTileLayer(const TileLayer& layer, Errors& errors, const std::string& where);  // memory image

// Passability bits.
namespace pass {
constexpr int north = 1, east = 2, south = 4, west = 8, vehicleA = 16, vehicleB = 32, harm = 64, overhead = 128;
}

// ".dox" record, 600 bytes: door d at x = word d, y + 1 = word 100 + d, exists = word 200 + d.
struct Door {
    int x = 0, y = 0;  // tile column and row
    bool exists = true;
};
struct DoorSet {
    std::vector<Door> doors;  // door d = doors[d], at most 100
};
Bytes encodeDoorSet(const DoorSet& d, Errors& errors, const std::string& where);

// ".d" lump, memory image of 1001 words. Links 100..199 share words with the conditions of
// links 0..99; a link whose words clash with another's is reported. Unused links get source -1.
struct DoorLink {
    int sourceDoor = 0;
    int destinationDoor = 0;
    int destinationMap = 0;
    int tagCondition1 = 0;  // 0 = always
    int tagCondition2 = 0;
};
struct DoorLinkSet {
    std::vector<DoorLink> links;  // at most 200
};
Bytes encodeDoorLinks(const DoorLinkSet& d, Errors& errors, const std::string& where);

// ".n" lump, memory image of 1501 words: definition d at words 15d .. 15d + 14.
struct NpcDef {
    int picture = 0;  // .pt4 record
    int palette = 0;
    int moveType = 0;  // 0..7
    int speed = 0;     // pixels per frame
    int textBox = 0;
    int facing = 0;    // 0..2
    int itemGiven = 0;  // item + 1
    int pushType = 0;   // 0..7
    int activation = 0;  // 0 use, 1 touch, 2 step on
    int appearTag1 = 0, appearTag2 = 0;
    int oneTimeId = 0;  // 0..999
    int script = 0, scriptArg = 0;
    int vehicle = 0;  // vehicle + 1
};
struct NpcDefSet {
    std::vector<NpcDef> defs;  // at most 100
};
Bytes encodeNpcDefs(const NpcDefSet& d, Errors& errors, const std::string& where);

// ".l" lump, memory image of 2101 words: seven blocks of 300 (x, y + 1, def, dir, frame, 0, 0).
struct NpcPlacement {
    int x = 0, y = 0;    // tile column and row
    int def = 1;         // definition + 1 (0 = no NPC)
    int direction = 2;   // 0 up, 1 right, 2 down, 3 left
    int frame = 0;       // 0..3
};
struct NpcPlacements {
    std::vector<NpcPlacement> npcs;  // at most 300
};
Bytes encodeNpcPlacements(const NpcPlacements& p, Errors& errors, const std::string& where);

// ".tap" record, 80 bytes: two patterns of 20 words.
struct TileAnimPattern {
    int base = 0;
    int tagCondition = 0;  // while it holds the pattern pauses (0 never holds)
    std::array<int, 9> ops{};       // 0 restart, 1 up, 2 down, 3 right, 4 left, 5 wait, 6 tag check
    std::array<int, 9> operands{};
};
struct TileAnimation {
    std::array<TileAnimPattern, 2> patterns{};
};
Bytes encodeTileAnimation(const TileAnimation& a, Errors& errors, const std::string& where);

// ".veh" record, 80 bytes; the player reads words 8..21 (words 0..7 are written 0).
struct VehicleDef {
    int speed = 2;
    int flags = 0;  // bit set of word 9
    int unused10 = 0;
    int battleSet = 0;
    int useAction = 0, cancelAction = 0;
    int ridingTag = 0;
    int boardAction = 0, leaveAction = 0;
    int wallsIgnoredTerrain = 0, blockedByTerrain = 0, boardFromTerrain = 0, dismountToTerrain = 0;
    int height = 0;
};
Bytes encodeVehicle(const VehicleDef& v, Errors& errors, const std::string& where);

// Everything of one map.
struct GameMap {
    MapHeader header;
    std::string name;
    TileLayer tiles, pass, foes;  // pass and foes are made empty-of-bits of the tiles' size when left empty
    DoorSet doors;
    DoorLinkSet doorLinks;
    NpcDefSet npcDefs;
    NpcPlacements npcs;
};
// A map of width x height tiles, all tile 0, no walls, no battles.
GameMap defaultMap(int width = 16, int height = 10);

// Map number suffix: at least two digits ("05", "123").
std::string mapSuffix(int map);

// Readers: the reverse of the writers above. Lists end after their last entry that holds anything;
// a lump that is not a memory image (or a layer of a bad size) gives false with why.
MapHeader decodeMapHeader(const Bytes& record);
std::string decodeMapName(const Bytes& record);
bool decodeTileLayer(const Bytes& lump, TileLayer& layer, std::string& why);
DoorSet decodeDoorSet(const Bytes& record);
bool decodeDoorLinks(const Bytes& lump, DoorLinkSet& d, std::string& why);
bool decodeNpcDefs(const Bytes& lump, NpcDefSet& d, std::string& why);
bool decodeNpcPlacements(const Bytes& lump, NpcPlacements& p, std::string& why);
TileAnimation decodeTileAnimation(const Bytes& record);
VehicleDef decodeVehicle(const Bytes& record);

}  // namespace qx::authoring
