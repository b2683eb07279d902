// Tiled maps as Tiled saves them: both file formats, every layer encoding, finite and infinite, with external
// tilesets, templates and group layers, all give the lumps of the same map written as a text grid; what the
// game cannot show is refused at its cell.
#include <zlib.h>
#include <zstd.h>

#include "build_fixture.h"

namespace qx::build::test {
namespace {

// The map of every case: 6 x 4 cells, as gids of the map's three tilesets (tiles from 1, walls from 257,
// foes from 513; 0 empty).
constexpr int kW = 6, kH = 4;
// A gid less its tileset's first gid is the tile number the grid map's legend gives: 6 is tile 5
// ("#"), 161 is tile 160 ("~"), 3 is tile 2 (":"). These lists and kGridMap describe the same
// cells, so a change to one needs the same change in the other.
const std::vector<std::uint32_t> kTiles = {1, 6, 1, 1, 1, 1, 161, 1, 1, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
// The number inside the walls tileset carries the wall flags: 15 matches "all" in the grid legend,
// 1 matches "north", and 143 is 15 + 128, "all" together with "overhead".
const std::vector<std::uint32_t> kWalls = {0, 257 + 15, 0, 0, 0, 0, 257 + 143, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 257 + 1};
// 513 is the first tile of the foes tileset and has to mean the first formation set, the "field"
// that SetUp adds.
const std::vector<std::uint32_t> kFoes = {513, 513, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The reference that the Tiled files are measured against. It holds cells only; the NPC, door and
// link that a Tiled file carries as objects have to come from the manifest when this map is used.
constexpr const char* kGridMap = R"(tiles = """
.#....
~..::.
......
.....,
"""
walls = """
.x....
o.....
......
.....n
"""
foes = """
11....
......
......
......
"""
[legend.tiles]
"." = 0
"#" = 5
"~" = 160
":" = 2
"," = 1
[legend.walls]
"." = 0
"x" = "all"
"o" = ["all", "overhead"]
"n" = ["north"]
[legend.foes]
"1" = "field"
"." = "none"
)";

enum class Format { tmx, tmj };
// xmlTiles, one element per cell, exists only in the XML format; the list of cases leaves it out
// for tmj.
enum class Encoding { csv, base64, zlib, gzip, zstd, xmlTiles };

// The three compression names go into the map files as the value of "compression", so they must be
// spelled as Tiled spells them. The others serve only in the names of the test's files.
std::string encodingName(Encoding e) {
    switch (e) {
        case Encoding::csv: return "csv";
        case Encoding::base64: return "base64";
        case Encoding::zlib: return "zlib";
        case Encoding::gzip: return "gzip";
        case Encoding::zstd: return "zstd";
        case Encoding::xmlTiles: return "xml";
    }
    return "";
}

// Packs three bytes into 24 bits and cuts them into four 6-bit digits. Bytes missing at the end
// count as zero and their digits become "=": the single byte 1 gives v = 0x010000, digits 0 and
// 16, thus "AQ==".
std::string base64(const std::vector<std::uint8_t>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint32_t>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<std::uint32_t>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& raw, Encoding e) {
    // Output is made in a single call, so the buffer must hold the whole result even when the data
    // does not shrink; the 256 spare bytes leave room for headers and trailers. Both branches then
    // cut it to the size really written.
    std::vector<std::uint8_t> out(raw.size() + 256);
    if (e == Encoding::zstd) {
        out.resize(ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 3));
        return out;
    }
    // The zeroed structure leaves the allocator fields null, which makes zlib use its own;
    // deflateInit2 reads them.
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    // The compressed body is of the same kind in both cases.
    deflateInit2(&z, 9, Z_DEFLATED, e == Encoding::gzip ? 16 + MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // All input is present and the output has room, so one call with Z_FINISH completes the
    // stream, checksum included.
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Cell data as Tiled writes it into a <data> element or a "data" field.
std::string cellText(const std::vector<std::uint32_t>& gids, int width, Encoding e) {
    // Each row ends in a comma and a line break, but the very last cell has neither, since a
    // trailing comma would be invalid in the JSON array that tmjData puts around this text. The
    // row breaks also count in the line numbers the refusal tests expect.
    if (e == Encoding::csv) {
        std::string s;
        for (std::size_t i = 0; i < gids.size(); ++i)
            s += std::to_string(gids[i]) + (i + 1 == gids.size() ? "" : i % static_cast<std::size_t>(width) + 1 == static_cast<std::size_t>(width) ? ",\n" : ",");
        return s;
    }
    if (e == Encoding::xmlTiles) {
        std::string s;
        // An empty cell is an element without a gid, not one with gid 0.
        for (auto g : gids) s += g ? "   <tile gid=\"" + std::to_string(g) + "\"/>\n" : "   <tile/>\n";
        return s;
    }
    // The binary encodings share one layout: four bytes per gid, lowest byte first, whatever the
    // machine's own byte order. Gid 257 becomes 01 01 00 00.
    std::vector<std::uint8_t> raw;
    for (auto g : gids)
        for (int b = 0; b < 4; ++b) raw.push_back(static_cast<std::uint8_t>(g >> (8 * b)));
    return base64(e == Encoding::base64 ? raw : compressed(raw, e));
}

// A layer's cells cut into Tiled's 16 x 16 chunks of an infinite map, the map's cell (0, 0) at Tiled's
// (ox, oy).
struct Chunk {
    // The chunk's top left cell in Tiled's coordinates, which may be negative, and always a
    // multiple of 16; gids holds its 256 cells row by row.
    int x, y;
    std::vector<std::uint32_t> gids;
};
std::vector<Chunk> chunks(const std::vector<std::uint32_t>& gids, int ox, int oy) {
    std::vector<Chunk> out;
    // Integer division rounds towards zero, which would put -3 into the chunk at 0. Negative
    // values are therefore rounded up in size first: -3 gives -((3 + 15) / 16 * 16) = -16, and -16
    // stays -16.
    auto floor16 = [](int v) { return v >= 0 ? v / 16 * 16 : -((-v + 15) / 16 * 16); };
    for (int cy = floor16(oy); cy < oy + kH; cy += 16)
        for (int cx = floor16(ox); cx < ox + kW; cx += 16) {
            Chunk c{cx, cy, std::vector<std::uint32_t>(256, 0)};
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    // From a chunk cell to the map's own cell: in the chunk at (-16, -16) with
                    // offset (-3, -2), x = 13 and y = 14 give map cell (0, 0). Positions outside
                    // the map keep gid 0.
                    int mx = cx + x - ox, my = cy + y - oy;
                    if (mx >= 0 && my >= 0 && mx < kW && my < kH) c.gids[static_cast<std::size_t>(y * 16 + x)] = gids[static_cast<std::size_t>(my * kW + mx)];
                }
            out.push_back(c);
        }
    return out;
}

// One way of saving the map. The content is the same for every combination, so any difference in
// the lumps comes from reading the file.
struct MapCase {
    Format format;
    Encoding encoding;
    bool infinite;
};

// Negative offsets smaller than the map put its cells on columns -3 to 2 and rows -2 to 1. The
// layer is thereby split over four chunks, at -16 and 0 each way, and a reader has to join them
// and shift the objects by the same amount.
constexpr int kOx = -3, kOy = -2;  // where an infinite map's cells lie in Tiled

std::string tmxData(const std::vector<std::uint32_t>& gids, const MapCase& c) {
    // Plain cell elements carry no attribute at all, csv only the encoding, and the compressed
    // forms name base64 as the encoding with the compression beside it.
    std::string attrs = c.encoding == Encoding::xmlTiles ? ""
                        : c.encoding == Encoding::csv    ? " encoding=\"csv\""
                                                         : " encoding=\"base64\"" + (c.encoding == Encoding::base64 ? std::string()
                                                                                     : " compression=\"" + encodingName(c.encoding) + "\"");
    std::string s = "  <data" + attrs + ">\n";
    if (!c.infinite) return s + cellText(gids, kW, c.encoding) + "\n</data>\n";
    // Rows inside a chunk are 16 cells wide, not kW, and each chunk is encoded and compressed on
    // its own.
    for (const Chunk& ch : chunks(gids, kOx, kOy))
        s += "   <chunk x=\"" + std::to_string(ch.x) + "\" y=\"" + std::to_string(ch.y) + "\" width=\"16\" height=\"16\">\n" +
             cellText(ch.gids, 16, c.encoding) + "\n</chunk>\n";
    return s + "  </data>\n";
}

std::string tmjData(const std::vector<std::uint32_t>& gids, const MapCase& c) {
    // In JSON the csv form is a real array of numbers, while the base64 forms are a string.
    auto one = [&](const std::vector<std::uint32_t>& g, int width) {
        return c.encoding == Encoding::csv ? "[" + cellText(g, width, c.encoding) + "]" : "\"" + cellText(g, width, c.encoding) + "\"";
    };
    // The returned text is a run of fields that each end in a comma, because the layer's remaining
    // fields are written straight after it. For csv the encoding field is left out.
    std::string enc = c.encoding == Encoding::csv ? "" : "\"encoding\":\"base64\",\n";
    if (c.encoding != Encoding::csv && c.encoding != Encoding::base64) enc += "\"compression\":\"" + encodingName(c.encoding) + "\",\n";
    if (!c.infinite) return enc + "\"data\":" + one(gids, kW) + ",\n";
    std::string s = enc + "\"chunks\":[";
    bool first = true;
    for (const Chunk& ch : chunks(gids, kOx, kOy)) {
        s += std::string(first ? "" : ",\n") + "{\"data\":" + one(ch.gids, 16) + ", \"height\":16, \"width\":16, \"x\":" + std::to_string(ch.x) +
             ", \"y\":" + std::to_string(ch.y) + "}";
        first = false;
    }
    // The start is written as a fixed -16, the corner of the first chunk for the present kOx and
    // kOy. Offsets that move the first chunk need new values here.
    return s + "],\n\"startx\":-16, \"starty\":-16,\n";
}

// The map as Tiled saves it: the tiles layer under its default name inside a group, the walls layer named in
// another case, the foe layer by its class; a hidden layer and a hidden image layer that must be left out;
// tilesets embedded and in files of both formats; the NPC from a template, the door told apart by its class.
std::string tiledMap(const MapCase& c) {
    // Objects: the NPC on cell (0, 1) as a tile object (its position its bottom left corner), the door on (5, 3).
    const int px = c.infinite ? kOx * 20 : 0, py = c.infinite ? kOy * 20 : 0;
    // Cells are 20 pixels wide and high. A tile object is placed by its bottom edge, so the NPC on
    // row 1 has y = 40, while the door, a plain rectangle, is placed by its top, 3 * 20 = 60. In
    // an infinite map both move by (-60, -40), giving (-60, 0) and (40, 20).
    const std::string npcX = std::to_string(px), npcY = std::to_string(py + 40), doorX = std::to_string(px + 100),
                      doorY = std::to_string(py + 60);
    // Gid 7 occurs nowhere in the real layers, so using the hidden layer by mistake would show up
    // in the lumps.
    const std::vector<std::uint32_t> junk(kW * kH, 7);
    if (c.format == Format::tmx) {
        auto layer = [&](int id, const std::string& name, const std::string& extra, const std::vector<std::uint32_t>& gids) {
            return " <layer id=\"" + std::to_string(id) + "\" name=\"" + name + "\"" + extra + " width=\"" + std::to_string(kW) +
                   "\" height=\"" + std::to_string(kH) + "\">\n" + tmxData(gids, c) + " </layer>\n";
        };
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
               std::to_string(kW) + "\" height=\"" + std::to_string(kH) + "\" tilewidth=\"20\" tileheight=\"20\" infinite=\"" +
               (c.infinite ? "1" : "0") +
               "\" nextlayerid=\"8\" nextobjectid=\"3\">\n"
               " <tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n"
               " <tileset firstgid=\"257\" name=\"walls\" tilewidth=\"20\" tileheight=\"20\" tilecount=\"256\" columns=\"16\">\n"
               "  <image source=\"walls.png\" width=\"320\" height=\"320\"/>\n"
               " </tileset>\n"
               " <tileset firstgid=\"513\" source=\"foes.tsj\"/>\n"
               " <tileset firstgid=\"900\" name=\"other\" tilewidth=\"20\" tileheight=\"20\" tilecount=\"160\" columns=\"16\">\n"
               "  <image source=\"other.png\" width=\"320\" height=\"200\"/>\n"
               " </tileset>\n"
               " <group id=\"6\" name=\"Ground\">\n" +
               layer(1, "Tile Layer 1", "", kTiles) + " </group>\n" + layer(2, "WALLS", "", kWalls) +
               layer(3, "Battles", " class=\"foes\"", kFoes) + layer(4, "tiles", " visible=\"0\"", junk) +
               " <imagelayer id=\"7\" name=\"sketch\" visible=\"0\">\n  <image source=\"sketch.png\" width=\"120\" height=\"80\"/>\n </imagelayer>\n"
               " <objectgroup id=\"5\" name=\"Object Layer 1\">\n"
               "  <object id=\"1\" template=\"man.tx\" x=\"" + npcX + "\" y=\"" + npcY + "\"/>\n"
               "  <object id=\"2\" name=\"exit\" type=\"door\" x=\"" + doorX + "\" y=\"" + doorY + "\" width=\"20\" height=\"20\">\n"
               "   <properties>\n"
               "    <property name=\"if\" value=\"tag:open\"/>\n"
               "    <property name=\"toDoor\" type=\"int\" value=\"0\"/>\n"
               "    <property name=\"toMap\" value=\"Town\"/>\n"
               "   </properties>\n"
               "  </object>\n"
               " </objectgroup>\n"
               "</map>\n";
    }
    auto layer = [&](int id, const std::string& name, const std::string& extra, const std::vector<std::uint32_t>& gids) {
        return "{\n" + tmjData(gids, c) + "\"height\":" + std::to_string(kH) + ",\n\"id\":" + std::to_string(id) + ",\n\"name\":\"" + name +
               "\",\n" + extra + "\"opacity\":1,\n\"type\":\"tilelayer\",\n\"width\":" + std::to_string(kW) + ",\n\"x\":0,\n\"y\":0\n}";
    };
    return "{ \"compressionlevel\":-1,\n\"height\":" + std::to_string(kH) + ",\n\"infinite\":" + (c.infinite ? "true" : "false") +
           ",\n\"layers\":[\n"
           "{\"id\":6, \"layers\":[" + layer(1, "Tile Layer 1", "\"visible\":true,\n", kTiles) +
           "], \"name\":\"Ground\", \"opacity\":1, \"type\":\"group\", \"visible\":true, \"x\":0, \"y\":0},\n" +
           layer(2, "WALLS", "\"visible\":true,\n", kWalls) + ",\n" + layer(3, "Battles", "\"class\":\"foes\",\n\"visible\":true,\n", kFoes) +
           ",\n" + layer(4, "tiles", "\"visible\":false,\n", junk) +
           ",\n{\"id\":7, \"image\":\"sketch.png\", \"name\":\"sketch\", \"opacity\":1, \"type\":\"imagelayer\", \"visible\":false, \"x\":0, \"y\":0},\n"
           "{\"draworder\":\"topdown\", \"id\":5, \"name\":\"Object Layer 1\", \"objects\":[\n"
           "  {\"id\":1, \"template\":\"man.tj\", \"x\":" + npcX + ", \"y\":" + npcY + "},\n"
           "  {\"height\":20, \"id\":2, \"name\":\"exit\", \"properties\":[\n"
           "     {\"name\":\"if\", \"type\":\"string\", \"value\":\"tag:open\"},\n"
           "     {\"name\":\"toDoor\", \"type\":\"int\", \"value\":0},\n"
           "     {\"name\":\"toMap\", \"type\":\"string\", \"value\":\"Town\"}],\n"
           "   \"rotation\":0, \"type\":\"door\", \"visible\":true, \"width\":20, \"x\":" + doorX + ", \"y\":" + doorY + "}],\n"
           " \"opacity\":1, \"type\":\"objectgroup\", \"visible\":true, \"x\":0, \"y\":0}],\n"
           "\"nextlayerid\":8,\n\"nextobjectid\":3,\n\"orientation\":\"orthogonal\",\n\"renderorder\":\"right-down\",\n"
           "\"tiledversion\":\"1.10.2\",\n\"tileheight\":20,\n"
           "\"tilesets\":[\n"
           "  {\"firstgid\":1, \"source\":\"tiles.tsx\"},\n"
           "  {\"columns\":16, \"firstgid\":257, \"image\":\"walls.png\", \"imageheight\":320, \"imagewidth\":320, \"margin\":0,"
           " \"name\":\"walls\", \"spacing\":0, \"tilecount\":256, \"tileheight\":20, \"tilewidth\":20},\n"
           "  {\"firstgid\":513, \"source\":\"foes.tsj\"}],\n"
           "\"tilewidth\":20,\n\"type\":\"map\",\n\"version\":\"1.10\",\n\"width\":" + std::to_string(kW) + "\n}\n";
}

// A change to the map file, and the message (with its place) that the build must give; none: it builds.
struct Refusal {
    // Only the first occurrence of "from" is replaced, so it must be long enough to hit the
    // intended place. "expected" may be just part of the message.
    std::string from, to, expected;
};

class BuildTiled : public BuildProject {
protected:
    void SetUp() override {
        BuildProject::SetUp();
        // The door's condition "tag:open" and the foe legend's "field" refer to these two entries;
        // without them no variant of the map could be resolved.
        manifest += "\n[tags]\nopen = 2\n\n[[formationSets]]\nname = \"field\"\nweight = 10\n";
        base = manifest;
        // The tileset the maps paint with: the game's picture, with the animated tiles below it as the
        // unbuilder writes it; the marker tilesets of walls and foes.
        writeImage("maps/tiles256.png", solidImage(320, 320, entryColour(20)));
        // A picture of another colour that is not the map's tileset picture; the tiles with gids
        // from 900 are cut from it, and painting with them must be refused.
        writeImage("maps/other.png", solidImage(320, 200, entryColour(90)));
        // 16 columns by 16 rows make 256 tiles, so this tileset covers gids 1 to 256 and the walls
        // follow at 257 without a gap.
        write("maps/tiles.tsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<tileset version=\"1.10\" tiledversion=\"1.10.2\" name=\"outside\" tilewidth=\"20\" tileheight=\"20\" "
                                "tilecount=\"256\" columns=\"16\">\n <image source=\"tiles256.png\" width=\"320\" height=\"320\"/>\n</tileset>\n");
        write("maps/foes.tsj", "{ \"columns\":16, \"image\":\"foes.png\", \"imageheight\":320, \"imagewidth\":320, \"margin\":0,\n"
                               " \"name\":\"foes\", \"spacing\":0, \"tilecount\":256, \"tiledversion\":\"1.10.2\", \"tileheight\":20,\n"
                               " \"tilewidth\":20, \"type\":\"tileset\", \"version\":\"1.10\" }\n");
        // The template has its own tileset reference, and its gid 2 counts from that one, not from
        // the map's list. Name, type and direction come from here, since the map's object gives
        // only a position.
        write("maps/man.tx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n"
                             " <object name=\"man\" type=\"npc\" gid=\"2\" width=\"20\" height=\"20\">\n  <properties>\n"
                             "   <property name=\"direction\" value=\"left\"/>\n  </properties>\n </object>\n</template>\n");
        write("maps/man.tj", "{ \"object\":{\"gid\":2, \"height\":20, \"name\":\"man\", \"properties\":[\n"
                             "   {\"name\":\"direction\", \"type\":\"string\", \"value\":\"left\"}], \"rotation\":0, \"type\":\"npc\",\n"
                             "   \"visible\":true, \"width\":20},\n \"tileset\":{\"firstgid\":1, \"source\":\"tiles.tsx\"},\n \"type\":\"template\" }\n");
    }
    std::string base;

    // The manifest's first map with another file and no placements of its own.
    void useMap(const std::string& file, const std::string& extra = "") {
        // Starting from the saved manifest each time lets a test call this repeatedly without
        // edits of an earlier map piling up.
        manifest = base;
        auto at = manifest.find("file = \"maps/town.toml\"");
        // The extra text goes directly below the file line, so its keys still belong to the first
        // map's table.
        manifest.replace(at, std::string("file = \"maps/town.toml\"").size(), "file = \"" + file + "\"\n" + extra);
        const std::string placements = "placements = [{ npc = \"man\", x = 2, y = 0 }]";
        // The fixture's own NPC has to go, otherwise it would be added to the one in the map file.
        // An extra placement is not caught by this search, because its coordinates differ.
        manifest.erase(manifest.find(placements), placements.size());
    }
    // The lumps come back in a fixed order, so two builds can be compared with a single ==. They
    // cover cells, walls, foes, placements and doors rather than the tiles alone.
    std::vector<authoring::Bytes> mapLumps() {
        std::vector<authoring::Bytes> out;
        auto c = contents();
        for (const char* n : {"GAME.T00", "GAME.P00", "GAME.E00", "GAME.L00", "GAME.D00", "GAME.DOX"}) out.push_back(lump(c, n));
        return out;
    }
    void expectRefusals(const MapCase& c, const std::vector<Refusal>& cases) {
        const std::string map = tiledMap(c), file = c.format == Format::tmx ? "maps/m.tmx" : "maps/m.tmj";
        for (const Refusal& r : cases) {
            // Each case edits a fresh copy, so a refusal can only stem from its own change.
            std::string text = map;
            auto at = text.find(r.from);
            // A text that is no longer in the map would make the case meaningless, so it ends the
            // run here, before replace() is given a position that does not exist.
            ASSERT_NE(at, std::string::npos) << r.from;
            text.replace(at, r.from.size(), r.to);
            write(file, text);
            useMap(file);
            if (r.expected.empty()) {
                EXPECT_TRUE(build()) << r.to << "\n" << allMessages();
                continue;
            }
            EXPECT_FALSE(build()) << r.expected;
            EXPECT_NE(allMessages().find(r.expected), std::string::npos) << "wanted: " << r.expected << "\ngot:\n" << allMessages();
        }
    }
};

TEST_F(BuildTiled, EveryFormatAndEncodingGivesTheSameLumps) {
    write("maps/grid.toml", kGridMap);
    // The same NPC, door and link that tiledMap writes as objects: the NPC on cell (0, 1) facing
    // left as in the template, and the door on (5, 3) with the condition on the tag.
    useMap("maps/grid.toml", "placements = [{ npc = \"man\", x = 0, y = 1, direction = \"left\" }]\ndoors = [{ x = 5, y = 3 }]\n"
                             "links = [{ door = 0, toMap = \"Town\", toDoor = 0, if = \"tag:open\" }]\n");
    ASSERT_TRUE(build()) << allMessages();
    const auto expected = mapLumps();

    std::vector<MapCase> cases;
    // Twelve cases for tmx and ten for tmj, where the cell elements are skipped: 22 in all.
    for (Format f : {Format::tmx, Format::tmj})
        for (Encoding e : {Encoding::csv, Encoding::base64, Encoding::zlib, Encoding::gzip, Encoding::zstd, Encoding::xmlTiles})
            for (bool infinite : {false, true})
                if (f == Format::tmx || e != Encoding::xmlTiles) cases.push_back({f, e, infinite});
    for (const MapCase& c : cases) {
        std::string name = std::string("maps/") + encodingName(c.encoding) + (c.infinite ? "-infinite" : "") + (c.format == Format::tmx ? ".tmx" : ".tmj");
        // Failures inside the loop are reported with this file name, for instance
        // maps/zstd-infinite.tmj, which tells the cases apart.
        SCOPED_TRACE(name);
        write(name, tiledMap(c));
        useMap(name);
        ASSERT_TRUE(build()) << allMessages();
        EXPECT_EQ(mapLumps(), expected);
    }
}

TEST_F(BuildTiled, WhatTheGameCannotShowIsRefusedAtItsCell) {
    // The top bits of a gid are flip flags: 2147483809 is 2^31 + 161, flipped horizontally, and
    // 1610612738 is 2^30 + 2^29 + 2, flipped vertically and diagonally. Two cells with gid 900
    // must give one message that names the first and counts the other. The object named "woman"
    // shows that a name on the object goes before the template's.
    const std::vector<Refusal> cases = {
        {"<data encoding=\"csv\">\n1,6,1,1,1,1,\n161", "<data encoding=\"csv\">\n1,6,1,1,1,1,\n2147483809",
         "maps/m.tmx:12:2: tile layer \"Ground/Tile Layer 1\": cell 0, 1 is flipped horizontally; the game draws tiles only as they are"},
        {"1,1,1,1,1,1,\n1,1,1,1,1,2\n", "1,1,1,1,1,1,\n1,1,1,1,1,1610612738\n",
         "cell 5, 3 is flipped vertically, flipped diagonally (rotated); the game draws tiles only as they are"},
        {"<data encoding=\"csv\">\n1,6,1,1,1,1,", "<data encoding=\"csv\">\n1,6,900,1,900,1,",
         "maps/m.tmx:12:2: tile layer \"Ground/Tile Layer 1\": cell 2, 0 is a tile of tileset \"other\", whose picture other.png is not the "
         "map's tileset picture pictures/tiles.png (and 1 more cell)"},
        {"orientation=\"orthogonal\"", "orientation=\"isometric\"", "maps/m.tmx:2:1: orientation isometric: the game shows orthogonal maps only"},
        {"name=\"tiles\" visible=\"0\"", "name=\"tiles\"",
         "maps/m.tmx:37:2: tile layer \"tiles\": two layers for the map's tiles: \"Ground/Tile Layer 1\" and \"tiles\" (rename or hide all but one)"},
        {"name=\"WALLS\"", "name=\"Decor\"", "maps/m.tmx:21:2: tile layer \"Decor\": is none of the game's layers tiles, walls and foes"},
        {"type=\"door\"", "type=\"dor\"", "maps/m.tmx:50:3: object layer \"Object Layer 1\" object 2 \"exit\": class \"dor\" is neither npc nor door"},
        {"name=\"toMap\"", "name=\"tomap\"", "maps/m.tmx:50:3: object layer \"Object Layer 1\" object 2 \"exit\": unknown property \"tomap\" of a door"},
        {"template=\"man.tx\"", "name=\"woman\" template=\"man.tx\"",
         "maps/m.tmx:49:3: object layer \"Object Layer 1\" object 1 \"woman\", property npc: no NPC definition named \"woman\""},
        {"value=\"Town\"", "value=\"T\xffwn\"", "maps/m.tmx:54:36: not UTF-8 text (a damaged file?)"},
    };
    // Finite csv cells are required, because several searched texts contain the cell numbers and
    // the expected places count their lines.
    expectRefusals({Format::tmx, Encoding::csv, false}, cases);
}

TEST_F(BuildTiled, JsonMapsAreRefusedAtTheirPlaceToo) {
    // Mistakes of the map as a whole are placed at 1:1. Hiding the tile layer leaves only the
    // hidden one named "tiles", which must not step in for it. The case without a message changes
    // the door's type into a class with a capital letter and has to build.
    const std::vector<Refusal> cases = {
        {"\"orientation\":\"orthogonal\"", "\"orientation\":\"hexagonal\"", "maps/m.tmj:1:1: orientation hexagonal: the game shows orthogonal maps only"},
        {"\"name\":\"Tile Layer 1\",\n\"visible\":true", "\"name\":\"Tile Layer 1\",\n\"visible\":false",
         "maps/m.tmj:1:1: has no tile layer for the map's tiles (name one \"tiles\", or keep a single tile layer)"},
        {"\"type\":\"door\"", "\"class\":\"Door\", \"type\":\"\"", ""},  // Tiled 1.9's class, any case
        {"\"type\":\"door\"", "\"type\":\"\"",
         "maps/m.tmj:69:3: object layer \"Object Layer 1\": 1 object is neither an NPC nor a door (give them the class npc or door"},
        {"\"template\":\"man.tj\"", "\"template\":\"woman.tj\"", "maps/woman.tj: cannot be opened"},
    };
    expectRefusals({Format::tmj, Encoding::csv, false}, cases);
}

TEST_F(BuildTiled, TheFirstMistakeOfAMapFileIsTheOnlyOneReported) {
    // Damaged compressed cells: the layer is named at its data, and nothing is said of a missing tile layer.
    std::string map = tiledMap({Format::tmj, Encoding::zlib, false});
    const std::string data = "\"data\":\"";
    // Four more base64 digits keep the text valid but put three zero bytes before the zlib header,
    // so the fault appears only on decompressing. The first "data" field is that of the layer
    // inside the group, hence layers[0].layers[0].
    map.insert(map.find(data) + data.size(), "AAAA");
    write("maps/m.tmj", map);
    useMap("maps/m.tmj");
    EXPECT_FALSE(build());
    ASSERT_EQ(messages.size(), 1u) << allMessages();
    // A search backwards from position 0 can only match at the start, so this checks that the
    // message begins with the file and place.
    EXPECT_EQ(messages[0].rfind("maps/m.tmj:8:1: layers[0].layers[0].data: the compressed data is damaged", 0), 0u) << allMessages();

    // A map file that is no JSON: links of other maps to its doors are not checked against doors nobody knows.
    write("maps/grid.toml", kGridMap);
    // The second comma, at column 13, stands where the next key should begin.
    write("maps/cave.tmj", "{\"width\": 3,,}");
    useMap("maps/grid.toml", "links = []\n");
    manifest += "\n[[maps]]\nname = \"Cave\"\nfile = \"maps/cave.tmj\"\n";
    // The first map gets a door that leads to door 0 of Cave. Since Cave cannot be read, its doors
    // are unknown, and the single message below shows that the link brings no second complaint.
    manifest.replace(manifest.find("links = []"), 10, "doors = [{ x = 1, y = 1 }]\nlinks = [{ door = 0, toMap = \"Cave\", toDoor = 0 }]");
    EXPECT_FALSE(build());
    ASSERT_EQ(messages.size(), 1u) << allMessages();
    EXPECT_EQ(messages[0].rfind("maps/cave.tmj:1:13: not valid JSON: syntax error while parsing object key", 0), 0u) << allMessages();
}

TEST_F(BuildTiled, AMapOfOneTileLayerNeedsNoLayerNames) {
    // Tiles 0 and 5 in a checker pattern, the same as gids 1, 6, 6, 1 in the Tiled map below.
    write("maps/grid.toml", "tiles = \"\"\"\n.#\n#.\n\"\"\"\n[legend.tiles]\n\".\" = 0\n\"#\" = 5\n");
    useMap("maps/grid.toml");
    ASSERT_TRUE(build()) << allMessages();
    const auto expected = findLump(contents(), "GAME.T00");
    // The only tile layer is called "Ground", which is none of the game's layer names, yet it must
    // be taken for the tiles. This tileset uses the game's picture itself, 320 by 200 and so 160
    // tiles. The object without a class lies in a hidden layer and must therefore raise no
    // complaint.
    write("maps/ground.tmx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"20\" tileheight=\"20\">\n"
                             " <tileset firstgid=\"1\" name=\"land\" tilewidth=\"20\" tileheight=\"20\" tilecount=\"160\" columns=\"16\">\n"
                             "  <image source=\"../pictures/tiles.png\" width=\"320\" height=\"200\"/>\n </tileset>\n"
                             " <layer id=\"1\" name=\"Ground\" width=\"2\" height=\"2\">\n  <data encoding=\"csv\">\n1,6,\n6,1\n</data>\n </layer>\n"
                             " <objectgroup id=\"2\" name=\"Notes\" visible=\"0\">\n  <object id=\"1\" x=\"0\" y=\"0\"/>\n </objectgroup>\n"
                             "</map>\n");
    useMap("maps/ground.tmx");
    ASSERT_TRUE(build()) << allMessages();
    EXPECT_EQ(findLump(contents(), "GAME.T00"), expected);
}

}  // namespace
}  // namespace qx::build::test
