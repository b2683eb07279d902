/*
 * Loads a map file into MapLayers and turns the JSON forms of wall bits and directions into
 * numbers. loadMapFile picks the route by extension: a text map is read here through its legends
 * and character grids, while a Tiled map goes through readTmx or readTmj and then tiledToLayers.
 * In a text map the tile grid comes first, since it sets the size and the starting walls and foes
 * that the other grids replace. Mistakes are gathered in Diagnostics, and a load succeeds only
 * when it added no message.
 */
#include "build/maps.h"
#include "build/tiled.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>

namespace qx::build {

namespace {

// The position of a name is its bit number: north is 1, east 2, south 4, west 8, and overhead, the
// last, 128.
constexpr std::array<const char*, 8> kWallNames = {"north", "east", "south", "west", "vehicleA", "vehicleB", "harm", "overhead"};

// Blank rows at either end are dropped, so the closing quotes may stand on their own line. Blank
// rows in the middle stay and fail the width check later.
std::vector<std::string> gridRows(const std::string& text) {
    std::vector<std::string> rows;
    std::string row;
    std::istringstream in(text);
    while (std::getline(in, row)) {
        // Files with CRLF line ends would otherwise have rows one character too wide.
        if (!row.empty() && row.back() == '\r') row.pop_back();
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    while (!rows.empty() && rows.front().empty()) rows.erase(rows.begin());
    return rows;
}

struct LegendEntry {
    int tile = 0, walls = 0;
    bool hasWalls = false;
    Json foe;  // formation set reference, null = none
};

}  // namespace

// Takes a number, one name or a list of names; ["north", "west", "harm"] gives 1 + 8 + 64 = 73,
// and an empty list 0. error is written only on failure, so it must be empty on entry for the
// caller to tell a failure from a plain 0.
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
        Json list = v.is_array() ? v : Json::array({v});
        for (const auto& name : list) {
            bool found = false;
            if (name.is_string()) {
                std::string s = name.get<std::string>();
                // "all" means the four sides only (1 + 2 + 4 + 8 = 15), not the vehicle, harm or
                // overhead bits.
                if (s == "all") bits |= 15, found = true;
                for (std::size_t b = 0; b < kWallNames.size(); ++b)
                    if (s == kWallNames[b]) bits |= 1 << b, found = true;
            }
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

// A bad value fills error and gives 2 (down), a valid direction, so the caller must look at error
// and not at the result.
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
    // rows[r] and lines[r] belong together; both lists must stay the same length because messages
    // look up the line by row number.
    std::vector<std::string> rows;
    std::vector<int> lines;
};

// A grid is one text of rows (a multi-line string) or a list of row texts. False when the layer is not given
// or is not a grid (reported).
bool readGrid(const Document& doc, FieldReader& top, const std::string& layer, Grid& g) {
    // Asking through get marks the layer as known, so finish does not report it as an unknown
    // field.
    const Json* v = top.get(layer);
    if (!v) return false;
    g = {};
    if (v->is_string()) {
        // The rows start on the line after the opening quotes.
        g.rows = gridRows(v->get<std::string>());
        for (std::size_t r = 0; r < g.rows.size(); ++r) g.lines.push_back(doc.lineOf(layer) + 1 + static_cast<int>(r));
        return true;
    }
    // An empty list passes this test and gives a grid without rows, which the size checks of the
    // callers then refuse.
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
    // All rows are measured before any cell is handed out, so every bad row is reported in one run
    // and take never gets an index outside the map's layers.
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

bool loadTextMap(const std::string& fullPath, const std::string& shownName, MapLayers& map, Diagnostics& diag) {
    Document doc;
    if (!loadDocument(fullPath, shownName, doc, diag)) return false;
    FieldReader top(doc, diag, doc.root, "");
    // The helpers below report mistakes without returning them, so success is judged at the end by
    // whether the message count has grown.
    std::size_t before = diag.messages.size();

    // Legends: one character to a value.
    std::map<char, LegendEntry> tileLegend;
    std::map<char, int> wallLegend;
    std::map<char, Json> foeLegend;
    if (const Json* legend = top.get("legend")) {
        FieldReader lr(doc, diag, *legend, "legend");
        // Walks one legend table and calls take for each usable key; a bad key is reported and
        // skipped so that the rest is still checked.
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
                // size() counts bytes, so a character outside ASCII, which takes several bytes in
                // UTF-8, is refused. The grids are read byte by byte in the same way.
                if (it.key().size() != 1) {
                    cr.error(it.key(), "a legend key is one character");
                    continue;
                }
                take(cr, it.key(), it.value());
            }
        };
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
                // The reference is kept as it was written; its content is not checked here.
                if (const Json* f = er.get("foe")) e.foe = *f;
                er.finish();
            } else if (intIn(v, 0, 255)) {
                e.tile = v.get<int>();
            } else {
                cr.error(key, "a tile is a number 0..255 or a table { tile, walls, foe }, not " + v.dump());
            }
            // Stored even after a mistake was reported, with tile 0 if need be, so that the cells
            // using this character do not each add a "not in the legend" message.
            tileLegend[key[0]] = e;
        });
        eachChar("walls", [&](FieldReader& cr, const std::string& key, const Json& v) {
            std::string err;
            wallLegend[key[0]] = wallBitsFromJson(v, err);
            if (!err.empty()) cr.error(key, err);
        });
        eachChar("foes", [&](FieldReader&, const std::string& key, const Json& v) { foeLegend[key[0]] = v; });
        lr.finish();
    }

    Grid tileGrid, wallGrid, foeGrid;
    if (!readGrid(doc, top, "tiles", tileGrid)) {
        // readGrid has already reported a grid of the wrong kind; only an absent one still needs a
        // message.
        if (!top.has("tiles")) top.error("tiles", "missing (the tile grid)");
        // Called on the early exits too, so that unknown fields are reported together with the
        // first mistake.
        top.finish();
        return false;
    }
    map.height = static_cast<int>(tileGrid.rows.size());
    // The first row sets the width; eachCell then holds every row of every grid to it.
    map.width = tileGrid.rows.empty() ? 0 : static_cast<int>(tileGrid.rows[0].size());
    if (map.width < 1 || map.height < 1 || map.width * map.height > kMaxMapCells) {
        diag.add(shownName, doc.lineOf("tiles"), "tiles", "map size " + std::to_string(map.width) + " x " +
                                                             std::to_string(map.height) + " out of range (1 to " +
                                                             std::to_string(kMaxMapCells) + " tiles)");
        top.finish();
        return false;
    }
    const std::size_t cells = static_cast<std::size_t>(map.width) * map.height;
    // All layers get their full size up front because the callbacks below write by cell index.
    // foes stays 0 here: a text map's formation references go to foeRefs.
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
    // Runs after the tiles because a walls grid replaces the bits from the tile legend and does
    // not add to them: a tile with walls 15 under a character worth 0 ends up with 0. Without this
    // grid the tile's bits stay.
    if (readGrid(doc, top, "walls", wallGrid))
        eachCell(map, wallGrid, "walls", shownName, diag, [&](std::size_t i, char ch) {
            auto it = wallLegend.find(ch);
            if (it == wallLegend.end()) return false;
            map.walls[i] = static_cast<std::uint8_t>(it->second);
            return true;
        });
    // The same rule for formations: a foes grid overrides the foe given with a tile.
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

