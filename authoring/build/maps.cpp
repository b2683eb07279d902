/*
 * Reads a map file into MapLayers: tile numbers, wall bits and foes for each cell, and from Tiled
 * files also characters, doors and links. loadMapFile picks the reader by extension. A text map
 * draws its layers as character grids whose legends are read first, while a Tiled map gives
 * numbers in layers and objects in pixels. Both fix the map's size and clear the cell arrays
 * before filling them. Most problems are added to the diagnostics and reading goes on, and success
 * means that no message was added on the way.
 */
#include "build/maps.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>

namespace qx::build {

namespace {

// The position of a name is its bit number: north is 1, east 2, south 4, west 8 and overhead 128.
// Changing the order changes the bits written to maps.
constexpr std::array<const char*, 8> kWallNames = {"north", "east", "south", "west", "vehicleA", "vehicleB", "harm", "overhead"};
// Limits width times height, not each side, so 32000 x 1 and 200 x 160 both just fit.
constexpr int kMaxMapCells = 32000;

// Splits a text into rows, dropping the carriage return of Windows line ends, which would
// otherwise count as an extra column. Blank rows are removed at both ends only; one in the middle
// stays and is later reported for its width.
std::vector<std::string> gridRows(const std::string& text) {
    std::vector<std::string> rows;
    std::string row;
    std::istringstream in(text);
    while (std::getline(in, row)) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    while (!rows.empty() && rows.front().empty()) rows.erase(rows.begin());
    return rows;
}

// What one character of the "tiles" legend stands for. The foe is kept as the JSON value written
// in the file and is not checked here.
struct LegendEntry {
    int tile = 0, walls = 0;
    bool hasWalls = false;
    Json foe;  // formation set reference, null = none
};

}  // namespace

// Takes a number as the finished bits, or one name or a list of names joined with OR: ["north",
// "west"] gives 1 | 8 = 9. An empty list gives 0. Since 0 is also the result on failure, callers
// tell the two apart by error, which is not touched on success and so must be empty beforehand.
int wallBitsFromJson(const Json& v, std::string& error) {
    if (v.is_number_integer()) {
        if (!intIn(v, 0, 255)) {
            error = "wall bits " + v.dump() + " out of range 0..255";
            return 0;
        }
        return v.get<int>();
    }
    if (v.is_array() || v.is_string()) {
        int bits = 0;
        // A single name is wrapped in a list so that one loop serves both forms.
        Json list = v.is_array() ? v : Json::array({v});
        for (const auto& name : list) {
            bool found = false;
            if (name.is_string()) {
                std::string s = name.get<std::string>();
                // 15 is the four sides, 1 + 2 + 4 + 8, without the vehicle, harm and overhead
                // bits.
                if (s == "all") bits |= 15, found = true;
                for (std::size_t b = 0; b < kWallNames.size(); ++b)
                    if (s == kWallNames[b]) bits |= 1 << b, found = true;
            }
            // Also met by a list element that is not a text, such as a number among the names.
            if (!found) {
                error = "unknown wall bit " + name.dump() + " (north, east, south, west, all, vehicleA, vehicleB, harm, overhead)";
                return 0;
            }
        }
        return bits;
    }
    error = "wall bits must be a number or a list of names, not " + kindName(v);
    return 0;
}

// The place of a name in the list is its number, so "left" is 3. On failure the result is 2, down,
// with error set; as 2 is also a valid answer, callers must look at error.
int directionFromJson(const Json& v, std::string& error) {
    static const std::array<const char*, 4> names = {"up", "right", "down", "left"};
    if (intIn(v, 0, 3)) return v.get<int>();
    if (v.is_string())
        for (int d = 0; d < 4; ++d)
            if (v.get<std::string>() == names[static_cast<std::size_t>(d)]) return d;
    error = "direction must be 0..3 or up, right, down, left, not " + v.dump();
    return 2;
}

namespace {

// A layer of a text map: its rows and the source line of each.
struct Grid {
    // rows and lines run in parallel, one line number for each row, and eachCell indexes both with
    // the same r.
    std::vector<std::string> rows;
    std::vector<int> lines;
};

// A grid is one text of rows (a multi-line string) or a list of row texts. False when the layer is not given
// or is not a grid (reported).
bool readGrid(const Document& doc, FieldReader& top, const std::string& layer, Grid& g) {
    // Asking for the layer also marks it as known, so finish() does not report it. An absent layer
    // returns false without a message, leaving the caller to decide whether it was required.
    const Json* v = top.get(layer);
    if (!v) return false;
    g = {};
    if (v->is_string()) {
        // The rows start on the line after the opening quotes.
        g.rows = gridRows(v->get<std::string>());
        for (std::size_t r = 0; r < g.rows.size(); ++r) g.lines.push_back(doc.lineOf(layer) + 1 + static_cast<int>(r));
        return true;
    }
    // An empty list passes too and gives no rows; the size checks of the callers catch that.
    if (v->is_array() && std::all_of(v->begin(), v->end(), [](const Json& row) { return row.is_string(); })) {
        for (std::size_t r = 0; r < v->size(); ++r) {
            g.rows.push_back((*v)[r].get<std::string>());
            g.lines.push_back(doc.lineOf(layer + "[" + std::to_string(r) + "]"));
        }
        return true;
    }
    top.error(layer, "a grid is a text of rows or a list of row texts, not " + kindName(*v));
    return false;
}

// Calls take(cell index, character) for every cell of a grid of the map's size; take returns false for a
// character its legend does not have.
template <typename Take>
void eachCell(const MapLayers& map, const Grid& g, const std::string& layer, const std::string& file, Diagnostics& diag,
              Take&& take) {
    if (static_cast<int>(g.rows.size()) != map.height) {
        diag.add(file, g.lines.empty() ? 0 : g.lines[0], layer,
                 "has " + std::to_string(g.rows.size()) + " rows, the tile grid " + std::to_string(map.height));
        return;
    }
    // All rows are measured before the first cell is taken, so one run reports each bad row. The
    // cell index is row x width + column, 45 for row 2, column 5 of a map 20 wide, and a row of
    // another width would put cells in the wrong place or past the end. Widths count bytes, so a
    // character outside ASCII is wider than 1.
    bool shapeOk = true;
    for (std::size_t r = 0; r < g.rows.size(); ++r)
        if (static_cast<int>(g.rows[r].size()) != map.width) {
            diag.add(file, g.lines[r], layer,
                     "row " + std::to_string(r) + " is " + std::to_string(g.rows[r].size()) + " characters wide, the map " +
                         std::to_string(map.width));
            shapeOk = false;
        }
    if (!shapeOk) return;
    for (std::size_t r = 0; r < g.rows.size(); ++r)
        for (std::size_t c = 0; c < g.rows[r].size(); ++c)
            if (!take(r * static_cast<std::size_t>(map.width) + c, g.rows[r][c]))
                diag.add(file, g.lines[r], layer,
                         std::string("character '") + g.rows[r][c] + "' at column " + std::to_string(c) + " is not in the legend");
}

// The order matters: legends first, then the tile grid, which fixes the size, then the wall and
// foe grids, which are measured against it and overwrite what the tile legend gave.
bool loadTextMap(const std::string& fullPath, const std::string& shownName, MapLayers& map, Diagnostics& diag) {
    Document doc;
    if (!loadDocument(fullPath, shownName, doc, diag)) return false;
    FieldReader top(doc, diag, doc.root, "");
    // Compared with the count at the end, so messages already there from other files do not make
    // this map fail.
    std::size_t before = diag.messages.size();

    // Legends: one character to a value.
    std::map<char, LegendEntry> tileLegend;
    std::map<char, int> wallLegend;
    std::map<char, Json> foeLegend;
    // A legend is optional to the reader itself, but without one the characters of a grid are each
    // reported as not in the legend.
    if (const Json* legend = top.get("legend")) {
        FieldReader lr(doc, diag, *legend, "legend");
        // Runs take for each one-character key of one legend table. A key of another length is
        // reported and skipped, and the rest are still read. The reader passed on has the path of
        // that table, so messages get the line of the entry.
        auto eachChar = [&](const std::string& layer, auto&& take) {
            const Json* t = lr.get(layer);
            if (!t) return;
            if (!t->is_object()) {
                lr.error(layer, "must be a table of characters");
                return;
            }
            FieldReader cr(doc, diag, *t, lr.path(layer));
            for (auto it = t->begin(); it != t->end(); ++it) {
                cr.get(it.key());
                // The size is in bytes and the grids are read byte by byte, so a legend key has to
                // be a single ASCII character.
                if (it.key().size() != 1) {
                    cr.error(it.key(), "a legend key is one character");
                    continue;
                }
                take(cr, it.key(), it.value());
            }
        };
        // A tile is either a bare number or a table that can also give walls and a foe, so a
        // simple map needs no grids beyond the tiles.
        eachChar("tiles", [&](FieldReader& cr, const std::string& key, const Json& v) {
            LegendEntry e;
            if (v.is_object()) {
                FieldReader er(doc, diag, v, cr.path(key));
                e.tile = er.integer("tile", 0, 255, 0);
                if (const Json* w = er.get("walls")) {
                    std::string err;
                    e.walls = wallBitsFromJson(*w, err);
                    e.hasWalls = true;
                    if (!err.empty()) er.error("walls", err);
                }
                if (const Json* f = er.get("foe")) e.foe = *f;
                er.finish();
            } else if (intIn(v, 0, 255)) {
                e.tile = v.get<int>();
            } else {
                cr.error(key, "a tile is a number 0..255 or a table { tile, walls, foe }, not " + v.dump());
            }
            // Stored even after an error, so that a faulty entry is reported once and not again
            // for each cell that uses its character.
            tileLegend[key[0]] = e;
        });
        eachChar("walls", [&](FieldReader& cr, const std::string& key, const Json& v) {
            std::string err;
            wallLegend[key[0]] = wallBitsFromJson(v, err);
            if (!err.empty()) cr.error(key, err);
        });
        // The reference is kept as written, with no check of its form here.
        eachChar("foes", [&](FieldReader&, const std::string& key, const Json& v) { foeLegend[key[0]] = v; });
        lr.finish();
    }

    Grid tileGrid, wallGrid, foeGrid;
    // readGrid also fails for a value of the wrong kind, which it has reported itself, so only a
    // layer that is absent needs a message here. Without tiles there is no size to measure the
    // other grids against, hence the early return.
    if (!readGrid(doc, top, "tiles", tileGrid)) {
        if (!top.has("tiles")) top.error("tiles", "missing (the tile grid)");
        top.finish();
        return false;
    }
    map.height = static_cast<int>(tileGrid.rows.size());
    // The first row sets the width; rows that differ from it are reported by eachCell.
    map.width = tileGrid.rows.empty() ? 0 : static_cast<int>(tileGrid.rows[0].size());
    if (map.width < 1 || map.height < 1 || map.width * map.height > kMaxMapCells) {
        diag.add(shownName, doc.lineOf("tiles"), "tiles", "map size " + std::to_string(map.width) + " x " +
                                                             std::to_string(map.height) + " out of range (1 to " +
                                                             std::to_string(kMaxMapCells) + " tiles)");
        top.finish();
        return false;
    }
    const std::size_t cells = static_cast<std::size_t>(map.width) * map.height;
    // The foes numbers stay 0 in a text map, whose foes go into foeRefs as JSON. A Tiled map does
    // the reverse: it fills foes with numbers and leaves foeRefs null.
    map.tiles.assign(cells, 0);
    map.walls.assign(cells, 0);
    map.foes.assign(cells, 0);
    map.foeRefs.assign(cells, Json());

    eachCell(map, tileGrid, "tiles", shownName, diag, [&](std::size_t i, char ch) {
        auto it = tileLegend.find(ch);
        if (it == tileLegend.end()) return false;
        map.tiles[i] = static_cast<std::uint8_t>(it->second.tile);
        map.walls[i] = static_cast<std::uint8_t>(it->second.walls);
        map.foeRefs[i] = it->second.foe;
        return true;
    });
    // A "walls" grid replaces the legend's bits in each cell, including with 0; the two are not
    // joined. Its characters come from the "walls" legend, so the same character may mean
    // something else in the tile grid.
    if (readGrid(doc, top, "walls", wallGrid))
        eachCell(map, wallGrid, "walls", shownName, diag, [&](std::size_t i, char ch) {
            auto it = wallLegend.find(ch);
            if (it == wallLegend.end()) return false;
            map.walls[i] = static_cast<std::uint8_t>(it->second);
            return true;
        });
    // As with walls, the reference from the grid takes the place of the one the tile legend gave.
    if (readGrid(doc, top, "foes", foeGrid))
        eachCell(map, foeGrid, "foes", shownName, diag, [&](std::size_t i, char ch) {
            auto it = foeLegend.find(ch);
            if (it == foeLegend.end()) return false;
            map.foeRefs[i] = it->second;
            return true;
        });
    top.finish();
    return diag.messages.size() == before;
}

// Tiled: tile layers "tiles", "walls", "foes"; object layers "npcs" and "doors".
bool readTiledMap(const std::string& fullPath, const std::string& shownName, MapLayers& map, Diagnostics& diag);

// The JSON library throws when a field has another kind than the one asked for, for example a text
// where "infinite" should be true or false. Catching it here lets the reader fetch fields directly
// and turns such a file into one message. The map may be partly filled by then.
bool loadTiledMap(const std::string& fullPath, const std::string& shownName, MapLayers& map, Diagnostics& diag) {
    try {
        return readTiledMap(fullPath, shownName, map, diag);
    } catch (const Json::exception& e) {
        diag.add(shownName, 0, "", std::string("not a Tiled map of the expected form: ") + e.what());
        return false;
    }
}

// Cell arrays are replaced, but placements, doors and links are appended to what the map already
// holds, and doors without an id are numbered by that count, so the map should come in empty.
bool readTiledMap(const std::string& fullPath, const std::string& shownName, MapLayers& map, Diagnostics& diag) {
    Document doc;
    if (!loadDocument(fullPath, shownName, doc, diag)) return false;
    const Json& root = doc.root;
    std::size_t before = diag.messages.size();
    // Always returns false, so a fatal problem can be written as one return statement. Inside the
    // layer loop the result is ignored and reading goes on, to report more problems in one run.
    auto fail = [&](const std::string& where, const std::string& reason) {
        diag.add(shownName, 0, where, reason);
        return false;
    };
    if (!intIn(root.value("width", Json()), 1, kMaxMapCells) || !intIn(root.value("height", Json()), 1, kMaxMapCells))
        return fail("", "a Tiled map needs a width and height of 1 to " + std::to_string(kMaxMapCells) + " tiles");
    map.width = root["width"].get<int>();
    map.height = root["height"].get<int>();
    // Each side is at most 32000 by now, so the product is at most 1024000000 and fits a 32-bit
    // int.
    if (map.width * map.height > kMaxMapCells)
        return fail("", "map size " + std::to_string(map.width) + " x " + std::to_string(map.height) + " out of range (1 to " +
                            std::to_string(kMaxMapCells) + " tiles)");
    // Infinite maps keep their cells in chunks instead of one list of width x height numbers.
    if (root.value("infinite", false)) return fail("infinite", "infinite Tiled maps are not supported");
    // The tile size is used as a divisor for object positions, so 0 must not get through. It
    // defaults to 20 when not given.
    if (!intIn(root.value("tilewidth", Json(20)), 1, 1000) || !intIn(root.value("tileheight", Json(20)), 1, 1000))
        return fail("tilewidth", "tile width and height must be 1..1000");
    const int tw = root.value("tilewidth", 20), th = root.value("tileheight", 20);
    std::vector<int> firstGids;
    if (root.contains("tilesets") && root["tilesets"].is_array())
        for (const auto& ts : root["tilesets"])
            if (ts.is_object() && intIn(ts.value("firstgid", Json(1)), 1, 0x1FFFFFFF)) firstGids.push_back(ts.value("firstgid", 1));
    // Turns Tiled's map-wide tile number into the number within its tileset, by taking off the
    // greatest first number that is not above it; the tilesets may be listed in any order. With
    // first numbers 1 and 257, 260 becomes 3 and 5 becomes 4. An empty cell, 0, gives -1 so that
    // it differs from a tileset's tile 0.
    auto localId = [&](std::uint32_t gid) -> int {
        gid &= 0x1FFFFFFFu;  // the flip bits
        if (gid == 0) return -1;
        int first = 1;
        for (int f : firstGids)
            if (f <= static_cast<int>(gid) && f > first) first = f;
        return static_cast<int>(gid) - first;
    };
    const std::size_t cells = static_cast<std::size_t>(map.width) * map.height;
    map.tiles.assign(cells, 0);
    map.walls.assign(cells, 0);
    map.foes.assign(cells, 0);
    map.foeRefs.assign(cells, Json());
    bool haveTiles = false;
    if (!root.contains("layers") || !root["layers"].is_array()) return fail("layers", "missing");
    for (std::size_t li = 0; li < root["layers"].size(); ++li) {
        const Json& layer = root["layers"][li];
        std::string name = layer.value("name", std::string());
        std::string type = layer.value("type", std::string());
        std::string where = "layers[" + std::to_string(li) + "] \"" + name + "\"";
        // Layers that are neither tile nor object layers, such as images, are passed over without
        // a message.
        if (type == "tilelayer") {
            std::vector<std::uint8_t>* target = name == "tiles" ? &map.tiles : name == "walls" ? &map.walls
                                                : name == "foes"                 ? &map.foes
                                                                                 : nullptr;
            if (!target) {
                fail(where, "unknown tile layer (tiles, walls, foes)");
                continue;
            }
            // Tiled's encoded formats store the cells as one text and not as a list of numbers.
            if (!layer.contains("data") || !layer["data"].is_array()) {
                fail(where, "tile data must be a plain list (save the map with the CSV layer format)");
                continue;
            }
            const Json& data = layer["data"];
            // The count alone is not enough: a layer of 10 x 20 has as many cells as a map of 20 x
            // 10, but its rows would fall in the wrong places.
            if (data.size() != cells || layer.value("width", Json(map.width)) != Json(map.width)) {
                fail(where, "has " + std::to_string(data.size()) + " cells, the map " + std::to_string(cells));
                continue;
            }
            haveTiles = haveTiles || name == "tiles";
            for (std::size_t i = 0; i < cells; ++i) {
                // The upper limit is the full unsigned 32 bits because the flip bits sit at the
                // top of the number; localId removes them. The first bad cell ends the layer,
                // which keeps a wrong layer from adding a message for each cell.
                if (!intIn(data[i], 0, 0xFFFFFFFFLL)) {
                    fail(where, "cell " + std::to_string(i) + " is not a tile number");
                    break;
                }
                // An empty cell comes back as -1. In "foes" the added 1 makes it 0, the same as an
                // unmarked cell, and local tile 0 becomes 1. In the other layers it is raised to
                // 0, so an empty cell and tile 0 give the same result.
                int id = localId(data[i].get<std::uint32_t>());
                if (name == "foes") id += 1;  // foe tile k marks formation set k
                if (id < 0) id = 0;
                if (id > 255) {
                    fail(where, "cell " + std::to_string(i) + " value " + std::to_string(id) + " out of range 0..255");
                    break;
                }
                (*target)[i] = static_cast<std::uint8_t>(id);
            }
        } else if (type == "objectgroup") {
            if (name != "npcs" && name != "doors") {
                fail(where, "unknown object layer (npcs, doors)");
                continue;
            }
            const Json objects = layer.value("objects", Json::array());
            for (std::size_t oi = 0; oi < objects.size(); ++oi) {
                const Json& o = objects[oi];
                std::string ow = where + " object " + std::to_string(oi);
                std::map<std::string, Json> props;
                // Tiled keeps custom properties as a list of name and value pairs. They are
                // gathered by name here, and if a name comes twice the later value stays.
                const Json properties = o.value("properties", Json::array());
                if (properties.is_array())
                    for (const auto& p : properties)
                        if (p.is_object() && p.contains("name") && p["name"].is_string())
                            props[p["name"].get<std::string>()] = p.value("value", Json());
                if (!o.is_object() || !o.value("x", Json(0)).is_number() || !o.value("y", Json(0)).is_number()) {
                    fail(ow, "an object needs a numeric x and y");
                    continue;
                }
                // Positions are in pixels. With tiles 20 high, a tile object at y 60 has its top
                // at 40 and so stands in row 2.
                double ox = o.value("x", 0.0), oy = o.value("y", 0.0);
                if (o.contains("gid")) oy -= th;  // tile objects stand on their bottom edge
                // Compared before the conversion: a coordinate far off the map does not fit an int.
                if (!(ox >= 0 && oy >= 0 && ox / tw < map.width && oy / th < map.height)) {
                    fail(ow, "lies outside the map");
                    continue;
                }
                // The check above has ruled out negative positions, so cutting the fraction rounds
                // down: x 47.5 with tiles 20 wide gives 47 / 20 = column 2.
                int x = static_cast<int>(ox) / tw, y = static_cast<int>(oy) / th;
                if (name == "npcs") {
                    Placement p;
                    p.where = ow;
                    p.x = x, p.y = y;
                    // The "npc" property wins over the object's own name. It is kept as JSON
                    // because it may be a number or a text, and is not looked up here.
                    p.npc = props.count("npc") ? props["npc"] : o.value("name", Json(""));
                    if (props.count("direction")) {
                        std::string err;
                        p.direction = directionFromJson(props["direction"], err);
                        // A bad direction is reported but the placement is still added; the
                        // message alone makes the load fail.
                        if (!err.empty()) fail(ow, err);
                    }
                    map.placements.push_back(p);
                } else {
                    DoorSpot d;
                    d.where = ow;
                    d.x = x, d.y = y;
                    if (props.count("id") && !intIn(props["id"], 0, 99)) {
                        fail(ow, "door id must be 0..99");
                        continue;
                    }
                    // A door without an id takes the number of doors read so far, so the third
                    // door gets 2. This is why the door is added to the list only after its id is
                    // settled.
                    d.id = props.count("id") ? props["id"].get<int>() : static_cast<int>(map.doors.size());
                    // A "toMap" property makes the door the start of a link as well. The target
                    // door and both conditions default to 0, and their values are passed on as
                    // written, without a check here.
                    if (props.count("toMap")) {
                        LinkSpec l;
                        l.where = d.where;
                        l.toMap = props["toMap"];
                        l.toDoor = props.count("toDoor") ? props["toDoor"] : Json(0);
                        l.cond1 = props.count("if") ? props["if"] : Json(0);
                        l.cond2 = props.count("if2") ? props["if2"] : Json(0);
                        l.door = d.id >= 0 ? Json(d.id) : Json(static_cast<int>(map.doors.size()));
                        map.links.push_back(l);
                    }
                    map.doors.push_back(d);
                }
            }
        }
    }
    // Without this a map with only walls or objects would pass as one whose tiles are all 0.
    if (!haveTiles) fail("layers", "no tile layer named \"tiles\"");
    return diag.messages.size() == before;
}

}  // namespace

bool loadMapFile(const std::string& fullPath, const std::string& shownName, MapLayers& map, Diagnostics& diag) {
    // The length is compared first, since subtracting from a shorter name would wrap round to a
    // huge position. The match is case-sensitive, so "town.TOML" is turned down.
    auto ends = [&](const std::string& ext) {
        return fullPath.size() >= ext.size() && fullPath.compare(fullPath.size() - ext.size(), ext.size(), ext) == 0;
    };
    if (ends(".toml")) return loadTextMap(fullPath, shownName, map, diag);
    if (ends(".json") || ends(".tmj")) return loadTiledMap(fullPath, shownName, map, diag);
    diag.add(shownName, 0, "", "a map file is a text map (.toml) or a Tiled map (.json, .tmj)");
    return false;
}

}  // namespace qx::build
