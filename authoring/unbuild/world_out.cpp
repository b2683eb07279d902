// Tilesets with their animations, backdrops, and every map as a Tiled map with its table in the manifest.
#include "build/tiled.h"
#include "unbuild/writer.h"

namespace qx::unbuild {

using namespace qx::authoring;

// Declared in qx::unbuild itself: inside the unnamed namespace below, the same line would name a
// different, internal function.
build::Image pictureImage(const MasterPalette& pal, const Picture& pic);

namespace {

constexpr int kTile = 20;
// Each tileset picture holds 16 by 16 tiles, that is 256 numbers: the map's tiles have 1 to 256,
// the walls start at 257 and the foes at 513. A larger picture would make the ranges overlap.
constexpr int kWallsFirstGid = 257, kFoesFirstGid = 513;

// Map 7 gives "07" and map 123 stays "123". The number leads the map's file name, where blame in
// unbuild.cpp reads it back.
std::string twoDigits(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// The picture of a map's Tiled tileset: the tileset's 160 tiles, then the 96 animated map tiles as they
// first show (160..207 from the first animation's base, 208..255 from the second's).
build::Image tiledTilesImage(const MasterPalette& pal, const Picture& tiles, const TileAnimation& anim) {
    // The source picture is 16 tiles wide and 10 high; the result is 16 by 16, to make room for
    // the animated tiles.
    build::Image full = pictureImage(pal, tiles), img;
    img.width = 16 * kTile;
    img.height = 16 * kTile;
    img.rgba.assign(static_cast<std::size_t>(img.width * img.height * 4), 0);
    for (int t = 0; t < 256; ++t) {
        // Tile 165 shows the tile 5 after the first base, tile 210 the one 2 after the second.
        int from = t < 160 ? t : t < 208 ? t - 160 + anim.patterns[0].base : t - 208 + anim.patterns[1].base;
        // Wraps into the 160 tiles, for negative bases too: with a base of 158, tile 165 comes to
        // 163 and shows tile 3, while -1 becomes 159.
        from = ((from % 160) + 160) % 160;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // Tile numbers run along the rows, 16 to a row: tile 35 lies in column 3 of row 2,
                // so its corner is at x 60, y 40.
                const std::uint8_t* src = full.at((from % 16) * kTile + x, (from / 16) * kTile + y);
                std::uint8_t* dst = &img.rgba[(static_cast<std::size_t>((t / 16) * kTile + y) * static_cast<std::size_t>(img.width) +
                                               static_cast<std::size_t>((t % 16) * kTile + x)) * 4];
                std::copy(src, src + 4, dst);
            }
    }
    return img;
}

// The count follows from the picture's size: 320 by 320 pixels make 16 columns and 256 tiles. The
// caller must space the first numbers at least that far apart.
OJ tiledTileset(int firstGid, const std::string& name, const std::string& image, int w, int h) {
    return OJ{{"firstgid", firstGid}, {"name", name}, {"image", image}, {"imagewidth", w}, {"imageheight", h},
              {"tilewidth", kTile}, {"tileheight", kTile}, {"tilecount", (w / kTile) * (h / kTile)}, {"columns", w / kTile},
              {"margin", 0}, {"spacing", 0}};
}

// Turns cells into Tiled's numbers, where 0 means empty. A ground tile 0 is a real tile and
// becomes 1; a wall value 0 becomes empty with zeroEmpty set, and a wall value 5 becomes 262.
OJ tileLayer(int id, const std::string& name, const TileLayer& l, int width, int height, int offset, bool zeroEmpty) {
    OJ data = OJ::array();
    for (int i = 0; i < width * height; ++i) {
        // A layer with fewer cells than the map reads as 0 past its end.
        int v = static_cast<std::size_t>(i) < l.cells.size() ? l.cells[static_cast<std::size_t>(i)] : 0;
        data.push_back(zeroEmpty && v == 0 ? 0 : v + offset);
    }
    return OJ{{"type", "tilelayer"}, {"id", id},        {"name", name}, {"x", 0},          {"y", 0},
              {"width", width},     {"height", height}, {"opacity", 1}, {"visible", true}, {"data", data}};
}

// Takes the position in map tiles, while Tiled wants pixels: column 3 becomes x 60.
OJ object(int id, const std::string& name, const std::string& type, int x, int y, OJ properties) {
    return OJ{{"id", id},           {"name", name},          {"type", type},   {"x", x * kTile},      {"y", y * kTile},
              {"width", kTile},     {"height", kTile},       {"rotation", 0},  {"visible", true},     {"properties", properties}};
}

// Whatever is not an integer is labelled a string, so only integers and strings may be passed.
OJ property(const std::string& name, const OJ& v) {
    return OJ{{"name", name}, {"type", v.is_number_integer() ? "int" : "string"}, {"value", v}};
}

// The Tiled map: layers tiles, walls, foes; NPCs and doors as objects. Things outside the map are left
// out (the map's lumps are then kept as they are).
OJ tiledMap(const GameMap& mp, int tileset) {
    // The tiles layer sets the size for the other layers too, and the bounds for NPCs and doors.
    const int w = mp.tiles.width, h = mp.tiles.height;
    OJ layers = OJ::array();
    layers.push_back(tileLayer(1, "tiles", mp.tiles, w, h, 1, false));
    layers.push_back(tileLayer(2, "walls", mp.pass, w, h, kWallsFirstGid, true));
    // Foe values count from 1, so the offset is one less than for the walls: value 1 becomes 513,
    // the first tile of the foes picture.
    layers.push_back(tileLayer(3, "foes", mp.foes, w, h, kFoesFirstGid - 1, true));
    static const char* const kDirections[4] = {"up", "right", "down", "left"};
    OJ npcs = OJ::array(), doors = OJ::array();
    // NPCs and doors draw from one counter, because object ids must be unique across the whole
    // map.
    int nextId = 1;
    const int defs = static_cast<int>(mp.npcDefs.defs.size());
    for (const NpcPlacement& p : mp.npcs.npcs) {
        // An NPC refers to its definition by number + 1, so 0 is no definition. The first one that
        // cannot be placed ends the list, where a door is merely skipped.
        if (p.def < 1 || p.def > defs || p.x < 0 || p.x >= w || p.y < 0 || p.y >= h) break;
        OJ props = OJ::array({property("npc", p.def - 1)});
        // Direction 2, down, is written as no property, and so is a value outside 0 to 3.
        if (p.direction != 2 && p.direction >= 0 && p.direction <= 3) props.push_back(property("direction", kDirections[p.direction]));
        npcs.push_back(object(nextId++, "NPC " + std::to_string(p.def - 1), "npc", p.x, p.y, props));
    }
    for (std::size_t d = 0; d < mp.doors.doors.size(); ++d) {
        const Door& door = mp.doors.doors[d];
        if (!door.exists || door.x < 0 || door.x >= w || door.y < 0 || door.y >= h) continue;
        // The door's own number goes along as its id, so gaps survive: with doors 0 and 2 in use,
        // the objects carry 0 and 2.
        doors.push_back(object(nextId++, "door " + std::to_string(d), "door", door.x, door.y,
                               OJ::array({property("id", static_cast<int>(d))})));
    }
    layers.push_back(OJ{{"type", "objectgroup"}, {"id", 4}, {"name", "npcs"}, {"x", 0}, {"y", 0}, {"opacity", 1},
                        {"visible", true}, {"draworder", "topdown"}, {"objects", npcs}});
    layers.push_back(OJ{{"type", "objectgroup"}, {"id", 5}, {"name", "doors"}, {"x", 0}, {"y", 0}, {"opacity", 1},
                        {"visible", true}, {"draworder", "topdown"}, {"objects", doors}});
    // The picture names are relative to the map file; writeWorld puts these pictures into maps/
    // beside it. The order and first numbers must agree with the offsets given to the layers
    // above.
    OJ tilesets = OJ::array({tiledTileset(1, "tileset " + std::to_string(tileset), "tileset-" + std::to_string(tileset) + ".png",
                                          16 * kTile, 16 * kTile),
                             tiledTileset(kWallsFirstGid, "walls", "walls.png", 16 * kTile, 16 * kTile),
                             tiledTileset(kFoesFirstGid, "foes", "foes.png", 16 * kTile, 16 * kTile)});
    return OJ{{"type", "map"},          {"version", "1.10"},     {"tiledversion", "1.10.2"}, {"orientation", "orthogonal"},
              {"renderorder", "right-down"}, {"width", w},        {"height", h},              {"tilewidth", kTile},
              {"tileheight", kTile},    {"infinite", false},     {"nextlayerid", 6},         {"nextobjectid", nextId},
              {"layers", layers},       {"tilesets", tilesets}};
}

// Zero values are mostly left out, to keep the table short. A value without a name is left out as
// well; if the lump then comes back with other bytes, unbuildGame keeps it raw.
OJ npcDef(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p, const NpcDef& d) {
    OJ t = OJ::object();
    spriteField(m, o, p, t, 4, d.picture, d.palette, "picture", "palette");
    static const std::vector<std::string> moves = {"stand", "wander", "pace", "rightTurns", "leftTurns", "randomTurns", "chase", "avoid"};
    // The list's order is the stored number: 6 gives "chase". 0, "stand", is not written.
    if (d.moveType > 0 && d.moveType <= 7) t["moveType"] = moves[static_cast<std::size_t>(d.moveType)];
    put(t, "speed", d.speed, 0, 20);
    // The box number is stored as it is, with 0 for none. Items and vehicles below are stored as
    // number + 1, so they need the subtraction.
    if (d.textBox > 0) t["textBox"] = n.ref(Part::textBoxes, d.textBox);
    static const std::vector<std::string> facings = {"face", "faceAndTurnBack", "keep"};
    if (d.facing > 0 && d.facing <= 2) t["facing"] = facings[static_cast<std::size_t>(d.facing)];
    if (d.itemGiven > 0) t["itemGiven"] = n.ref(Part::items, d.itemGiven - 1);
    static const std::vector<std::string> pushes = {"none", "any", "upDown", "leftRight", "up", "right", "down", "left"};
    if (d.pushType > 0 && d.pushType <= 7) t["pushType"] = pushes[static_cast<std::size_t>(d.pushType)];
    static const std::vector<std::string> activations = {"use", "touch", "stepOn"};
    if (d.activation > 0 && d.activation <= 2) t["activation"] = activations[static_cast<std::size_t>(d.activation)];
    if (d.appearTag1 != 0) t["appearIf"] = n.condition(d.appearTag1);
    if (d.appearTag2 != 0) t["appearIf2"] = n.condition(d.appearTag2);
    put(t, "oneTimeId", d.oneTimeId, 0, 999);
    put(t, "script", d.script, 0, 32767);
    put(t, "scriptArg", d.scriptArg, -32768, 32767);
    if (d.vehicle > 0) t["vehicle"] = n.ref(Part::vehicles, d.vehicle - 1);
    return t;
}

// number must be a valid index into the game's maps, and file the path under which writeWorld
// stored the Tiled map.
OJ mapTable(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p, int number, const std::string& file) {
    const GameMap& mp = m.game.maps[static_cast<std::size_t>(number)];
    const MapHeader& h = mp.header;
    OJ t = OJ::object();
    if (!mp.name.empty() && mp.name.size() <= 39) t["name"] = mp.name;
    t["file"] = file;
    // The stored number is written even when the game has no such tileset; only the picture shown
    // in Tiled falls back to tileset 0.
    if (h.tileset != 0) t["tileset"] = h.tileset;
    // Stored as song + 1, with 0 for no music.
    if (h.music > 0) t["music"] = n.ref(Part::songs, h.music - 1);
    // Only a stored 0 forbids; any other value writes nothing.
    if (h.mapMenuAllowed == 0) t["mapMenuAllowed"] = false;
    if (h.saveAllowed == 0) t["saveAllowed"] = false;
    put(t, "nameFrames", h.nameFrames, 0, 32767);
    static const std::vector<std::string> edges = {"crop", "wrap", "tile"};
    if (h.edgeMode > 0 && h.edgeMode <= 2) t["edgeMode"] = edges[static_cast<std::size_t>(h.edgeMode)];
    put(t, "edgeTile", h.edgeTile, 0, 255);
    put(t, "autorunScript", h.autorunScript, 0, 32767);
    put(t, "autorunArg", h.autorunArg, -32768, 32767);
    put(t, "harmDamage", h.harmDamage, -32768, 32767);
    put(t, "harmFlash", h.harmFlash, 0, 255);
    put(t, "footOffset", h.footOffset, -20, 20);
    put(t, "afterBattleScript", h.afterBattleScript, 0, 32767);
    put(t, "battleScript", h.battleScript, 0, 32767);
    put(t, "stepScript", h.stepScript, 0, 32767);
    put(t, "keyScript", h.keyScript, 0, 32767);
    OJ defs = OJ::array();
    for (const NpcDef& d : mp.npcDefs.defs) defs.push_back(npcDef(m, o, n, p, d));
    if (!defs.empty()) t["npcs"] = defs;
    OJ links = OJ::array();
    for (const DoorLink& l : mp.doorLinks.links) {
        // The map is referred to through its name table, but doors have no names and stay plain
        // numbers.
        OJ k = OJ{{"door", l.sourceDoor}, {"toMap", n.ref(Part::maps, l.destinationMap)}, {"toDoor", l.destinationDoor}};
        if (l.tagCondition1 != 0) k["if"] = n.condition(l.tagCondition1);
        if (l.tagCondition2 != 0) k["if2"] = n.condition(l.tagCondition2);
        links.push_back(k);
    }
    if (!links.empty()) t["links"] = links;
    return t;
}

// A placeholder map: one tile, nothing on it; its lumps are kept.
OJ placeholderMap(ProjectFiles& p, int number) {
    const std::string file = "maps/" + twoDigits(number) + "-placeholder.json";
    // Drawn with tileset 0, for which writeWorld provides a picture even when the game has no
    // tilesets.
    GameMap one = defaultMap(1, 1);
    p.files[file] = {};
    std::string text = tiledMap(one, 0).dump();
    p.files[file].assign(text.begin(), text.end());
    return OJ{{"file", file}};
}

// "Castle, East Wing!" becomes "castle-east-wing": a run of other characters makes one dash, none
// at the start, and a dash at the end is taken off. A name without ASCII letters or digits gives
// an empty string, and the file name is then the number alone.
std::string slug(const std::string& name) {
    std::string s;
    for (char ch : name) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) s += ch;
        else if (ch >= 'A' && ch <= 'Z') s += static_cast<char>(ch - 'A' + 'a');
        else if (!s.empty() && s.back() != '-') s += '-';
        // Stops at 24 characters. Two maps may end up with the same text, but the number in front
        // keeps their files apart.
        if (s.size() >= 24) break;
    }
    while (!s.empty() && s.back() == '-') s.pop_back();
    return s;
}

