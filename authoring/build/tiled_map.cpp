// A Tiled map as the game takes it: which layers hold the tiles, walls, foes, NPCs and doors; the map's
// rectangle (an infinite map cut to the cells painted); and every cell and object turned into the game's
// values, with what the game cannot show refused at its cell.
#include <algorithm>
#include <array>
#include <cmath>
#include <regex>

#include "build/maps.h"
#include "build/tiled.h"

namespace qx::build {

namespace {

// Tiled keeps these flags in the top four bits of a cell's number and the tile in the 28 below:
// 0x80000005 is tile 5 flipped horizontally.
constexpr std::uint32_t kFlipHorizontal = 0x80000000u, kFlipVertical = 0x40000000u, kFlipDiagonal = 0x20000000u,
                        kRotateHex = 0x10000000u, kFlipBits = 0xF0000000u;

// The order is relied on: the values index kRoleNames and byRole, tile layers use the run from
// tilesRole to foesRole, and object layers the run from npcsRole to doorsRole. A new role must
// keep these runs whole, and the arrays of 5 must grow with it.
enum Role { tilesRole, wallsRole, foesRole, npcsRole, doorsRole, noRole };
const char* const kRoleNames[] = {"tiles", "walls", "foes", "npcs", "doors"};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Tries only the roles that fit the layer's kind, so an object layer named "walls" has none.
// Either the name or the class may match. If they name different roles, the earlier in Role wins:
// name "foes" with class "tiles" gives tilesRole.
Role namedRole(const TiledLayer& l) {
    const int first = l.kind == TiledLayer::Kind::tiles ? tilesRole : npcsRole;
    const int last = l.kind == TiledLayer::Kind::tiles ? foesRole : doorsRole;
    for (int r = first; r <= last; ++r)
        if (lowerCase(l.name) == kRoleNames[r] || lowerCase(l.className) == kRoleNames[r]) return static_cast<Role>(r);
    return noRole;
}

// Tiled names a new layer "Tile Layer 1", "Tile Layer 2", ...
bool defaultTileLayerName(const std::string& name) {
    // Static, so that the pattern is built once. The whole name must fit: "tile layer 12" does,
    // "Tile Layer 1 copy" does not.
    static const std::regex pattern("tile layer [0-9]+", std::regex::icase);
    return std::regex_match(name, pattern);
}

std::string cellName(long long x, long long y) { return "cell " + std::to_string(x) + ", " + std::to_string(y); }

// Joins the words for all bits set: 0xC0000001 gives "flipped horizontally, flipped vertically".
std::string flipWords(std::uint32_t gid) {
    std::string s;
    auto add = [&](const char* w) { s += (s.empty() ? "" : ", ") + std::string(w); };
    if (gid & kFlipHorizontal) add("flipped horizontally");
    if (gid & kFlipVertical) add("flipped vertically");
    if (gid & kFlipDiagonal) add("flipped diagonally (rotated)");
    if (gid & kRotateHex) add("rotated by 120 degrees");
    return s;
}

// Turns one TiledMap into MapLayers; run sets the order of the steps. Most faults are noted and
// the work goes on, so that one build reports many of them, while ok remembers that the map cannot
// be used.
struct Interpreter {
    const TiledMap& tm;
    const GameTilesetTest& isGameTileset;
    MapLayers& map;
    Diagnostics& diag;
    bool ok = true;
    std::vector<int> gameTileset;  // per Tiled tileset: -1 not tested yet, 0 no, 1 yes
    // Goes by the same index as gameTileset and holds the reason when a tileset is refused.
    std::vector<std::string> notGameWhy;

    void fail(FilePos pos, const std::string& where, const std::string& reason) {
        diag.add(tm.file, pos, where, reason);
        ok = false;
    }
    std::string layerWhere(const TiledLayer& l) const {
        return (l.kind == TiledLayer::Kind::tiles ? "tile layer " : l.kind == TiledLayer::Kind::objects ? "object layer " : "image layer ") +
               quoted(l.path);
    }

