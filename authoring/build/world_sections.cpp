// The manifest's tilesets, backdrops and maps.
#include <filesystem>

#include "build/maps.h"
#include "build/sections.h"
#include "build/tiled.h"

namespace qx::build {

namespace {

// The steps go into two parallel arrays, ops and operands, at the same index. Steps that are not
// given stay zero. A 320 x 200 picture holds 16 x 10 tiles of 20 x 20, hence the highest base of
// 159.
authoring::TileAnimPattern readPattern(BuildContext& c, FieldReader& r) {
    authoring::TileAnimPattern p{};
    p.base = r.integer("base", 0, 159, 0);
    p.tagCondition = c.condition(r, "stopIf", 0);
    forEachIn(c, r, "steps", 9, [&](FieldReader& s, int k) {
        auto i = static_cast<std::size_t>(k);
        p.ops[i] = c.choice(s, "op", {"restart", "up", "down", "right", "left", "wait", "ifTag"}, 0, 6, 0);
        // The fallback 0 is also the number of "restart", so a missing op can be told from a real
        // one only by asking for the field.
        if (!s.has("op")) s.error("op", "missing (restart, up, down, right, left, wait, ifTag)");
        // The operand's meaning depends on the op: for ifTag, number 6 in the list, it is a
        // condition, and for the others a plain number.
        if (p.ops[i] == 6) p.operands[i] = c.condition(s, "arg", 0);
        else p.operands[i] = s.integer("arg", -32768, 32767, 0);
    });
    return p;
}

// Turns the entry's PNG file into a picture in the game's palette. False means that out must not
// be counted on; the callers here store their picture regardless, to keep the numbering.
bool picture(BuildContext& c, FieldReader& r, Picture& out) {
    auto file = r.optText("file");
    if (!file) {
        r.error("file", "missing (a 320 x 200 PNG picture)");
        return false;
    }
    Image img;
    if (!c.image(r, "file", *file, img)) return false;
    std::string err;
    if (!pictureFromImage(img, c.palette, out, err)) {
        r.error("file", *file + ": " + err);
        return false;
    }
    return true;
}

// Compares only the top of the image, so a 320 x 400 picture can match by its first 200 rows. An
// image that cannot be converted to the palette counts as different and is not reported here.
bool samePicture(const Image& img, const Picture& tiles, const MasterPalette& pal) {
    if (img.width != Picture::kWidth || img.height < Picture::kHeight) return false;
    Image top = img;
    top.height = Picture::kHeight;
    // The rows are stored from the top down, so shortening the array to four bytes a pixel for one
    // picture cuts off just the rows below it.
    top.rgba.resize(static_cast<std::size_t>(Picture::kBytes) * 4);
    Picture p;
    std::string unused;
    if (!pictureFromImage(top, pal, p, unused)) return false;
    // Two entries of the same colour show the same: compare what is shown.
    for (std::size_t i = 0; i < p.pixels.size(); ++i)
        if (pal.colours[p.pixels[i]] != pal.colours[tiles.pixels[i]]) return false;
    return true;
}

// A Tiled tileset is the map's tileset when it cuts 20 x 20 tiles from the same picture file, or from a
// picture whose top 320 x 200 pixels show the same (the maps the unbuilder writes carry the animated tiles
// below those).
GameTilesetTest gameTilesetTest(BuildContext& c, int tileset) {
    // The returned test keeps a reference to the context and must not outlive it. It goes from
    // cheap to costly: tile size, then file path, then the pixels.
    return [&c, tileset](const TiledTileset& t, std::string& why) {
        const std::size_t ti = static_cast<std::size_t>(tileset);
        const std::string file = ti < c.tilesetFiles.size() ? c.tilesetFiles[ti] : "";
        if (t.tileWidth != 20 || t.tileHeight != 20 || t.margin != 0 || t.spacing != 0) {
            why = "which cuts " + std::to_string(t.tileWidth) + " x " + std::to_string(t.tileHeight) + " tiles" +
                  (t.margin || t.spacing ? " with a margin or spacing" : "") + "; the game's are 20 x 20 without either";
            return false;
        }
        // Here an index past the end of the manifest's tilesets is accepted. A listed tileset
        // without a file name is refused with why left unset; picture() has already reported a
        // missing file.
        if (file.empty()) return ti >= c.game.tilesets.size();  // the builder's own tileset: any picture will do
        if (t.image.empty()) {
            why = "a tileset of separate pictures, not the map's tileset picture " + file;
            return false;
        }
        std::error_code e1, e2;
        namespace fs = std::filesystem;
        // Canonical paths make different spellings of one file equal, such as "a/../b.png" and
        // "b.png". If either path fails to resolve, the pixels decide.
        if (fs::weakly_canonical(t.image, e1) == fs::weakly_canonical(c.fullPath(file), e2) && !e1 && !e2) return true;
        auto key = std::make_pair(t.image, tileset);
        // The verdict is remembered for each pair of picture and tileset, so maps that share a
        // tileset do not decode and compare the same PNG again.
        auto it = c.tiledTilesetChecks.find(key);
        if (it == c.tiledTilesetChecks.end()) {
            Image img;
            std::string err;
            // The index is in range because file is not empty: readPictures() adds to tilesets and
            // tilesetFiles together.
            bool same = readPng(t.image, img, err) && samePicture(img, c.game.tilesets[ti], c.palette);
            std::string reason = !err.empty() ? "whose picture " + t.imageShown + " cannot be read (" + err + ")"
                                              : "whose picture " + t.imageShown + " is not the map's tileset picture " + file;
            it = c.tiledTilesetChecks.emplace(key, std::make_pair(same, reason)).first;
        }
        // The reason is stored and handed out even when the pictures match, so why means something
        // only with a false result.
        why = it->second.second;
        return it->second.first;
    };
}

}  // namespace

// Has to run before readMaps(), whose tileset test uses the pictures and file names gathered here.
void readPictures(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "tilesets", 255, [&](FieldReader& r, int) {
        r.get("name");
        Picture p;
        picture(c, r, p);
        // Added even when picture() failed. Entries are referred to by position, so leaving one
        // out would shift the number of every later tileset.
        c.game.tilesets.push_back(p);
        // One entry for each tileset, empty when no file name is given, so that the index matches
        // c.game.tilesets.
        c.tilesetFiles.push_back(r.has("file") && r.get("file")->is_string() ? r.get("file")->get<std::string>() : "");
        authoring::TileAnimation anim{};
        forEachIn(c, r, "animations", 2, [&](FieldReader& a, int k) { anim.patterns[static_cast<std::size_t>(k)] = readPattern(c, a); });
        c.game.tileAnimations.push_back(anim);
    });
    forEachEntry(c, top, "backdrops", 32767, [&](FieldReader& r, int) {
        r.get("name");
        Picture p;
        picture(c, r, p);
        c.game.backdrops.push_back(p);
    });
}