OJ animation(const Names& n, const TileAnimPattern& pat) {
    static const std::vector<std::string> ops = {"restart", "up", "down", "right", "left", "wait", "ifTag"};
    OJ a = OJ::object();
    if (pat.base != 0) a["base"] = pat.base;
    if (pat.tagCondition != 0) a["stopIf"] = n.condition(pat.tagCondition);
    // Only the empty steps at the end are dropped. If steps 0 and 2 are used and step 1 is all
    // zero, three steps are written, the middle one as "restart", so that the later one keeps its
    // place.
    std::size_t last = 0;
    for (std::size_t s = 0; s < 9; ++s)
        if (pat.ops[s] != 0 || pat.operands[s] != 0) last = s + 1;
    OJ steps = OJ::array();
    for (std::size_t s = 0; s < last; ++s) {
        int op = pat.ops[s];
        // An operation without a name is written as its bare number, so that the value is not
        // lost.
        OJ step = OJ{{"op", op >= 0 && op <= 6 ? OJ(ops[static_cast<std::size_t>(op)]) : OJ(op)}};
        // The operand of operation 6, "ifTag", is a tag condition and is written like one; the
        // others take a plain number.
        if (pat.operands[s] != 0) step["arg"] = op == 6 ? n.condition(pat.operands[s]) : OJ(pat.operands[s]);
        steps.push_back(step);
    }
    if (!steps.empty()) a["steps"] = steps;
    return a;
}

}  // namespace