    // The tileset of a tile number (flip bits cleared): the one with the highest firstgid not above it.
    int tilesetOf(std::uint32_t gid) const {
        // The tilesets need not be sorted. With firstgids 1 and 257, number 300 belongs to the
        // second; a number below every firstgid leaves -1.
        int best = -1;
        for (std::size_t i = 0; i < tm.tilesets.size(); ++i)
            if (tm.tilesets[i].firstGid <= gid && (best < 0 || tm.tilesets[i].firstGid > tm.tilesets[static_cast<std::size_t>(best)].firstGid))
                best = static_cast<int>(i);
        return best;
    }
    // Asks the test at the first cell that needs it and keeps the answer, since a layer may ask
    // for the same tileset thousands of times. ts must be a valid index, so the -1 of tilesetOf
    // has to be caught before.
    bool isGame(int ts) {
        auto i = static_cast<std::size_t>(ts);
        if (gameTileset[i] < 0) gameTileset[i] = isGameTileset(tm.tilesets[i], notGameWhy[i]) ? 1 : 0;
        return gameTileset[i] == 1;
    }

    // Assigns the layers their roles; a layer the game has no use for, or two for one role, are mistakes.
    bool roles(std::array<const TiledLayer*, 5>& byRole) {
        // All layers that claim a role are gathered first, so that a clash can name each of them.
        std::array<std::vector<const TiledLayer*>, 5> candidates;
        std::vector<const TiledLayer*> unnamedTiles;
        int visibleTileLayers = 0;
        for (const TiledLayer& l : tm.layers) {
            // A hidden layer takes no role and gets no complaint, which is why the messages below
            // offer hiding as a way out.
            if (!l.visible) continue;
            if (l.kind == TiledLayer::Kind::image) {
                fail(l.pos, layerWhere(l), "the game cannot show image layers (hide the layer to leave it out)");
                continue;
            }
            if (l.kind == TiledLayer::Kind::tiles) ++visibleTileLayers;
            Role r = namedRole(l);
            // A layer still called "Tile Layer 1" counts as one for the tiles, so two such layers
            // clash. A broken layer without a role is passed over, because it was reported when it
            // was read.
            if (r != noRole) candidates[r].push_back(&l);
            else if (l.kind == TiledLayer::Kind::tiles && defaultTileLayerName(l.name)) candidates[tilesRole].push_back(&l);
            else if (l.kind == TiledLayer::Kind::tiles && !l.broken) unnamedTiles.push_back(&l);
        }
        // A lone visible tile layer serves as the tiles under whatever name, say "Ground". As soon
        // as a second is visible, even one named walls, the first needs a proper name.
        if (candidates[tilesRole].empty() && visibleTileLayers == 1 && unnamedTiles.size() == 1) {
            candidates[tilesRole].push_back(unnamedTiles[0]);
            unnamedTiles.clear();
        }
        for (const TiledLayer* l : unnamedTiles)
            fail(l->pos, layerWhere(*l),
                 "is none of the game's layers tiles, walls and foes (give it one of these names or classes, or hide it)");
        for (int r = 0; r < 5; ++r) {
            if (candidates[r].size() > 1) {
                std::string names;
                for (std::size_t k = 0; k < candidates[r].size(); ++k)
                    names += (k == 0 ? "" : k + 1 == candidates[r].size() ? " and " : ", ") + quoted(candidates[r][k]->path);
                fail(candidates[r][1]->pos, layerWhere(*candidates[r][1]),
                     std::string("two layers for the map's ") + kRoleNames[r] + ": " + names + " (rename or hide all but one)");
            }
            // run takes just the three tile layers from byRole. The npcs and doors layers are
            // sorted here for the clash check, and run goes over all object layers itself.
            byRole[static_cast<std::size_t>(r)] = candidates[r].empty() ? nullptr : candidates[r][0];
        }
        const bool anyBroken = std::any_of(tm.layers.begin(), tm.layers.end(), [](const TiledLayer& l) { return l.broken; });
        // Said only when nothing else explains the gap: an unnamed layer reported above, or a
        // broken one, may be the very layer that is missing.
        if (!byRole[tilesRole] && ok && !anyBroken)
            fail(tm.pos, "", "has no tile layer for the map's tiles (name one \"tiles\", or keep a single tile layer)");
        return ok;
    }

