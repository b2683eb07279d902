/*
 * Turns the in-memory game model into one archive of named lumps and writes it to disk. Building
 * checks the archinym first, fills gaps with defaults, then encodes the parts in turn: game-wide
 * lumps, maps, record tables, optional lumps, and last the caller's extras and omissions. Problems
 * go into the shared Errors object and mostly do not stop the build, so one run can report many.
 * The writing step compares the error count before and after building and leaves the disk alone if
 * it grew.
 */
#include "lumps/game_file.h"

#include "archive/lump_names.h"

#include <algorithm>

namespace qx::authoring {

// The returned index is also the map number used in lump names, so the order of calls fixes the
// numbering: the first call on an empty list returns 0. The default map is not in this list and
// takes no number here.
int GameFile::addMap(GameMap m) {
    maps.push_back(std::move(m));
    return static_cast<int>(maps.size()) - 1;
}

// The scripts go into an archive of their own, whose serialized bytes become a single lump of the
// game. Script 7 is stored as "7.VKX", and std::map yields the numbers in ascending order. A
// number out of range is reported and skipped, while the rest are still packed.
Bytes encodeScriptLump(const std::map<int, Bytes>& scripts, Errors& errors) {
    Archive inner;
    for (const auto& [n, code] : scripts) {
        if (n < 0 || n > 32767) {
            errors.add("script " + std::to_string(n), "", "script numbers are 0..32767");
            continue;
        }
        inner.add(std::to_string(n) + ".VKX", code, errors);
    }
    return inner.serialize();
}

namespace {

// The lumps of one map, named archinym + extension + map number.
void addMapLumps(Archive& a, const std::string& base, int n, const GameMap& m, Errors& errors) {
    std::string where = "map " + std::to_string(n);
    std::string nn = mapSuffix(n);
    // Working copies, so that a missing layer can be filled in without touching the caller's map.
    TileLayer pass = m.pass, foes = m.foes;
    // An empty layer means "not given" and becomes zeros at the tile layer's size, so it passes
    // the size checks below. A layer with cells but the wrong size is reported and still encoded;
    // the recorded error is what makes write() refuse the result.
    if (pass.cells.empty()) pass = TileLayer(m.tiles.width, m.tiles.height, 0);
    if (foes.cells.empty()) foes = TileLayer(m.tiles.width, m.tiles.height, 0);
    if (pass.width != m.tiles.width || pass.height != m.tiles.height)
        errors.add(where, "pass", "passability layer is not the size of the tile layer");
    if (foes.width != m.tiles.width || foes.height != m.tiles.height)
        errors.add(where, "foes", "foe layer is not the size of the tile layer");
    a.add(base + ".T" + nn, encodeTileLayer(m.tiles, errors, where + " tiles"), errors);
    a.add(base + ".P" + nn, encodeTileLayer(pass, errors, where + " passability"), errors);
    a.add(base + ".E" + nn, encodeTileLayer(foes, errors, where + " foes"), errors);
    a.add(base + ".D" + nn, encodeDoorLinks(m.doorLinks, errors, where + " door links"), errors);
    a.add(base + ".L" + nn, encodeNpcPlacements(m.npcs, errors, where + " NPCs"), errors);
    a.add(base + ".N" + nn, encodeNpcDefs(m.npcDefs, errors, where + " NPC definitions"), errors);
}

// Map lumps are named archinym + "." + one letter + the map number (two digits at least), and a
// lump name has at most 12 characters: a long archinym leaves room for fewer digits. False, with
// one message naming the maps and the limit, when some map's lumps cannot be named.
bool mapLumpNamesFit(const std::string& base, std::size_t mapCount, Errors& errors) {
    const std::size_t extra = 2;  // "." and the letter
    // Here mapCount stands for "no map is too long". With zero maps the function returns before
    // mapCount - 1 could wrap around.
    std::size_t first = mapCount;
    for (std::size_t n = 0; n < mapCount && first == mapCount; ++n)
        if (base.size() + extra + mapSuffix(static_cast<int>(n)).size() > kMaxLumpNameChars) first = n;
    if (first == mapCount) return true;
    // Suffixes don't get shorter as numbers grow, so once one map fails, those after it fail too
    // and the range first to last covers them.
    const std::size_t last = mapCount - 1;
    // Unsigned subtraction: build() has already limited the archinym to 8 characters, which leaves
    // at least 2 digits. With 8 characters and 101 maps, map 100 needs 8 + 2 + 3 = 13 characters;
    // digits is 2, allowed is 100 (maps 0 to 99), and the advice is an archinym of at most 12 - 2
    // - 3 = 7.
    const std::size_t digits = kMaxLumpNameChars - extra - base.size();
    std::size_t allowed = 1;
    for (std::size_t d = 0; d < digits; ++d) allowed *= 10;
    const std::string sample = base + ".T" + mapSuffix(static_cast<int>(first));
    const std::size_t needDigits = mapSuffix(static_cast<int>(last)).size();
    std::string which = first == last ? "map " + std::to_string(first) : "maps " + std::to_string(first) + " to " + std::to_string(last);
    errors.add(which, "",
               "lump names such as \"" + sample + "\" would have " + std::to_string(sample.size()) +
                   " characters, more than the 12 a lump name may have: with the " + std::to_string(base.size()) +
                   "-character archinym \"" + base + "\" a game has at most " + std::to_string(allowed) + " maps (0 to " +
                   std::to_string(allowed - 1) + "); " + std::to_string(mapCount) + " maps need an archinym of at most " +
                   std::to_string(kMaxLumpNameChars - extra - needDigits) + " characters");
    return false;
}

// Gives back a copy of the list, or a list holding just the fallback when it is empty, so callers
// can count on at least one element.
template <typename T>
std::vector<T> orDefault(const std::vector<T>& given, T fallback) {
    return given.empty() ? std::vector<T>{std::move(fallback)} : given;
}

}  // namespace

// Const: defaults and adjusted counts live in locals, and the game file itself keeps what the
// caller set. An unusable archinym or too many maps gives back an empty archive; other errors
// leave an archive that may be incomplete, so check the error count before using it.
Archive GameFile::build(Errors& errors) const {
    Archive a;
    // A dot is refused because it separates the archinym from the extension in the lump names
    // built below.
    if (archinym.empty() || archinym.size() > 8 || !lumpNameProblem(archinym).empty() ||
        archinym.find('.') != std::string::npos) {
        errors.add("game file", "archinym", "\"" + archinym + "\" is not a name of 1..8 characters without a dot");
        return a;
    }
    const std::string base = upperCase(archinym);

    // Fill in what the player needs and the caller left out.
    const std::vector<GameMap> allMaps = orDefault(maps, defaultMap());
    if (!mapLumpNamesFit(base, allMaps.size(), errors)) return a;
    const std::vector<Picture> allTilesets = orDefault(tilesets, defaultTileset());
    const std::vector<Picture> allBackdrops = orDefault(backdrops, Picture{});
    std::vector<TileAnimation> allAnims = tileAnimations;
    // Grows the list to one animation entry per tileset, padding with default entries. Surplus
    // entries are kept.
    if (allAnims.size() < allTilesets.size()) allAnims.resize(allTilesets.size());
    const std::vector<HeroDef> allHeroes = orDefault(heroes, defaultHero());
    const std::vector<ItemDef> allItems = orDefault(items, defaultItem());
    const std::vector<AttackDef> allAttacks = orDefault(attacks, defaultAttack());
    const std::vector<EnemyDef> allEnemies = orDefault(enemies, defaultEnemy());
    Formation oneFormation;
    oneFormation.slots[0] = {1, 120, 60};
    const std::vector<Formation> allFormations = orDefault(formations, oneFormation);
    const std::vector<FormationSet> allSets = orDefault(formationSets, FormationSet{});
    const std::vector<TextBox> allBoxes = orDefault(textBoxes, TextBox{});
    SpritePalettes pals = spritePalettes.palettes.empty() ? defaultSpritePalettes() : spritePalettes;

    // The counts come from the filled-in lists, so defaults are included. They are highest
    // indexes, not sizes, and are only ever raised: with 3 maps a maxMap of 0 becomes 2, while a
    // maxMap of 10 stays 10.
    GeneralSettings gen = general;
    if (autoCounts) {
        gen.maxMap = std::max(gen.maxMap, static_cast<int>(allMaps.size()) - 1);
        gen.maxHero = std::max(gen.maxHero, static_cast<int>(allHeroes.size()) - 1);
        gen.maxBackdrop = std::max(gen.maxBackdrop, static_cast<int>(allBackdrops.size()) - 1);
    }

    // The first line names the lumps; written as they are stored, in upper case.
    Bytes archinymLine(base.begin(), base.end());
    archinymLine.push_back('\r');
    archinymLine.push_back('\n');
    a.add("ARCHINYM.LMP", archinymLine, errors);
    a.add(base + ".GEN", encodeGeneral(gen, errors), errors);
    a.add(base + ".MAS", encodeMasterPalette(masterPalette, errors), errors);
    a.add(base + ".FNT", encodeFont(font), errors);
    a.add(base + ".PAL", encodeSpritePalettes(pals, errors), errors);
    a.add(base + ".TIL", encodePictures(allTilesets, errors, "tileset"), errors);
    a.add(base + ".MXS", encodePictures(allBackdrops, errors, "backdrop"), errors);
    for (int k = 0; k < 7; ++k) {
        const auto& given = sprites[static_cast<std::size_t>(k)];
        // Each of the seven sets has its own fallback, so PT0 to PT6 are all attempted even when
        // the caller gave sprites for just some of them.
        std::vector<SpriteRecord> recs = given.empty() ? std::vector<SpriteRecord>{defaultSprite(k)} : given;
        a.add(base + ".PT" + std::to_string(k), encodeSpriteSet(k, recs, errors), errors);
    }
    a.add(base + ".TAP", encodeRecords(allAnims, errors, "tile animation", encodeTileAnimation), errors);

    // Headers, names and doors of all maps are joined into three shared lumps in map order, while
    // the layers and links get lumps per map. Position n in the shared lumps must match suffix n,
    // so don't skip a map in this loop, even after an error.
    Bytes mapRecs, nameRecs, doorRecs;
    for (std::size_t n = 0; n < allMaps.size(); ++n) {
        const GameMap& m = allMaps[n];
        std::string where = "map " + std::to_string(n);
        Bytes h = encodeMapHeader(m.header, errors, where + " header");
        Bytes nm = encodeMapName(m.name, errors, where + " name");
        Bytes d = encodeDoorSet(m.doors, errors, where + " doors");
        mapRecs.insert(mapRecs.end(), h.begin(), h.end());
        nameRecs.insert(nameRecs.end(), nm.begin(), nm.end());
        doorRecs.insert(doorRecs.end(), d.begin(), d.end());
        addMapLumps(a, base, static_cast<int>(n), m, errors);
    }
    a.add(base + ".MAP", mapRecs, errors);
    a.add(base + ".MN", nameRecs, errors);
    a.add(base + ".DOX", doorRecs, errors);

    a.add(base + ".DT0", encodeRecords(allHeroes, errors, "hero", encodeHero), errors);
    a.add(base + ".ITM", encodeRecords(allItems, errors, "item", encodeItem), errors);
    a.add(base + ".DT6", encodeRecords(allAttacks, errors, "attack", encodeAttack), errors);
    a.add(base + ".DT1", encodeRecords(allEnemies, errors, "enemy", encodeEnemy), errors);
    a.add(base + ".FOR", encodeRecords(allFormations, errors, "formation", encodeFormation), errors);
    a.add(base + ".EFS", encodeRecords(allSets, errors, "formation set", encodeFormationSet), errors);
    a.add(base + ".SAY", encodeRecords(allBoxes, errors, "text box", encodeTextBox), errors);
    // Stat names are written in any case, from defaults if unset; the tag names, vehicles and
    // shops below get no lump when absent.
    a.add(base + ".STT", encodeStatNames(statNames ? *statNames : defaultStatNames(), errors), errors);
    if (tagNames) a.add(base + ".TMN", encodeTagNames(*tagNames, errors), errors);
    if (!vehicles.empty()) a.add(base + ".VEH", encodeRecords(vehicles, errors, "vehicle", encodeVehicle), errors);
    // Both lumps come from the same shop list, so their records stay in step and they appear or
    // vanish together.
    if (!shops.empty()) {
        a.add(base + ".SHO", encodeRecords(shops, errors, "shop", encodeShop), errors);
        a.add(base + ".STF", encodeRecords(shops, errors, "shop stock", encodeStock), errors);
    }
    for (const auto& [n, song] : songs) {
        // The upper limit is one lower than for scripts. The number itself is the extension: song
        // 5 of "DEMO" becomes "DEMO.5".
        if (n < 0 || n > 32766) {
            errors.add("song " + std::to_string(n), "", "song numbers are 0..32766");
            continue;
        }
        a.add(base + "." + std::to_string(n), song, errors);
    }
    if (!scripts.empty()) a.add(base + ".VKP", encodeScriptLump(scripts, errors), errors);
    if (browse) a.add("BROWSE.TXT", encodeBrowseInfo(*browse, errors), errors);
    // A name starting with a dot is taken as an extension and gets the archinym in front: ".XYZ"
    // in game "demo" becomes "DEMO.XYZ". Other names are passed on as given.
    for (const auto& [name, data] : extraLumps) a.add(!name.empty() && name[0] == '.' ? base + name : name, data, errors);
    // Runs last, so an omission also removes a matching extra lump. The omitted lump has been
    // encoded by then, and errors found in it still count. A name that matches nothing has no
    // effect.
    for (const std::string& name : omittedLumps) {
        const std::string full = upperCase(!name.empty() && name[0] == '.' ? base + name : name);
        std::erase_if(a.entries, [&](const ArchiveEntry& e) { return e.name == full; });
    }
    return a;
}

bool GameFile::write(const std::string& path, Errors& errors) const {
    // The caller's Errors may already hold messages from earlier work, so what matters is whether
    // build() added any, not whether the list is empty.
    std::size_t before = errors.count();
    Archive a = build(errors);
    if (errors.count() != before) return false;
    return a.writeFile(path, errors);
}

}  // namespace qx::authoring