namespace {

// Fills the map's NPC definitions and, beside them, the table from name to index by which
// placements refer to them.
void readNpcDefs(BuildContext& c, FieldReader& r, authoring::GameMap& m, NameTable& npcNames) {
    forEachIn(c, r, "npcs", 100, [&](FieldReader& n, int d) {
        authoring::NpcDef def{};
        std::string name = n.text("name", 100);
        if (!name.empty()) {
            // A repeated name is reported, and the later definition then takes it over. Unnamed
            // NPCs are not entered in the table, but they still use up a number.
            if (npcNames.byName.count(name)) n.error("name", "the name \"" + name + "\" is already used on this map");
            npcNames.byName[name] = d;
        }
        std::tie(def.picture, def.palette) = c.sprite(n, "picture", "palette", 4);
        def.moveType = c.choice(n, "moveType", {"stand", "wander", "pace", "rightTurns", "leftTurns", "randomTurns", "chase", "avoid"},
                                0, 7, 0);
        def.speed = n.integer("speed", 0, 20, 0);
        def.textBox = c.ref(n, "textBox", RefKind::textBox, 0);
        // Text boxes are stored unshifted, with 0 for none. A 0 written out by the author would
        // silently mean no text, so it is reported.
        if (n.has("textBox") && def.textBox == 0 && n.get("textBox")->is_number_integer() && *n.get("textBox") == 0)
            n.error("textBox", "text box 0 cannot be opened by an NPC (0 means none)");
        def.facing = c.choice(n, "facing", {"face", "faceAndTurnBack", "keep"}, 0, 2, 0);
        // Stored one higher so that 0 can mean none: item 0 becomes 1, and an absent item is -1 +
        // 1 = 0. The vehicle below and the map's music work the same way.
        def.itemGiven = c.ref(n, "itemGiven", RefKind::item, -1) + 1;
        def.pushType = c.choice(n, "pushType", {"none", "any", "upDown", "leftRight", "up", "right", "down", "left"}, 0, 7, 0);
        def.activation = c.choice(n, "activation", {"use", "touch", "stepOn"}, 0, 2, 0);
        def.appearTag1 = c.condition(n, "appearIf", 0);
        def.appearTag2 = c.condition(n, "appearIf2", 0);
        def.oneTimeId = n.integer("oneTimeId", 0, 999, 0);
        def.script = c.script(n, "script", 0, 0);
        def.scriptArg = n.integer("scriptArg", -32768, 32767, 0);
        def.vehicle = c.ref(n, "vehicle", RefKind::vehicle, -1) + 1;
        m.npcDefs.defs.push_back(def);
    });
    npcNames.count = static_cast<int>(m.npcDefs.defs.size());
}

void readMapHeader(BuildContext& c, FieldReader& r, authoring::MapHeader& h) {
    // A map that names no tileset gets tileset 0.
    h.tileset = c.ref(r, "tileset", RefKind::tileset, 0);
    h.music = c.ref(r, "music", RefKind::song, -1) + 1;
    h.mapMenuAllowed = r.boolean("mapMenuAllowed", true) ? 1 : 0;
    h.saveAllowed = r.boolean("saveAllowed", true) ? 1 : 0;
    h.nameFrames = r.integer("nameFrames", 0, 32767, 0);
    h.edgeMode = c.choice(r, "edgeMode", {"crop", "wrap", "tile"}, 0, 2, 0);
    h.edgeTile = r.integer("edgeTile", 0, 255, 0);
    h.autorunScript = c.script(r, "autorunScript", 0, 0);
    h.autorunArg = r.integer("autorunArg", -32768, 32767, 0);
    h.harmDamage = r.integer("harmDamage", -32768, 32767, 0);
    h.harmFlash = r.integer("harmFlash", 0, 255, 0);
    h.footOffset = r.integer("footOffset", -20, 20, 0);
    h.afterBattleScript = c.script(r, "afterBattleScript", 0, 0);
    h.battleScript = c.script(r, "battleScript", 0, 0);
    h.stepScript = c.script(r, "stepScript", 0, 0);
    h.keyScript = c.script(r, "keyScript", 0, 0);
}

// The id is the index, so the list grows to reach it and the gap is filled with doors that do not
// exist. Setting door 3 in an empty list makes four entries, of which 0 to 2 have exists false.
// The id must not be negative.
void setDoor(authoring::GameMap& m, int id, int x, int y) {
    if (static_cast<int>(m.doors.doors.size()) <= id) m.doors.doors.resize(static_cast<std::size_t>(id) + 1, {0, 0, false});
    m.doors.doors[static_cast<std::size_t>(id)] = {x, y, true};
}

// The layers of the map file, and the NPCs, doors and links it holds itself (Tiled object layers). References
// in the map file are reported against the map file.
void addMapFile(BuildContext& c, const std::string& file, const MapLayers& layers, authoring::GameMap& m) {
    // Carries the map file's name and, through property() below, the positions of its objects, so
    // that messages point into that file and not into the manifest.
    Document mapDoc;
    mapDoc.file = file;
    m.tiles = authoring::TileLayer(layers.width, layers.height);
    m.tiles.cells = layers.tiles;
    m.pass = authoring::TileLayer(layers.width, layers.height);
    m.pass.cells = layers.walls;
    m.foes = authoring::TileLayer(layers.width, layers.height);
    m.foes.cells = layers.foes;
    // Foe legend values of a text map name formation sets.
    std::map<std::string, int> resolved;
    for (std::size_t i = 0; i < layers.foeRefs.size(); ++i) {
        const Json& v = layers.foeRefs[i];
        if (v.is_null() || v == "none") continue;
        // The JSON text is the key, which keeps the number 3 apart from the string "3". Each
        // distinct value is looked up once, so a bad legend entry is reported once and not for
        // every cell that uses it.
        std::string key = v.dump();
        if (!resolved.count(key)) {
            FieldReader fr(mapDoc, c.diag, Json::object(), "legend.foes");
            resolved[key] = c.refValue(fr, "", v, RefKind::formationSet, -1) + 1;
        }
        // Set n is stored as n + 1, since 0 stands for no foes; a reference that falls back to -1
        // thus leaves the cell at 0.
        m.foes.cells[i] = static_cast<std::uint8_t>(resolved[key]);
    }
    // Objects of a Tiled map are named in messages by their place in the map file, and a value by its
    // property.
    static const Json kNoFields = Json::object();
    // Records the object's position under the path of one property and returns a reader without
    // fields for that path. The value itself is passed to the lookup separately.
    auto property = [&](const std::string& where, FilePos pos, const std::string& name) {
        const std::string path = where + ", property " + name;
        mapDoc.lines[path] = pos.line;
        mapDoc.columns[path] = pos.column;
        return FieldReader(mapDoc, c.diag, kNoFields, path);
    };
    for (const auto& p : layers.placements) {
        FieldReader pr = property(p.where, p.pos, "npc");
        int d = c.refValue(pr, "", p.npc, RefKind::npc, -1);
        // An unresolved NPC is left out. Otherwise the definition's index is stored plus one, as
        // readMapObjects() does too.
        if (d >= 0) m.npcs.npcs.push_back({p.x, p.y, d + 1, p.direction, 0});
    }
    for (const auto& d : layers.doors) {
        // The range is tested before setDoor(), which would otherwise resize the list to whatever
        // id the file gives.
        if (d.id < 0 || d.id >= 100) c.diag.add(file, d.pos, d.where, "door " + std::to_string(d.id) + " out of range 0..99");
        else setDoor(m, d.id, d.x, d.y);
    }
    for (const auto& l : layers.links) {
        authoring::DoorLink link;
        link.sourceDoor = intIn(l.door, 0, 99) ? l.door.get<int>() : 0;
        // One reader for each property, so that a message names the exact value at fault.
        FieldReader toMap = property(l.where, l.pos, "toMap"), toDoor = property(l.where, l.pos, "toDoor"),
                    if1 = property(l.where, l.pos, "if"), if2 = property(l.where, l.pos, "if2");
        link.destinationMap = c.refValue(toMap, "", l.toMap, RefKind::map, 0);
        if (!intIn(l.toDoor, 0, 99)) toDoor.error("", "must be a door number 0..99");
        link.destinationDoor = intIn(l.toDoor, 0, 99) ? l.toDoor.get<int>() : 0;
        link.tagCondition1 = c.conditionValue(if1, "", l.cond1, 0);
        link.tagCondition2 = c.conditionValue(if2, "", l.cond2, 0);
        m.doorLinks.links.push_back(link);
    }
}

// Placements, doors and links given in the manifest's map table.
void readMapObjects(BuildContext& c, FieldReader& r, const MapLayers& layers, authoring::GameMap& m, bool doorsKnown) {
    // A layer 40 cells wide allows x from 0 to 39. Without a known size the limit is 32767, so
    // positions are not reported merely because the map file could not be read.
    const int maxX = layers.width > 0 ? layers.width - 1 : 32767, maxY = layers.height > 0 ? layers.height - 1 : 32767;
    forEachIn(c, r, "placements", 300, [&](FieldReader& p, int) {
        authoring::NpcPlacement pl;
        if (!p.has("npc")) p.error("npc", "missing");
        pl.def = c.ref(p, "npc", RefKind::npc, 0) + 1;
        pl.x = p.integer("x", 0, maxX, 0);
        pl.y = p.integer("y", 0, maxY, 0);
        if (const Json* dir = p.get("direction")) {
            std::string err;
            pl.direction = directionFromJson(*dir, err);
            if (!err.empty()) p.error("direction", err);
        }
        m.npcs.npcs.push_back(pl);
    });
    forEachIn(c, r, "doors", 100, [&](FieldReader& d, int) {
        // Without an id a door takes the number after the highest so far: if 0 and 3 exist, the
        // list has four entries and the next door is 4.
        int id = d.integer("id", 0, 99, static_cast<int>(m.doors.doors.size()));
        int x = d.integer("x", 0, maxX, 0);
        int y = d.integer("y", 0, maxY, 0);
        // This also catches a door that the map file has already placed, because addMapFile() runs
        // first.
        if (id < static_cast<int>(m.doors.doors.size()) && m.doors.doors[static_cast<std::size_t>(id)].exists)
            d.error("id", "door " + std::to_string(id) + " is given twice");
        setDoor(m, id, x, y);
    });
    forEachIn(c, r, "links", 100, [&](FieldReader& l, int) {
        authoring::DoorLink link;
        link.sourceDoor = l.integer("door", 0, 99, 0);
        if (!l.has("toMap")) l.error("toMap", "missing");
        link.destinationMap = c.ref(l, "toMap", RefKind::map, 0);
        link.destinationDoor = l.integer("toDoor", 0, 99, 0);
        link.tagCondition1 = c.condition(l, "if", 0);
        link.tagCondition2 = c.condition(l, "if2", 0);
        m.doorLinks.links.push_back(link);
    });
    // Checked last, when the doors and links of both the map file and the manifest are in. When
    // the map file could not be read the check is skipped, as the doors may be in it.
    for (const auto& link : m.doorLinks.links)
        if (doorsKnown && (link.sourceDoor < 0 || link.sourceDoor >= static_cast<int>(m.doors.doors.size()) ||
                           !m.doors.doors[static_cast<std::size_t>(link.sourceDoor)].exists))
            r.error("links", "a link leaves from door " + std::to_string(link.sourceDoor) + ", which this map does not have");
}

}  // namespace

// The order matters: the header gives the tileset that the map file is tested against, and the NPC
// names must be known before placements in either source are resolved.
void readMaps(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "maps", 1000, [&](FieldReader& r, int) {
        authoring::GameMap m;
        m.name = r.text("name", 39);
        readMapHeader(c, r, m.header);
        NameTable npcNames;
        readNpcDefs(c, r, m, npcNames);
        // Points to a table local to this entry, so it is cleared again before the table goes out
        // of scope.
        c.npcNames = &npcNames;
        MapLayers layers;
        auto file = r.optText("file");
        if (!file) r.error("file", "missing (the map file: a text map .toml or a Tiled map .json)");
        else if (loadMapFile(c.fullPath(*file), *file, gameTilesetTest(c, m.header.tileset), layers, c.diag))
            addMapFile(c, *file, layers, m);
        else
            c.unreadMapFiles.insert(static_cast<int>(c.game.maps.size()));
        // The map has not been added yet, so the size of the list is its own number, the same one
        // that marks an unread map file above.
        readMapObjects(c, r, layers, m, !c.unreadMapFiles.count(static_cast<int>(c.game.maps.size())));
        c.npcNames = nullptr;
        c.game.maps.push_back(m);
    });
}

}  // namespace qx::build