// Fills p with the pictures and Tiled maps and puts their tables into the manifest. Each record
// gets an entry even as a placeholder, because its place in the list is its number.
void writeWorld(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p) {
    const auto& g = m.game;
    OJ tilesets = OJ::array(), backdrops = OJ::array();
    for (std::size_t k = 0; k < g.tilesets.size(); ++k) {
        const std::string file = "pictures/tileset-" + std::to_string(k) + ".png";
        p.images[file] = pictureImage(g.masterPalette, g.tilesets[k]);
        OJ t = OJ{{"file", file}};
        // A placeholder tileset keeps its picture and loses only its animations.
        if (k < g.tileAnimations.size() && !o.placeholders.count(Part::tilesets)) {
            const auto& anim = g.tileAnimations[k];
            // An animation is known by its place, so when only the second one is used, an empty
            // first one is written before it. With both empty the field is left out.
            OJ a0 = animation(n, anim.patterns[0]), a1 = animation(n, anim.patterns[1]);
            if (!a1.empty()) t["animations"] = OJ::array({a0, a1});
            else if (!a0.empty()) t["animations"] = OJ::array({a0});
        }
        tilesets.push_back(t);
    }
    for (std::size_t k = 0; k < g.backdrops.size(); ++k) {
        const std::string file = "pictures/backdrop-" + std::to_string(k) + ".png";
        p.images[file] = pictureImage(g.masterPalette, g.backdrops[k]);
        backdrops.push_back(OJ{{"file", file}});
    }
    if (!tilesets.empty()) p.manifest["tilesets"] = tilesets;
    if (!backdrops.empty()) p.manifest["backdrops"] = backdrops;

    OJ maps = OJ::array();
    bool tiled = false;
    for (std::size_t k = 0; k < g.maps.size(); ++k) {
        const int number = static_cast<int>(k);
        if (o.placeholders.count(Part::maps) || o.placeholderMaps.count(number)) {
            maps.push_back(placeholderMap(p, number));
            tiled = true;
            continue;
        }
        const GameMap& mp = g.maps[k];
        std::string s = slug(mp.name);
        const std::string file = "maps/" + twoDigits(number) + (s.empty() ? "" : "-" + s) + ".json";
        // A tileset number outside the list would name a picture that is not written, so the Tiled
        // map uses tileset 0.
        int tileset = mp.header.tileset >= 0 && static_cast<std::size_t>(mp.header.tileset) < g.tilesets.size() ? mp.header.tileset : 0;
        std::string text = tiledMap(mp, tileset).dump();
        p.files[file].assign(text.begin(), text.end());
        maps.push_back(mapTable(m, o, n, p, number, file));
        tiled = true;
    }
    // Also the case when there were too many maps for the manifest and keepOverlongLists cleared
    // the list.
    if (maps.empty()) {
        maps.push_back(placeholderMap(p, 0));  // a game needs a map; the game file has none that can be read
        tiled = true;
    }
    // Each map's tileset as Tiled shows it.
    for (std::size_t k = 0; k < g.tilesets.size() && tiled; ++k)
        p.images["maps/tileset-" + std::to_string(k) + ".png"] =
            tiledTilesImage(g.masterPalette, g.tilesets[k], k < g.tileAnimations.size() ? g.tileAnimations[k] : TileAnimation{});
    // Even without tilesets the map files name tileset-0.png, so a default one is drawn for them.
    if (tiled && g.tilesets.empty()) p.images["maps/tileset-0.png"] = tiledTilesImage(g.masterPalette, defaultTileset(), TileAnimation{});
    if (tiled) {
        // One pair of marker pictures serves all maps, since each Tiled map names the same two
        // files.
        p.images["maps/walls.png"] = build::tiledMarkerTiles(true);
        p.images["maps/foes.png"] = build::tiledMarkerTiles(false);
    }
    p.manifest["maps"] = maps;
}

}  // namespace qx::unbuild