bool loadTiledMap(const std::string& fullPath, const std::string& shownName, bool xml, const GameTilesetTest& isGameTileset,
                  MapLayers& map, Diagnostics& diag) {
    // tiledToLayers reports through diag, so the message count decides here as well.
    const std::size_t before = diag.messages.size();
    TiledMap tm;
    bool read = xml ? readTmx(fullPath, shownName, tm, diag) : readTmj(fullPath, shownName, tm, diag);
    // A map whose file or tilesets cannot be read is not looked at further: every later message would follow
    // from the first.
    if (!read) return false;
    tiledToLayers(tm, isGameTileset, map, diag);
    return diag.messages.size() == before;
}

}  // namespace

// The extension is compared in lower case, so "MAP.TMX" works. isGameTileset matters only to Tiled
// maps. After false, map may be partly filled and should not be used.
bool loadMapFile(const std::string& fullPath, const std::string& shownName, const GameTilesetTest& isGameTileset,
                 MapLayers& map, Diagnostics& diag) {
    const std::string lower = lowerCase(fullPath);
    if (lower.ends_with(".toml")) return loadTextMap(fullPath, shownName, map, diag);
    if (lower.ends_with(".tmx")) return loadTiledMap(fullPath, shownName, true, isGameTileset, map, diag);
    if (lower.ends_with(".json") || lower.ends_with(".tmj")) return loadTiledMap(fullPath, shownName, false, isGameTileset, map, diag);
    diag.add(shownName, 0, "", "a map file is a text map (.toml) or a Tiled map (.tmx, .tmj, .json)");
    return false;
}

}  // namespace qx::build