    // The map's rectangle in Tiled's cells: the whole map, or for an infinite map the cells painted on the
    // tile layers the game uses.
    bool bounds(const std::array<const TiledLayer*, 5>& byRole, long long& x0, long long& y0) {
        if (!tm.infinite) {
            x0 = 0, y0 = 0;
            map.width = tm.width, map.height = tm.height;
        } else {
            long long minX = 0, minY = 0, maxX = -1, maxY = -1;
            bool any = false;
            // Walls and foes count too, so a wall painted beyond the tiles widens the map.
            for (int r = tilesRole; r <= foesRole; ++r)
                if (const TiledLayer* l = byRole[static_cast<std::size_t>(r)])
                    for (const TiledChunk& c : l->chunks)
                        for (int y = 0; y < c.height; ++y)
                            for (int x = 0; x < c.width; ++x) {
                                if (c.gids[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(x)] == 0)
                                    continue;
                                // Chunks may lie at negative places: column 3 of a chunk at x -16
                                // is cell -13.
                                long long cx = c.x + x, cy = c.y + y;
                                // The first painted cell sets all four limits. Starting from 0
                                // instead would stretch the rectangle to the origin, however far
                                // away the painting lies.
                                if (!any) minX = maxX = cx, minY = maxY = cy, any = true;
                                minX = std::min(minX, cx), maxX = std::max(maxX, cx);
                                minY = std::min(minY, cy), maxY = std::max(maxY, cy);
                            }
            if (!any) {
                fail(tm.pos, "", "the infinite map has no painted cells");
                return false;
            }
            // The top left corner in Tiled's cells, which cells and objects subtract to get the
            // game's own. Painted from x -13 to 6, the map has x0 -13 and width 20.
            x0 = minX, y0 = minY;
            long long w = maxX - minX + 1, h = maxY - minY + 1;
            // Tested in long long, before the sizes are narrowed to int.
            if (w * h > kMaxMapCells) {
                fail(tm.pos, "", "the painted cells span " + std::to_string(w) + " x " + std::to_string(h) + " tiles (from " +
                                     cellName(minX, minY) + "), more than a map's " + std::to_string(kMaxMapCells));
                return false;
            }
            map.width = static_cast<int>(w), map.height = static_cast<int>(h);
        }
        // This is the test for a finite map; an infinite one that gets here has already passed the
        // same limits.
        if (map.width < 1 || map.height < 1 || static_cast<long long>(map.width) * map.height > kMaxMapCells) {
            fail(tm.pos, "", "map size " + std::to_string(map.width) + " x " + std::to_string(map.height) + " out of range (1 to " +
                                 std::to_string(kMaxMapCells) + " tiles)");
            return false;
        }
        // The arrays must have their full size before cells writes into them by index. Cells left
        // unpainted, or refused later, keep the 0 set here.
        const std::size_t cells = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
        map.tiles.assign(cells, 0);
        map.walls.assign(cells, 0);
        map.foes.assign(cells, 0);
        map.foeRefs.assign(cells, Json());
        return true;
    }

    // One mistake of a kind per layer, at its first cell, with the count of the others.
    struct CellFault {
        // Counts the cells after the first: -1 means no fault, 0 a single cell, 4 five cells.
        long long x = 0, y = 0, more = -1;
        std::string reason;
        void note(long long cx, long long cy, std::string why) {
            if (++more == 0) x = cx, y = cy, reason = std::move(why);
        }
    };

    // Writes one tile layer into the game's array for its role. A faulty cell is noted and
    // skipped, and the rest of the layer is still checked.
    void cells(const TiledLayer& l, Role role, long long x0, long long y0) {
        std::vector<std::uint8_t>& target = role == tilesRole ? map.tiles : role == wallsRole ? map.walls : map.foes;
        CellFault flipped, foreign, range, unknown;
        for (const TiledChunk& c : l.chunks)
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    std::uint32_t gid = c.gids[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(x)];
                    long long cx = c.x + x, cy = c.y + y;  // as Tiled shows the cell
                    long long mx = cx - x0, my = cy - y0;
                    if (gid == 0) continue;
                    if (mx < 0 || my < 0 || mx >= map.width || my >= map.height) continue;  // a finite layer's cells are all inside
                    // Must come before tilesetOf, which expects the bits cleared: with a flip bit
                    // set, the number would be above every firstgid and land in the wrong tileset.
                    if (gid & kFlipBits) {
                        flipped.note(cx, cy, flipWords(gid));
                        continue;
                    }
                    int ts = tilesetOf(gid);
                    if (ts < 0) {
                        unknown.note(cx, cy, "tile " + std::to_string(gid) + " is of no tileset of the map");
                        continue;
                    }
                    const TiledTileset& t = tm.tilesets[static_cast<std::size_t>(ts)];
                    // Counts from 0 within the tileset: number 260 with firstgid 257 is tile 3.
                    long long id = gid - t.firstGid;
                    // Only the tiles are drawn from the game's tileset. On the walls and foes
                    // layers a tile is just a number, so they may be painted with any tileset.
                    if (role == tilesRole && !isGame(ts)) {
                        foreign.note(cx, cy, "is a tile of tileset " + quoted(t.name) + ", " + notGameWhy[static_cast<std::size_t>(ts)]);
                        continue;
                    }
                    if (role == foesRole) id += 1;  // foe tile k marks formation set k + 1 (0: no battles)
                    // The arrays hold bytes. Because of the shift just above, the last foe tile
                    // that fits is 254, stored as 255.
                    if (id > 255) {
                        range.note(cx, cy, "tile " + std::to_string(id) + " of tileset " + quoted(t.name) + " is beyond the game's 0..255");
                        continue;
                    }
                    // The row length here is the map's, while the read above used the chunk's.
                    target[static_cast<std::size_t>(my) * static_cast<std::size_t>(map.width) + static_cast<std::size_t>(mx)] =
                        static_cast<std::uint8_t>(id);
                }
        // Each kind gives at most one message, so a layer painted throughout from a wrong tileset
        // does not flood the report.
        for (CellFault* f : {&flipped, &foreign, &range, &unknown}) {
            if (f->more < 0) continue;
            std::string reason = cellName(f->x, f->y) + " " + (f == &flipped ? "is " + f->reason + "; the game draws tiles only as they are"
                                                               : f == &foreign ? f->reason
                                                                               : f->reason);
            // These two reasons begin with the tile and not with a verb, so they follow a colon:
            // "cell 4, 7: tile 900 is of no tileset of the map".
            if (f == &range || f == &unknown) reason = cellName(f->x, f->y) + ": " + f->reason;
            if (f->more > 0) reason += " (and " + std::to_string(f->more) + " more cell" + (f->more == 1 ? "" : "s") + ")";
            fail(l.pos, layerWhere(l), reason);
        }
    }

