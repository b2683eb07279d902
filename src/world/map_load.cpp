#include "world/map_load.h"
#include "platform/native_files.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "archive/graphics.h"
#include "dialogue/tags.h"
#include "menus/records.h"
#include "core/calls.h"
#include "core/game.h"
#include "platform/verbose.h"
#include "tools/error_screen.h"
#include "world/npcs.h"
#include "world/vehicles.h"
#include "world/walkabouts.h"

namespace qx {

namespace {
constexpr int kMaxLayerCells = 32002;  // the layer array holds width, height and 32002 bytes
constexpr int kNpcRowBase = 20;        // store row of NPC definition 0's walkabout set

std::string mapNumber(int map) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", map);
    return buf;
}

bool layerIsSound(const std::vector<Word>& layer) {
    int w = layer[0], h = layer[1];
    return w >= 1 && h >= 1 && w * h <= kMaxLayerCells;
}

// Loads a tile or passability layer. A missing lump shows `missing` and a lump whose size header
// does not fit the array shows `damaged`; in both cases the layer keeps what it held.
void loadLayer(Game& g, const std::string& path, std::vector<Word>& layer, const std::string& missing,
               const std::string& damaged) {
    std::vector<Word> fresh = layer;
    if (!loadOrError(g, path, fresh.data(), fresh.size(), missing)) return;
    if (layerIsSound(fresh))
        layer = std::move(fresh);
    else
        showError(g, damaged);
}

// The whole ".e" lump; a missing lump leaves no foe map (no battles can be read from it).
void loadFoeMap(Game& g, const std::string& path, const std::string& missing) {
    g.map.foeMap.clear();
    std::string real = resolveName(path);
    std::FILE* f = fileExists(path) ? openFile(real, "rb") : nullptr;
    if (f == nullptr) {
        showError(g, missing);
        return;
    }
    std::array<std::uint8_t, 4096> chunk{};
    std::size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) g.map.foeMap.insert(g.map.foeMap.end(), chunk.data(), chunk.data() + n);
    std::fclose(f);
}

// The file stores NPC positions in tiles, y one larger than the row; the map works in pixels.
void convertNpcPositions(MapState& m) {
    for (int i = 0; i < npc::kInstances; ++i) {
        Word& x = m.npcs[static_cast<std::size_t>(npc::at(npc::x, i))];
        Word& y = m.npcs[static_cast<std::size_t>(npc::at(npc::y, i))];
        x = wrapWord(x * 20);
        y = wrapWord(y * 20 - 20);
        m.npcs[static_cast<std::size_t>(npc::at(npc::xStep, i))] = 0;
        m.npcs[static_cast<std::size_t>(npc::at(npc::yStep, i))] = 0;
    }
}

}  // namespace

void loadNpcSprites(Game& g) {
    bool reported = false;
    for (int d = 0; d < kDrawableNpcDefinitions; ++d) {
        int picture = npcDefWord(g, d, npcdef::picture);
        int row = kNpcRowBase + 5 * d;
        if (picture >= 0)
            loadSpriteRecord(g.pf, g.recordBuffer.data(), g.paths.lumpBase + ".pt4", kWalkaboutRecordBytes, picture,
                             kSpriteStorePage, row);
        else
            fillBox(g.pf, 0, row, 320, 5, 0, kSpriteStorePage);
        loadSpritePaletteOrError(g, g.spritePalettes, d + 4, npcDefWord(g, d, npcdef::palette), reported);
    }
}

std::string mapLumpName(const Game& g, const std::string& extension, int map) {
    return g.paths.lumpBase + extension + mapNumber(map);
}

int mapWidth(const Game& g) { return g.map.tiles.size() >= 2 ? g.map.tiles[0] : 0; }
int mapHeight(const Game& g) { return g.map.tiles.size() >= 2 ? g.map.tiles[1] : 0; }

void freeMapLayers(Game& g) {
    g.map.tiles.clear();
    g.map.tiles.shrink_to_fit();
    g.map.pass.clear();
    g.map.pass.shrink_to_fit();
    bindTileMap(g.pf, nullptr, nullptr, 0, 0);
}

std::string loadMapName(Game& g, int map) {
    std::array<Word, 40> rec{};
    readLumpRecord(g, ".mn", 80, map, rec.data());
    int len = smaller(wordByte(rec.data(), 0), 39);
    std::string name;
    for (int i = 0; i < len; ++i) name += static_cast<char>(wordByte(rec.data(), 1 + i));
    return name;
}

void reloadNpcInstances(Game& g, bool keepPositions, int map) {
    auto& npcs = g.map.npcs;
    // Kept: x, y, direction, and the steps under way, so that an NPC caught mid-step finishes it
    // on the tile grid instead of stopping between two tiles.
    static constexpr int kKept[] = {npc::x, npc::y, npc::dir, npc::xStep, npc::yStep};
    std::array<Word, 5 * npc::kInstances> kept{};
    auto block = [&](int field) { return npcs.begin() + npc::at(field, 0); };
    if (keepPositions)
        for (int k = 0; k < 5; ++k) std::copy_n(block(kKept[k]), npc::kInstances, kept.begin() + k * npc::kInstances);
    loadOrError(g, mapLumpName(g, ".l", map), npcs.data(), npcs.size(),
                "Oh No! Map" + mapNumber(map) + " NPC locations are missing");
    if (keepPositions)
        for (int k = 0; k < 5; ++k) std::copy_n(kept.begin() + k * npc::kInstances, npc::kInstances, block(kKept[k]));
}

