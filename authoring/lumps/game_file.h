// One whole game: every lump under one archinym, written as a .RPG game file.
// Lumps the player needs and the caller left empty are filled with small defaults at build time,
// so `GameFile g("TEST"); g.write(path, errors);` already makes a playable game.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumps/archive.h"
#include "lumps/battle_records.h"
#include "lumps/graphics.h"
#include "lumps/map_lumps.h"
#include "lumps/records.h"

namespace qx::authoring {

struct GameFile {
    explicit GameFile(std::string archinym = "GAME") : archinym(std::move(archinym)) {}

    std::string archinym;  // 1..8 characters; lumps are named archinym + "." + extension
    GeneralSettings general;
    bool autoCounts = true;  // at build: maxMap, maxHero, maxBackdrop raised to cover what is given

    MasterPalette masterPalette = defaultMasterPalette();
    Font font = defaultFont();
    SpritePalettes spritePalettes;        // default: defaultSpritePalettes()
    std::vector<Picture> tilesets;        // default: one defaultTileset()
    std::vector<Picture> backdrops;       // default: one black picture
    std::array<std::vector<SpriteRecord>, 7> sprites;  // default: one defaultSprite per set
    std::vector<TileAnimation> tileAnimations;  // default: one still animation per tileset
    std::vector<GameMap> maps;            // default: one defaultMap()
    std::vector<HeroDef> heroes;          // default: defaultHero()
    std::vector<ItemDef> items;           // default: defaultItem()
    std::vector<AttackDef> attacks;       // default: defaultAttack()
    std::vector<EnemyDef> enemies;        // default: defaultEnemy()
    std::vector<Formation> formations;    // default: one with enemy 0
    std::vector<FormationSet> formationSets;  // default: one empty set of weight 0
    std::vector<TextBox> textBoxes;       // default: one empty box
    std::vector<VehicleDef> vehicles;     // written only when given
    std::vector<ShopDef> shops;           // written only when given
    std::optional<StatNames> statNames;   // default: defaultStatNames()
    std::optional<TagNames> tagNames;     // written only when given
    std::optional<BrowseInfo> browse;     // written only when given
    std::map<int, Bytes> songs;           // song n -> archinym + "." + n, bytes as compiled
    std::map<int, Bytes> scripts;         // script n -> "n.VKX" inside archinym + ".vkp"
    // Further lumps as (name, bytes); a name starting with "." gets the archinym in front.
    // They are added last and replace a generated lump of the same name.
    std::vector<std::pair<std::string, Bytes>> extraLumps;
    // Lumps left out of the built game (a name starting with "." gets the archinym in front).
    std::vector<std::string> omittedLumps;

    // Appends a map and returns its number.
    int addMap(GameMap m);
    // All lumps, ARCHINYM.LMP first; problems go to errors (the archive still holds what was fine).
    Archive build(Errors& errors) const;
    // Builds and writes the game file; false (with errors) when anything was wrong.
    bool write(const std::string& path, Errors& errors) const;
};

// The script lump: an archive of "n.VKX" entries.
Bytes encodeScriptLump(const std::map<int, Bytes>& scripts, Errors& errors);
// Its reader: false with why when an entry is damaged or not named "n.VKX" (the scripts before it are kept).
bool decodeScriptLump(const Bytes& lump, std::map<int, Bytes>& scripts, std::string& why);

}  // namespace qx::authoring