    // Turns each object of a layer into an NPC placement or a door. layerRole is noRole for a
    // layer not named npcs or doors; its objects then need a class of their own.
    void objects(const TiledLayer& l, Role layerRole, long long x0, long long y0) {
        // Kept as double, since objects lie at fractions of a pixel and the division below must
        // not drop them early.
        const double tw = tm.tileWidth, th = tm.tileHeight;
        int unclassed = 0;
        const TiledObject* firstUnclassed = nullptr;
        for (const TiledObject& o : l.objects) {
            std::string where = layerWhere(l) + " object " + std::to_string(o.id) + (o.name.empty() ? "" : " " + quoted(o.name));
            std::string cls = lowerCase(o.className);
            // The object's class goes before the layer: a door in the layer npcs is a door. The
            // layer's role serves only objects without a class.
            Role role = cls == "npc" ? npcsRole : cls == "door" ? doorsRole : cls.empty() ? layerRole : noRole;
            if (!cls.empty() && role == noRole) {
                fail(o.pos, where, "class " + quoted(o.className) + " is neither npc nor door");
                continue;
            }
            if (role == noRole) {
                // Only counted here and reported once after the loop, at the first such object.
                if (unclassed++ == 0) firstUnclassed = &o;
                continue;
            }
            double ox = o.x, oy = o.y - (o.tileObject ? th : 0);  // tile objects stand on their bottom edge
            // Needs floor and not a cast, which rounds towards 0: with tiles 16 wide, x -5 lies in
            // cell -1 and is refused, while a cast would put it in cell 0. A tile object at y 48
            // with tiles 16 high has oy 32 and stands in row 2.
            double fx = std::floor(ox / tw) - static_cast<double>(x0), fy = std::floor(oy / th) - static_cast<double>(y0);
            // Tested while still double, because casting a value beyond int's range is undefined.
            // The negated form also refuses a position that is not a number.
            if (!(fx >= 0 && fy >= 0 && fx < map.width && fy < map.height)) {
                fail(o.pos, where, "lies outside the map (at " + std::to_string(static_cast<long long>(o.x)) + ", " +
                                       std::to_string(static_cast<long long>(o.y)) + " pixels)");
                continue;
            }
            const int x = static_cast<int>(fx), y = static_cast<int>(fy);
            auto prop = [&](const char* name) -> const Json* {
                auto it = o.properties.find(name);
                return it == o.properties.end() ? nullptr : &it->second;
            };
            const std::vector<std::string> known =
                role == npcsRole ? std::vector<std::string>{"npc", "direction"} : std::vector<std::string>{"id", "toMap", "toDoor", "if", "if2"};
            // An unknown name, such as a misspelt "tomap", is a mistake and not ignored, as the
            // door would otherwise lose its link without a word. The object is still read on, to
            // find its other faults.
            for (const auto& [name, value] : o.properties)
                if (std::find(known.begin(), known.end(), name) == known.end()) {
                    std::string list;
                    for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
                    fail(o.pos, where, "unknown property " + quoted(name) + " of " + (role == npcsRole ? "an NPC" : "a door") + " (" + list + ")");
                }
            if (role == npcsRole) {
                Placement p;
                p.where = where, p.pos = o.pos, p.x = x, p.y = y;
                // The property npc goes before the object's name. With neither, the name is empty
                // and the object is refused below.
                p.npc = prop("npc") ? *prop("npc") : Json(o.name);
                if (p.npc == Json("")) {
                    fail(o.pos, where, "names no NPC definition (give the object the definition's name, or the property npc)");
                    continue;
                }
                if (const Json* d = prop("direction")) {
                    std::string err;
                    p.direction = directionFromJson(*d, err);
                    // The NPC is still added after a bad direction; ok is false, so the map fails
                    // anyway.
                    if (!err.empty()) fail(o.pos, where, err);
                }
                map.placements.push_back(p);
                continue;
            }
            DoorSpot d;
            d.where = where, d.pos = o.pos, d.x = x, d.y = y;
            if (const Json* id = prop("id"); id && !intIn(*id, 0, 99)) {
                fail(o.pos, where, "door id must be 0..99");
                continue;
            }
            // A door without an id takes the number of doors read so far in all layers, so the
            // third gets 2. Putting a door in front of it changes that number, and links from
            // other maps go by it.
            d.id = prop("id") ? prop("id")->get<int>() : static_cast<int>(map.doors.size());
            if (const Json* toMap = prop("toMap")) {
                LinkSpec link;
                link.where = where, link.pos = o.pos;
                link.toMap = *toMap;
                link.toDoor = prop("toDoor") ? *prop("toDoor") : Json(0);
                link.cond1 = prop("if") ? *prop("if") : Json(0);
                link.cond2 = prop("if2") ? *prop("if2") : Json(0);
                link.door = d.id;
                map.links.push_back(link);
            }
            map.doors.push_back(d);
        }
        if (unclassed > 0)
            fail(firstUnclassed->pos, layerWhere(l),
                 std::to_string(unclassed) + " object" + (unclassed == 1 ? " is" : "s are") +
                     " neither an NPC nor a door (give them the class npc or door, put them in a layer named npcs or doors, or hide the layer)");
    }