void loadMap(Game& g) {
    MapState& m = g.map;
    const int map = g.currentMap;
    const std::string nn = mapNumber(map);
    const std::string oh = "Oh no! Map" + nn;
    sayLoaded(g.pf, "map " + std::to_string(map));

    // 1. The layer arrays.
    if (m.tiles.size() != static_cast<std::size_t>(kMapLayerWords)) m.tiles.assign(kMapLayerWords, 0);
    if (m.pass.size() != static_cast<std::size_t>(kMapLayerWords)) m.pass.assign(kMapLayerWords, 0);

    // 2. Header record and name.
    readLumpRecordInPlace(g, ".map", 40, map, m.info.w.data());
    g.noticeText = loadMapName(g, map);

    // 3. Tile animation of the tileset.
    readLumpRecordInPlace(g, ".tap", 80, m.info[MapInfo::tileset], m.anim.program.data());
    m.anim.offset.fill(0);
    m.anim.step.fill(0);
    m.anim.delay.fill(0);

    // 4. Tile and passability layers.
    loadLayer(g, mapLumpName(g, ".t", map), m.tiles, oh + " tilemap is missing", oh + " tilemap is damaged");
    loadLayer(g, mapLumpName(g, ".p", map), m.pass, oh + " passabilitymap is missing",
              oh + " passabilitymap is damaged");
    bindTileMap(g.pf, m.tiles.data(), m.pass.data(), 0, 0);

    // 5. Foe map.
    loadFoeMap(g, mapLumpName(g, ".e", map), oh + " foemap is missing");

    // 6. Doors.
    loadOrError(g, mapLumpName(g, ".d", map), m.doorLinks.data(), m.doorLinks.size(), oh + " doorlinks are missing");
    if (g.gen[GeneralData::fileVersion] >= 2) readLumpRecordInPlace(g, ".dox", 600, map, m.doors.data());

    // 7. NPCs, unless the map is reloaded after a battle (they stay where they were).
    if (g.afterBattle != 1) {
        g.noticeFrames = m.info[MapInfo::nameFrames];
        bool placed = loadOrError(g, mapLumpName(g, ".l", map), m.npcs.data(), m.npcs.size(),
                                  oh + " NPC locations are missing");
        loadOrError(g, mapLumpName(g, ".n", map), m.npcDefs.data(), m.npcDefs.size(),
                    oh + " NPC definitions are missing");
        if (placed) convertNpcPositions(m);  // a table kept from before is already in pixels
    }

    // 8. Presence.
    applyNpcVisibility(g);

    // 9. A new map (not after a battle, not a loaded game): a ridden vehicle is left at once.
    if (g.afterBattle != 1 && g.loadedGame != 1 && ridingVehicle(g)) forcedDismount(g);

    // 10. The whole trail gathers on the leader.
    if (g.afterBattle != 1) {
        TrailEntry lead = m.trail[0];
        for (TrailEntry& t : m.trail) t = {lead.x, lead.y, 0, lead.dir};
    }

    // 11. Riding on into a loaded game (or through a door onto the same map).
    if (m.vehicle[veh::riding] != 0 && g.loadedGame == 1) {
        for (int k = 0; k < 4; ++k) m.trail[static_cast<std::size_t>(k)].z = m.vehicle[veh::height];
        int speed = m.vehicle[veh::speed];
        m.motion[0].speed = static_cast<Word>(speed == 3 ? 10 : speed);
    }

    // 12. Walking sprites: the party's, then NPC definitions 0..35.
    loadPartyWalkabouts(g);
    loadNpcSprites(g);

    // 13. NPC speed 3 means 10.
    for (int d = 0; d < kDrawableNpcDefinitions; ++d) {
        Word& speed = m.npcDefs[static_cast<std::size_t>(d * npcdef::kWords + npcdef::speed)];
        if (speed == 3) speed = 10;
    }

    // 14. The tileset behind the map, unless a backdrop is up.
    if (!textBoxShowsBackdrop(g.box, g.textBoxShowing) && g.gen[GeneralData::shownBackdrop] <= 0)
        loadPageFromFile(g.pf, g.pageFile, g.paths.lumpBase + ".til", m.info[MapInfo::tileset], 3);

    // 15. What lies outside the map: wrap (modes 0 and 1; mode 0 never shows it) or the edge tile.
    setMapEdgeTile(g.pf, m.info[MapInfo::edgeMode] == 2 ? m.info[MapInfo::edgeTile] : -1);

    // 16. No NPC speaks any more.
    g.box.speaker = -1;

    // 17. Map music.
    if (m.info[MapInfo::music] != g.currentSong) {
        stopMusic(g.pf);
        g.currentSong = m.info[MapInfo::music];
        if (g.currentSong > 0) playSongFile(g.pf, g.paths.lumpBase + "." + std::to_string(g.currentSong - 1));
    }

    // 18. Automatic tags.
    evaluateHeroTags(g);
    evaluateItemTags(g);

    // 19. After a battle the map's after-battle script, if it has one; the autorun script runs only
    // when the map is entered, so that an autorun script that starts a battle does not fight it
    // again after every battle.
    if (g.afterBattle == 1)
        triggerScript(g, m.info[MapInfo::afterBattleScript], "afterbattle", {g.battleResult});
    else
        triggerScript(g, m.info[MapInfo::autorunScript], "map", {m.info[MapInfo::autorunArg]});

    // 20.
    g.afterBattle = 0;
    g.loadedGame = 0;
}

}  // namespace qx
