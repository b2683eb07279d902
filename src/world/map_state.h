// The current map and the party on it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "words.h"
#include "world/npc_crowd.h"
#include "world/walkabout_cache.h"

namespace qx {

struct MapInfo {
    static constexpr int tileset = 0, music = 1, mapMenuAllowed = 2, saveAllowed = 3, nameFrames = 4, edgeMode = 5,
                         edgeTile = 6, autorunScript = 7, autorunArg = 8, harmDamage = 9, harmFlash = 10,
                         footOffset = 11, afterBattleScript = 12, battleScript = 13, stepScript = 14, keyScript = 15;
    std::array<Word, 21> w{};
    Word& operator[](int i) { return w[static_cast<std::size_t>(i)]; }
    Word operator[](int i) const { return w[static_cast<std::size_t>(i)]; }
};

constexpr int kMapLayerWords = 16003;  // width, height, then width * height bytes

// NPC instance fields: seven blocks of 300 words.
namespace npc {
constexpr int kInstances = 300;
constexpr int x = 0, y = 1, def = 2, dir = 3, frame = 4, xStep = 5, yStep = 6;
constexpr int at(int field, int i) { return field * kInstances + i; }
}  // namespace npc
// NPC definition words (definition d at d * 15).
namespace npcdef {
constexpr int kWords = 15;
constexpr int picture = 0, palette = 1, moveType = 2, speed = 3, textBox = 4, facing = 5, itemGiven = 6, pushType = 7,
              activation = 8, appearTag1 = 9, appearTag2 = 10, oneTimeId = 11, script = 12, scriptArg = 13, vehicle = 14;
}

// VehicleState words.
namespace veh {
constexpr int riding = 0, npc = 5, transition = 6, walkSpeed = 7, speed = 8, flags = 9, battleSet = 11, useAction = 12,
              cancelAction = 13, ridingTag = 14, boardAction = 15, leaveAction = 16, wallsIgnored = 17, blockedBy = 18,
              boardFrom = 19, dismountTo = 20, height = 21;
constexpr int kWords = 22;
// Bits of the transition word.
constexpr int boarding = 0, rising = 1, landing = 2, dismountCheck = 3, leaving = 4, walkToDismount = 5;
// Bits of the flag word.
constexpr int ignoresWalls = 0, stepOnNpcs = 2, usesDoors = 3, drawLeader = 4, drawParty = 5, dismountAhead = 6,
              checkAhead = 7;
}

// Tile animation: pattern k (0 for tiles 160..207, 1 for 208..255) is words k * 20 .. k * 20 + 19.
namespace tileanim {
constexpr int kPatternWords = 20;
constexpr int base = 0, condition = 1, ops = 2, args = 11, kSteps = 9;
}

struct TileAnimation {
    std::array<Word, 41> program{};  // the tileset's ".tap" record (40 words used)
    std::array<Word, 2> offset{}, step{}, delay{};
};

struct TrailEntry {
    Word x = 0, y = 0, z = 0, dir = 0;
};
struct HeroMotion {
    Word xStep = 0, yStep = 0, speed = 0, frame = 0;
};

// Per-frame walking state of the party (not saved).
struct PartyWalk {
    std::array<bool, 4> moved{};  // set during the frame in which walking hero k moved
    int flashColour = 0;          // a harm tile's flash, drawn over the next map view frame, map or backdrop (0 none)
};

// Doors and encounters.
struct EncounterState {
    int forcedDoor = 0;     // 0 none, d + 1: take door d at the next door check
    int formationSlot = 0;  // the last formation slot picked (0..19), kept for the whole run
};

// Riding, beyond the saved VehicleState words.
struct VehicleRide {
    int dismountX = 0, dismountY = 0;  // the point walked to before leaving (transition bit 5)
};

struct MapState {
    MapInfo info;
    std::vector<Word> tiles, pass;  // kMapLayerWords each while allocated, empty while freed
    std::vector<std::uint8_t> foeMap;  // the whole ".e" lump of the current map (empty: none readable)
    std::array<Word, 2101> npcs{};     // NpcInstances
    std::array<Word, 1501> npcDefs{};  // NpcDefs
    std::array<Word, 301> doors{};     // Doors
    std::array<Word, 1001> doorLinks{};  // DoorLinks
    TileAnimation anim;
    std::array<TrailEntry, 16> trail{};  // HeroTrail: entry 0 is the leader, walking hero k on entry 5k
    std::array<HeroMotion, 4> motion{};
    std::array<Word, 22> vehicle{};      // VehicleState, all 0 on foot
    PartyWalk walk;
    EncounterState encounter;
    VehicleRide ride;
    WalkaboutFrameCache frameCache;      // decoded walkabout frames (not game state)
    NpcDestinations npcDestinations;     // where the NPCs are heading, during their movement (not game state)
};

}  // namespace qx