    // The order matters: roles picks the layers bounds measures, and bounds sets the corner and
    // the arrays that cells and objects need. A failure in one of these early steps ends the work,
    // since the later ones would have nothing sound to build on.
    bool run() {
        if (tm.orientation != "orthogonal") {
            fail(tm.pos, "", "orientation " + tm.orientation + ": the game shows orthogonal maps only");
            return false;
        }
        // objects divides by these sizes, so 0 must not get through.
        if (tm.tileWidth < 1 || tm.tileHeight < 1 || tm.tileWidth > 1000 || tm.tileHeight > 1000) {
            fail(tm.pos, "", "tile width and height must be 1..1000");
            return false;
        }
        // Both need one entry per tileset before cells first calls isGame.
        gameTileset.assign(tm.tilesets.size(), -1);
        notGameWhy.assign(tm.tilesets.size(), "");
        std::array<const TiledLayer*, 5> byRole{};
        if (!roles(byRole)) return false;
        long long x0 = 0, y0 = 0;
        if (!bounds(byRole, x0, y0)) return false;
        // A broken layer was reported when it was read and may hold only part of its chunks, so
        // its cells are not taken.
        for (int r = tilesRole; r <= foesRole; ++r)
            if (const TiledLayer* l = byRole[static_cast<std::size_t>(r)]; l && !l->broken) cells(*l, static_cast<Role>(r), x0, y0);
        // Goes over every visible object layer, with or without a role, because an object's own
        // class is enough to make it an NPC or a door.
        for (const TiledLayer& l : tm.layers)
            if (l.visible && l.kind == TiledLayer::Kind::objects && !l.broken) objects(l, namedRole(l), x0, y0);
        return ok;
    }
};

}  // namespace

// The braces fill Interpreter by position and must follow its members. After false, map may be
// partly filled and diag holds the reasons.
bool tiledToLayers(const TiledMap& tm, const GameTilesetTest& isGameTileset, MapLayers& map, Diagnostics& diag) {
    Interpreter in{tm, isGameTileset, map, diag, true, {}, {}};
    return in.run();
}

}  // namespace qx::build
