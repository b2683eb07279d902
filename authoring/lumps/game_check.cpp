// The checks of a whole game file: lumps well-formed, the lumps the player needs present,
// and references between records in range.
#include <algorithm>
#include <map>
#include <set>

#include "lumps/graphics.h"
#include "lumps/lump_tool.h"
#include "lumps/map_lumps.h"
#include "script/bytecode.h"

namespace qx::authoring {

namespace {

// State shared by all the checks. checkAll fills lumps and base first, the later functions read
// records through the helpers here, and each finding is appended as text, so one bad record does
// not stop the rest.
struct Checker {
    // The pointers refer to entry data owned by the caller's ArchiveContents, which must outlive
    // this object and stay unchanged while it is in use.
    std::map<std::string, const Bytes*> lumps;  // by upper-case name
    // Empty until findArchinym has run. Every lookup through name() depends on it, so lump(),
    // records() and image() find nothing useful before that.
    std::string base;
    std::vector<std::string> problems;
    std::vector<std::string> warnings;  // what plays, but not as the author would want
    // Sizes of record lumps by extension, checked once.
    std::map<std::string, int> recordSizes;

    void problem(const std::string& where, const std::string& what) { problems.push_back(where + ": " + what); }
    void warning(const std::string& where, const std::string& what) { warnings.push_back(where + ": " + what); }
    std::string name(const std::string& ext) const { return base + "." + ext; }
    // A missing lump is reported here by nothing but a null result; require() is the helper that
    // turns absence into a problem.
    const Bytes* lump(const std::string& ext) const {
        auto it = lumps.find(name(ext));
        return it == lumps.end() ? nullptr : it->second;
    }
    // Records of a record lump (0 when missing).
    int records(const std::string& ext, int size) const {
        // Integer division drops an incomplete last record: 450 bytes of 200-byte records count as
        // 2. checkShapes reports the leftover bytes for the sizes it knows.
        const Bytes* b = lump(ext);
        return b ? static_cast<int>(b->size() / static_cast<std::size_t>(size)) : 0;
    }
    // Reads word number `word` of a record at byte record * size + 2 * word: word 7 of record 3 in
    // 40-byte records is at byte 134. The record number is not checked here, so callers compare it
    // with records() first. A missing lump reads as 0.
    int recordWord(const std::string& ext, int size, int record, int word) const {
        const Bytes* b = lump(ext);
        if (!b) return 0;
        return getWord(*b, static_cast<std::size_t>(record) * static_cast<std::size_t>(size) + 2 * static_cast<std::size_t>(word));
    }
    // Image data of a memory-image lump, or nullptr with a problem.
    bool image(const std::string& ext, Bytes& data, std::size_t wantBytes, bool exactSize) {
        // A missing lump gives false without a problem, so callers that need the lump must report
        // its absence themselves, as checkAll does with require() and checkMaps with its own
        // presence test.
        const Bytes* b = lump(ext);
        if (!b) return false;
        std::string why;
        if (!parseMemoryImage(*b, data, why)) {
            problem(name(ext), why);
            return false;
        }
        // With exactSize the length must match; otherwise wantBytes is a minimum and longer data
        // passes.
        if (exactSize ? data.size() != wantBytes : data.size() < wantBytes) {
            problem(name(ext), "holds " + std::to_string(data.size()) + " data bytes, " + std::to_string(wantBytes) +
                                   (exactSize ? "" : " or more") + " expected");
            return false;
        }
        return true;
    }
    // A song + 1 reference: 0 is silence, n names the lump archinym + "." + (n - 1).
    void song(const std::string& where, const std::string& field, int songPlusOne) {
        // A value of 5 asks for the lump whose extension is "4". Negative values are passed over
        // just like 0.
        if (songPlusOne > 0 && !lump(std::to_string(songPlusOne - 1)))
            problem(where, field + " names song " + std::to_string(songPlusOne - 1) + ", which does not exist");
    }
    void require(const std::string& ext, const std::string& what) {
        if (!lump(ext)) problem(name(ext), "missing (" + what + ")");
    }
    // Expects a zero-based number. Fields that store number + 1 must be tested for 0 and reduced
    // by the caller. With a count of 0 even value 0 is reported, which is how references into a
    // missing lump come to light.
    void reference(const std::string& where, const std::string& field, int value, int count, const std::string& target) {
        if (value < 0 || value >= count)
            problem(where, field + " " + std::to_string(value) + " names " + target + " " + std::to_string(value) +
                               ", which does not exist (" + std::to_string(count) + " present)");
    }
};

// Record sizes of the record lumps (the three picture and sprite kinds included).
const std::map<std::string, int> kRecordSizes = {
    {"TIL", 64000}, {"MXS", 64000}, {"PT0", 5120}, {"PT1", 578}, {"PT2", 1250}, {"PT3", 3200}, {"PT4", 1600},
    {"PT5", 576},   {"PT6", 3750},  {"MAP", 40},   {"MN", 80},   {"DOX", 600},  {"TAP", 80},  {"DT0", 636},
    {"DT1", 320},   {"DT6", 80},    {"FOR", 80},   {"EFS", 50},  {"ITM", 200},  {"SAY", 400}, {"STT", 11},
    {"TMN", 42},    {"VEH", 80},    {"SHO", 40},   {"STF", 3200},
};

// Gives the base name that all other lump names are built from, or an empty string when neither
// the name lump nor a general data lump supplies one.
std::string findArchinym(const ArchiveContents& c, std::vector<std::string>& problems) {
    for (const auto& e : c.entries) {
        if (e.name != "ARCHINYM.LMP") continue;
        std::string line;
        for (std::uint8_t ch : e.data) {
            if (ch == '\r' || ch == '\n') break;
            line.push_back(static_cast<char>(ch));
        }
        // A bad name is reported and the break leads on to the guess below, so the rest of the
        // game can still be checked.
        if (line.empty() || line.size() > 8) {
            problems.push_back("ARCHINYM.LMP: first line \"" + line + "\" is not a name of 1..8 characters");
            break;
        }
        return upperCase(line);
    }
    // Without it the player takes the game file's name; guess it from the general data lump.
    for (const auto& e : c.entries) {
        // The split is at the first dot, so a name with a second dot before GEN does not match.
        auto dot = e.name.find('.');
        if (dot != std::string::npos && e.name.substr(dot) == ".GEN") return e.name.substr(0, dot);
    }
    return {};
}

// Tests sizes and contents that can be judged lump by lump, without following references between
// records.
void checkShapes(Checker& k) {
    for (const auto& [lumpName, bytes] : k.lumps) {
        auto dot = lumpName.find('.');
        // Lumps under another base name are skipped, since their extensions say nothing about this
        // game's records.
        if (dot == std::string::npos || lumpName.substr(0, dot) != k.base) continue;
        std::string ext = lumpName.substr(dot + 1);
        auto it = kRecordSizes.find(ext);
        if (it != kRecordSizes.end() && bytes->size() % static_cast<std::size_t>(it->second) != 0)
            k.problem(lumpName, std::to_string(bytes->size()) + " bytes is not a whole number of " +
                                    std::to_string(it->second) + "-byte records");
    }
    Bytes data;
    // 210 bytes are words 0 to 104, and word 104 is the highest one checkAll reads from this lump.
    k.image("GEN", data, 210, false);
    // 1536 bytes are 768 words, three to a colour, so dividing the word index by 3 names the
    // entry: word 10 belongs to entry 3. The loop stops at the first bad value to keep one broken
    // palette from flooding the list.
    if (k.image("MAS", data, 1536, true))
        for (std::size_t i = 0; i < 768; ++i)
            if (getWord(data, 2 * i) < 0 || getWord(data, 2 * i) > 63) {
                k.problem(k.name("MAS"), "colour value " + std::to_string(getWord(data, 2 * i)) + " at entry " +
                                             std::to_string(i / 3) + " is outside 0..63");
                break;
            }
    // Each glyph takes 8 bytes, so glyph 24 is bytes 192 to 199. An empty arrow goes to the
    // warnings because the game still plays.
    if (k.image("FNT", data, 2048, true))
        for (auto [glyph, what] : {std::pair{24, "up"}, std::pair{25, "down"}})
            if (std::all_of(data.begin() + 8 * glyph, data.begin() + 8 * glyph + 8, [](std::uint8_t b) { return b == 0; }))
                k.warning(k.name("FNT"), "glyph " + std::to_string(glyph) + " is empty, so the " + what +
                                             "ward cursor arrows of the menus and the battle are invisible");
    if (const Bytes* pal = k.lump("PAL")) {
        // The first word tells the two layouts apart: 4444 means a 16-byte header followed by
        // palettes, anything else is read as a memory image. paletteCount makes the same choice
        // and must stay in step.
        if (getWord(*pal, 0) == 4444) {
            if (pal->size() % 16 != 0)
                k.problem(k.name("PAL"), "not a whole number of 16-byte palettes");
            // The header stores the last palette number, not a count. A lump of 4112 bytes has 257
            // blocks of 16, one of them the header, so 256 palettes remain and the last number may
            // be at most 255.
            int last = getWord(*pal, 2);
            int have = static_cast<int>(pal->size() / 16) - 1;
            if (last < 0 || last >= have)
                k.problem(k.name("PAL"), "header names palettes 0.." + std::to_string(last) + " but the lump holds " +
                                             std::to_string(have));
        } else if (k.image("PAL", data, 16, false) && data.size() % 16 != 0) {
            k.problem(k.name("PAL"), "old layout data is not a whole number of 16-byte palettes");
        }
    }
    if (const Bytes* vkp = k.lump("VKP")) {
        // The script lump is itself an archive, so the same reader is used. Entries read before a
        // damaged spot are still checked below.
        ArchiveContents inner = readArchive(*vkp);
        if (!inner.complete)
            k.problem(k.name("VKP"), "script archive damaged at offset " + std::to_string(inner.stopOffset) + ": " +
                                         inner.stopReason);
        for (const auto& e : inner.entries) {
            auto dot = e.name.find('.');
            // The first character that is not a digit must be the dot, and the dot may not come
            // first: "12.VKX" passes, while "12A.VKX" and ".VKX" do not.
            bool digits = dot != std::string::npos && dot > 0 &&
                          e.name.find_first_not_of("0123456789") == dot && e.name.substr(dot) == ".VKX";
            if (!digits) k.problem(k.name("VKP"), "script lump \"" + e.name + "\" is not named number.VKX");
            // Too short for the decoder to be worth trying, so the loop moves to the next script.
            if (e.data.size() < 4) {
                k.problem(k.name("VKP"), e.name + " is shorter than a script header");
                continue;
            }
            // The player walks any tree of nodes, but the editor never reaches one node from two
            // places; a script that does is worth naming (the disassembler writes such nodes once).
            // Code the disassembler cannot read may still play (a number at the very end of the
            // code has no argument count), so it is not called damaged here.
            ScriptFile f;
            std::string why;
            if (decodeScriptFile(e.data, f, why) && !f.sharedAt.empty())
                k.problem(k.name("VKP"), e.name + " shares nodes: " + std::to_string(f.sharedAt.size()) +
                                             (f.sharedAt.size() == 1 ? " node is" : " nodes are") +
                                             " reached from more than one place, the first at word " + std::to_string(f.sharedAt.front()));
        }
    }
}

// Number of palettes that references may name. In the 4444 layout this trusts the header's last
// number + 1, not the lump's length; checkShapes compares the two.
int paletteCount(const Checker& k) {
    const Bytes* pal = k.lump("PAL");
    if (!pal) return 0;
    if (getWord(*pal, 0) == 4444) return std::max(0, getWord(*pal, 2) + 1);
    // The old layout has 7 bytes before its palettes, so 135 bytes give 8. The size test keeps the
    // unsigned subtraction from wrapping round on a shorter lump.
    return static_cast<int>((pal->size() > 7 ? pal->size() - 7 : 0) / 16);
}

// Collects script numbers from the entry names. atoi stops at the dot, so "12.VKX" gives 12. A
// name without leading digits gives 0, which does no harm to lookups because callers look up
// numbers above 0.
std::set<int> scriptNumbers(const Checker& k) {
    std::set<int> s;
    if (const Bytes* vkp = k.lump("VKP"))
        for (const auto& e : readArchive(*vkp).entries) s.insert(std::atoi(e.name.c_str()));
    return s;
}

// One map layer with one byte per cell, stored row by row: cell x,y is at y * width + x.
struct Layer {
    int width = 0, height = 0;
    Bytes cells;
};

// Reads two words, width and height, then the cells. Size problems are reported here, and on false
// the layer's fields may be partly set, so callers must look at the result before using them.
bool readLayer(Checker& k, const std::string& ext, Layer& out) {
    Bytes data;
    if (!k.image(ext, data, 4, false)) return false;
    out.width = getWord(data, 0);
    out.height = getWord(data, 2);
    long long cells = static_cast<long long>(out.width) * out.height;
    // Width and height are tested one by one because two negative sizes would multiply to a
    // positive cell count.
    if (out.width < 1 || out.height < 1 || cells > kMaxLayerCells) {
        k.problem(k.name(ext), "size " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                                   " is not 1..32002 cells");
        return false;
    }
    // A 20 x 10 layer needs 204 bytes. Extra bytes after the last cell are accepted and left out
    // of the copy.
    if (data.size() < 4 + static_cast<std::size_t>(cells)) {
        k.problem(k.name(ext), "holds " + std::to_string(data.size() - 4) + " cells, " + std::to_string(cells) + " expected");
        return false;
    }
    out.cells.assign(data.begin() + 4, data.begin() + 4 + cells);
    return true;
}

// A speed at which steps of 20 pixels end exactly on a tile (3 stands for 10; 0 never moves).
bool stepsEndOnTiles(int speed) {
    // Speed 5 passes because 20 / 5 leaves nothing over; speed 6 fails with a remainder of 2. Zero
    // and negative speeds pass here, and a pushable NPC with speed 0 is caught separately in
    // checkNpcMoves.
    const int pixels = speed == 3 ? 10 : speed;
    return pixels <= 0 || 20 % pixels == 0;
}

// An NPC that walks by itself but stands where every way out is walled (walls on either side of an
// edge count, and so does the map edge), and one that can be pushed but never moves (speed 0).
void checkNpcMoves(Checker& k, const std::string& where, const Layer& pass, const Bytes& defs, const Bytes& npcs) {
    // Gives the wall bits of a tile, or -1 outside the map. The -1 must be tested before masking,
    // since all its bits are set.
    auto passAt = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= pass.width || y >= pass.height) return -1;
        return pass.cells[static_cast<std::size_t>(y * pass.width + x)];
    };
    // Wall bits are 1 up, 2 right, 4 down and 8 left. Each edge is described by both tiles that
    // touch it, so a step right looks at bit 2 of the own tile and bit 8 of the neighbour.
    static constexpr int kWays[4][4] = {{0, -1, 1, 4}, {1, 0, 2, 8}, {0, 1, 4, 1}, {-1, 0, 8, 2}};  // dx, dy, own wall, far wall
    for (int i = 0; i < 300; ++i) {
        // Placement data is stored by field, not by NPC: 300 words of x, then 300 of y, then 300
        // of definition numbers. The definition of NPC 5 is word 605.
        auto f = [&](int block) { return getWord(npcs, static_cast<std::size_t>(2 * (300 * block + i))); };
        // Stored as definition + 1, so an empty slot gives -1 and is skipped. Numbers above 99 are
        // skipped too; checkMaps reports them.
        const int def = f(2) - 1;
        if (def < 0 || def > 99) continue;
        // Definitions are stored whole, 15 words each, unlike the placements: word 3 of definition
        // 2 is word 33.
        auto w = [&](int word) { return getWord(defs, static_cast<std::size_t>(2 * (15 * def + word))); };
        const std::string nw = where + " NPC " + std::to_string(i);
        if (w(7) > 0 && w(3) == 0) k.problem(nw, "can be pushed but has speed 0, so it never moves");
        if (!stepsEndOnTiles(w(3)))
            k.problem(nw, "speed " + std::to_string(w(3)) + " does not divide 20, so its steps never end on a tile");
        // The stored y is one more than the tile row, so 1 is taken off before looking up the
        // tile.
        const int x = f(0), y = f(1) - 1, cur = passAt(x, y);
        // The walled-in test is for NPCs that move by themselves, have a speed and stand on the
        // map. Placements outside the map already have their own problem in checkMaps.
        if (w(2) == 0 || w(3) == 0 || cur < 0) continue;
        bool way = false;
        for (const auto& d : kWays) {
            const int next = passAt(x + d[0], y + d[1]);
            // One open edge is enough. With own walls 2, a step right fails even if the neighbour
            // has no walls; with own walls 15, no direction can succeed.
            if (next >= 0 && !(cur & d[2]) && !(next & d[3])) way = true;
        }
        if (!way) k.problem(nw, "moves by itself but is walled in on tile " + std::to_string(x) + "," + std::to_string(y));
    }
}

// Checks maps 0 to maxMap with maxMap included. The start values come from the general data, and
// maxMap must not be negative for any map to be visited.
void checkMaps(Checker& k, int maxMap, int startMap, int startX, int startY) {
    // The counts and the script set are worked out once before the loop, as they are the same for
    // every map and scriptNumbers reads the whole script archive.
    const int tilesets = k.records("TIL", 64000), formationSets = k.records("EFS", 50);
    const int boxes = k.records("SAY", 400), items = k.records("ITM", 200), vehicles = k.records("VEH", 80);
    const int walkabouts = k.records("PT4", 1600), palettes = paletteCount(k);
    const std::set<int> scripts = scriptNumbers(k);
    for (int m = 0; m <= maxMap; ++m) {
        std::string nn = mapSuffix(m), where = "map " + std::to_string(m);
        bool present = true;
        // All missing lumps of a map are named before it is given up, so the author sees the full
        // list in one run.
        for (const char* e : {"T", "P", "E", "D", "L", "N"})
            if (!k.lump(std::string(e) + nn)) {
                k.problem(k.name(e + nn), "missing (" + where + ")");
                present = false;
            }
        if (m >= k.records("MAP", 40)) {
            k.problem(k.name("MAP"), "has no record for " + where);
            present = false;
        }
        // Going on with a lump or header missing would measure the map against data that is not
        // there.
        if (!present) continue;
        k.reference(where, "tileset", k.recordWord("MAP", 40, m, 0), tilesets, "tileset");
        k.song(where, "music", k.recordWord("MAP", 40, m, 1));
        // Script words hold the script number itself, not number + 1; values of 0 or less are
        // passed over.
        for (int w : {7, 12, 13, 14, 15}) {
            int s = k.recordWord("MAP", 40, m, w);
            if (s > 0 && !scripts.count(s)) k.problem(where, "script " + std::to_string(s) + " does not exist");
        }
        Layer tiles, pass, foes;
        // All three layers are read before any comparison, so a fault in one does not hide a fault
        // in another. The ok flags guard each later use.
        bool okT = readLayer(k, "T" + nn, tiles), okP = readLayer(k, "P" + nn, pass), okE = readLayer(k, "E" + nn, foes);
        if (okT && okP && (pass.width != tiles.width || pass.height != tiles.height))
            k.problem(k.name("P" + nn), "size differs from the tile map");
        if (okT && okE && (foes.width != tiles.width || foes.height != tiles.height))
            k.problem(k.name("E" + nn), "size differs from the tile map");
        if (okE)
            for (std::uint8_t s : foes.cells)
                if (s > 0 && s > formationSets) {
                    k.problem(k.name("E" + nn), "names formation set " + std::to_string(s - 1) + ", which does not exist");
                    break;
                }
        if (m == startMap && okT && (startX >= tiles.width || startY >= tiles.height))
            k.problem("general data", "start position " + std::to_string(startX) + "," + std::to_string(startY) +
                                          " is outside the start map");
        Bytes defs, npcs, links;
        if (k.image("N" + nn, defs, 3002, false))
            for (int d = 0; d < 100; ++d) {
                auto w = [&](int i) { return getWord(defs, static_cast<std::size_t>(2 * (15 * d + i))); };
                // Without this skip, every blank slot would be checked as if it asked for picture
                // 0 and palette 0.
                if (w(0) == 0 && w(1) == 0 && w(4) == 0 && w(6) == 0 && w(14) == 0) continue;  // unused definition
                std::string dw = where + " NPC definition " + std::to_string(d);
                k.reference(dw, "picture", w(0), walkabouts, ".pt4 picture");
                k.reference(dw, "palette", w(1), palettes, "palette");
                // The text box number is stored as it is, with 0 for none, while the item and
                // vehicle words below hold number + 1.
                if (w(4) > 0) k.reference(dw, "textBox", w(4), boxes, "text box");
                if (w(6) > 0) k.reference(dw, "itemGiven", w(6) - 1, items, "item");
                if (w(14) > 0) k.reference(dw, "vehicle", w(14) - 1, vehicles, "vehicle");
                if (w(12) > 0 && !scripts.count(w(12))) k.problem(dw, "script " + std::to_string(w(12)) + " does not exist");
            }
        if (k.image("L" + nn, npcs, 4202, false) && okT)
            for (int i = 0; i < 300; ++i) {
                auto f = [&](int block) { return getWord(npcs, static_cast<std::size_t>(2 * (300 * block + i))); };
                // Zero or less marks an unused slot; whatever else it holds is ignored.
                if (f(2) <= 0) continue;
                if (f(2) > 100) k.problem(where + " NPC " + std::to_string(i), "definition " + std::to_string(f(2) - 1) + " is above 99");
                // x runs from 0 but the stored y from 1: on a map 10 tiles high, 1 to 10 are
                // accepted and stand for rows 0 to 9.
                if (f(0) < 0 || f(0) >= tiles.width || f(1) < 1 || f(1) > tiles.height)
                    k.problem(where + " NPC " + std::to_string(i), "stands outside the map");
            }
        if (okP && !defs.empty() && !npcs.empty()) checkNpcMoves(k, where, pass, defs, npcs);
        if (m < k.records("DOX", 600) && okT)
            for (int d = 0; d < 100; ++d) {
                // A door record is three runs of 100 words: x, y, and a flag that is 1 when the
                // door exists. Positions of absent doors are not looked at.
                if (k.recordWord("DOX", 600, m, 200 + d) != 1) continue;
                int x = k.recordWord("DOX", 600, m, d), y = k.recordWord("DOX", 600, m, 100 + d);
                // Doors store y as row + 1 in the same way as NPC placements, hence the range 1 to
                // height.
                if (x < 0 || x >= tiles.width || y < 1 || y > tiles.height)
                    k.problem(where + " door " + std::to_string(d), "lies outside the map");
            }
        if (k.image("D" + nn, links, 2002, false))
            for (int l = 0; l < 200; ++l) {
                // Links are also stored by field, 200 words each: source door, destination door,
                // destination map. Link 3 uses words 3, 203 and 403.
                int src = getWord(links, static_cast<std::size_t>(2 * l));
                if (src < 0 || src > 99) continue;
                if (m >= k.records("DOX", 600) || k.recordWord("DOX", 600, m, 200 + src) != 1) continue;  // door absent
                int dest = getWord(links, static_cast<std::size_t>(2 * (400 + l)));
                int destDoor = getWord(links, static_cast<std::size_t>(2 * (200 + l)));
                std::string lw = where + " door link " + std::to_string(l);
                if (dest < 0 || dest > maxMap) {
                    k.problem(lw, "destination map " + std::to_string(dest) + " is not 0.." + std::to_string(maxMap));
                    continue;
                }
                // The range tests come first so that the record is read with a door from 0 to 99
                // on a map that has a door record.
                if (destDoor < 0 || destDoor > 99 || dest >= k.records("DOX", 600) ||
                    k.recordWord("DOX", 600, dest, 200 + destDoor) != 1)
                    k.problem(lw, "destination door " + std::to_string(destDoor) + " does not exist on map " +
                                      std::to_string(dest));
            }
    }
}

// "Instead" jumps that can lead round in a circle (every condition able to hold at once): the player
// stops after 100 jumps and shows the box reached then, which is never what the author meant. A box
// that jumps to itself is simply shown. Each circle is reported once, at its lowest box.
void checkInsteadLoops(Checker& k, int boxes) {
    const Bytes* say = k.lump("SAY");
    if (!say) return;
    // Each box has at most one such jump, so following target() gives a single chain. Negative
    // targets are scripts, and they end the chain like an out-of-range box or a jump to the box
    // itself.
    auto target = [&](int b) {  // the box b jumps to, or -1
        auto w = [&](int j) { return getWord(*say, static_cast<std::size_t>(400 * b + 305 + 2 * j)); };
        const int to = w(1);
        return w(0) != 0 && w(0) != 1 && to > 0 && to < boxes && to != b ? to : -1;
    };
    for (int b = 0; b < boxes; ++b) {
        std::vector<int> chain = {b};
        // The size limit bounds the walk, as a chain without repeats cannot hold more boxes than
        // there are.
        for (int next = target(b); next >= 0 && static_cast<int>(chain.size()) <= boxes; next = target(next)) {
            if (next == b) {
                // For jumps 2 to 4, 4 to 7 and 7 to 2, the walks from 4 and 7 stop here because 2
                // is lower. The walk from 2 reports "2 -> 4 -> 7 -> 2".
                if (*std::min_element(chain.begin(), chain.end()) != b) break;
                std::string path;
                for (int c : chain) path += std::to_string(c) + " -> ";
                k.problem("text box " + std::to_string(b),
                          "instead jumps go round in a circle: " + path + std::to_string(b) +
                              " (the player stops after 100 jumps)");
                break;
            }
            // The starting box leads into a circle but is not part of it. That circle is found
            // when the loop starts from its own boxes, and without this stop the walk would run on
            // to the size limit.
            if (std::find(chain.begin(), chain.end(), next) != chain.end()) break;  // a circle further on
            chain.push_back(next);
        }
    }
}

// Follows references between records outside the maps. A missing lump counts as 0 records, so its
// own loop does nothing while references to it are reported.
void checkRecords(Checker& k) {
    const int items = k.records("ITM", 200), attacks = k.records("DT6", 80), boxes = k.records("SAY", 400);
    const int heroes = k.records("DT0", 636), enemies = k.records("DT1", 320), formations = k.records("FOR", 80);
    const int backdrops = k.records("MXS", 64000), palettes = paletteCount(k), shops = k.records("SHO", 40);
    const std::set<int> scripts = scriptNumbers(k);
    for (int v = 0; v < k.records("VEH", 80); ++v) {
        const int speed = k.recordWord("VEH", 80, v, 8);
        if (!stepsEndOnTiles(speed))
            k.problem("vehicle " + std::to_string(v), "speed " + std::to_string(speed) +
                                                          " does not divide 20, so its steps never end on a tile");
    }
    for (int h = 0; h < heroes; ++h) {
        auto w = [&](int i) { return k.recordWord("DT0", 636, h, i); };
        std::string where = "hero " + std::to_string(h);
        k.reference(where, "battlePicture", w(17), k.records("PT0", 5120), ".pt0 picture");
        k.reference(where, "battlePalette", w(18), palettes, "palette");
        k.reference(where, "walkPicture", w(19), k.records("PT4", 1600), ".pt4 picture");
        k.reference(where, "walkPalette", w(20), palettes, "palette");
        k.reference(where, "defaultWeapon", w(22), items, "item");
        // The 96 spell entries are two words apart from word 47 on, so the last is word 237. They
        // hold attack + 1 with 0 for empty, whereas the picture, palette and weapon words above
        // are plain numbers.
        for (int s = 0; s < 96; ++s)
            if (w(47 + 2 * s) > 0) k.reference(where, "spell", w(47 + 2 * s) - 1, attacks, "attack");
    }
    for (int i = 0; i < items; ++i) {
        auto w = [&](int j) { return k.recordWord("ITM", 200, i, j); };
        // A zero first word marks a blank item, whose other fields are left unchecked.
        if (w(0) == 0) continue;
        std::string where = "item " + std::to_string(i);
        for (int j : {47, 48, 50})
            if (w(j) > 0) k.reference(where, j == 47 ? "battleUse" : j == 48 ? "weaponAttack" : "teachesSpell", w(j) - 1, attacks, "attack");
        // The sign picks the kind of target: 5 means attack 4, while -5 means text box 5, with no
        // 1 taken off.
        if (w(51) > 0) k.reference(where, "fieldUse", w(51) - 1, attacks, "attack");
        if (w(51) < 0) k.reference(where, "fieldUse", -w(51), boxes, "text box");
        if (w(49) == 1) k.reference(where, "weaponPicture", w(52), k.records("PT5", 576), ".pt5 picture");
    }
    for (int a = 0; a < attacks; ++a) {
        auto w = [&](int j) { return k.recordWord("DT6", 80, a, j); };
        std::string where = "attack " + std::to_string(a);
        if (w(15) != 10) {  // attack animation 10 shows no picture
            k.reference(where, "picture", w(0), k.records("PT6", 3750), ".pt6 picture");
            k.reference(where, "palette", w(1), palettes, "palette");
        }
        if (w(12) > 0) k.reference(where, "chainAttack", w(12) - 1, attacks, "attack");
    }
    for (int e = 0; e < enemies; ++e) {
        auto w = [&](int j) { return k.recordWord("DT1", 320, e, j); };
        std::string where = "enemy " + std::to_string(e);
        // The item word is a plain number where 0 is a real item, so the word after it decides
        // whether the reference counts at all.
        if (w(59) > 0) k.reference(where, "item", w(58), items, "item");
        if (w(61) > 0) k.reference(where, "rareItem", w(60), items, "item");
        int size = w(55);
        if (size >= 0 && size <= 2) {
            static const int kSizes[3] = {578, 1250, 3200};
            // The size picks both the lump and its record length: size 1 is read from PT2 with
            // 1250-byte records. The range test above must come first, since size also indexes
            // kSizes.
            k.reference(where, "picture", w(53), k.records("PT" + std::to_string(size + 1), kSizes[size]),
                        ".pt" + std::to_string(size + 1) + " picture");
        } else {
            k.problem(where, "pictureSize " + std::to_string(size) + " is not 0..2");
        }
        k.reference(where, "palette", w(54), palettes, "palette");
        for (int j = 92; j <= 106; ++j)
            if (w(j) > 0) k.reference(where, "attack slot", w(j) - 1, attacks, "attack");
        for (int j = 79; j <= 90; ++j)
            if (w(j) > 0) k.reference(where, "spawn", w(j) - 1, enemies, "enemy");
    }
    for (int f = 0; f < formations; ++f) {
        std::string where = "formation " + std::to_string(f);
        for (int s = 0; s < 8; ++s) {
            // Eight slots of four words each; the first word of a slot is enemy + 1, so slot 2
            // starts at word 8. The backdrop follows the slots at word 32 and is a plain number.
            int en = k.recordWord("FOR", 80, f, 4 * s);
            if (en > 0) k.reference(where, "enemy", en - 1, enemies, "enemy");
        }
        k.reference(where, "backdrop", k.recordWord("FOR", 80, f, 32), backdrops, "backdrop");
        k.song(where, "music", k.recordWord("FOR", 80, f, 33));
    }
    for (int s = 0; s < k.records("EFS", 50); ++s)
        for (int j = 1; j <= 20; ++j) {
            // Words 1 to 20 hold formation + 1, with 0 for an empty place.
            int fo = k.recordWord("EFS", 50, s, j);
            if (fo > 0) k.reference("formation set " + std::to_string(s), "formation", fo - 1, formations, "formation");
        }
    for (int b = 0; b < boxes; ++b) {
        // The pointer can be used without a test inside this loop, because boxes is above 0 only
        // when the lump is there.
        const Bytes* say = k.lump("SAY");
        // The numbered words of a text box start at byte 305 of its 400-byte record, so word 5 is
        // at byte 315. checkInsteadLoops uses the same offset, and both must change together.
        auto w = [&](int j) { return getWord(*say, static_cast<std::size_t>(400 * b + 305 + 2 * j)); };
        auto active = [&](int cond) { return w(cond) != 0 && w(cond) != 1; };  // 0 and 1 never hold
        std::string where = "text box " + std::to_string(b);
        // Positive values are plain text box numbers and negative ones are scripts: -12 asks for
        // script 12. Zero names nothing.
        auto boxOrScript = [&](const std::string& field, int v) {
            if (v > 0) k.reference(where, field, v, boxes, "text box");
            if (v < 0 && !scripts.count(-v)) k.problem(where, field + " names script " + std::to_string(-v) + ", which does not exist");
        };
        // A condition word stands before the words it governs. When it can never hold, its targets
        // are not checked, as leftovers there have no effect.
        if (active(0)) boxOrScript("insteadTarget", w(1));
        if (active(5)) k.reference(where, "battleFormation", w(6), formations, "formation");
        if (active(7) && w(8) > 0) k.reference(where, "shopAction", w(8) - 1, shops, "shop");
        // The sign is dropped before the 1 is taken off, so both 3 and -3 refer to hero 2. Word 18
        // for items below works the same way.
        if (active(9))
            for (int j : {10, 19, 20})
                if (w(j) != 0) k.reference(where, "hero", (w(j) > 0 ? w(j) : -w(j)) - 1, heroes, "hero");
        if (active(11)) boxOrScript("followUp", w(12));
        if (active(17) && w(18) != 0) k.reference(where, "itemChange", (w(18) > 0 ? w(18) : -w(18)) - 1, items, "item");
        // The backdrop and song are addressed by byte offset in the record, as they lie apart from
        // the words that w() reads. Both store number + 1.
        int backdrop = getWord(*say, static_cast<std::size_t>(400 * b + 394));
        if (backdrop > 0) k.reference(where, "backdrop", backdrop - 1, backdrops, "backdrop");
        k.song(where, "song", getWord(*say, static_cast<std::size_t>(400 * b + 396)));
    }
    for (int s = 0; s < shops; ++s) {
        // Holds the number of the last stock entry, not a count, which is why the loop below runs
        // up to and including it.
        int last = k.recordWord("SHO", 40, s, 16);
        if (s >= k.records("STF", 3200)) {
            k.problem("shop " + std::to_string(s), "has no stock record in " + k.name("STF"));
            continue;
        }
        // A 3200-byte stock record has room for 50 entries of 32 words, so the cap keeps a larger
        // number from reading into the next shop. Word 18 of entry 2 is word 82 of the record.
        for (int e = 0; e <= last && e < 50; ++e) {
            auto w = [&](int j) { return k.recordWord("STF", 3200, s, 32 * e + j); };
            std::string where = "shop " + std::to_string(s) + " stock " + std::to_string(e);
            if (w(17) == 0) k.reference(where, "what", w(18), items, "item");
            else if (w(17) == 1) k.reference(where, "what", w(18), heroes, "hero");
            else k.problem(where, "kind " + std::to_string(w(17)) + " is not 0 (item) or 1 (hero)");
            // Trade-ins and sell trades are item ids: the item's number + 1.
            if (w(25) > 0) k.reference(where, "tradeIn", w(25) - 1, items, "item");
            if (w(28) > 0) k.reference(where, "sellTrade", w(28) - 1, items, "item");
        }
    }
}

// The order matters: the lump map is filled first, then the base name is found, and after that the
// checks can look lumps up.
void checkAll(Checker& k, const ArchiveContents& contents) {
    // Damage is noted and the check goes on with the entries that were read.
    if (!contents.complete)
        k.problems.push_back("archive: damaged at offset " + std::to_string(contents.stopOffset) + ": " + contents.stopReason);
    if (!contents.unseen.empty()) {
        std::string names;
        for (const UnseenEntry& e : contents.unseen)
            names += (names.empty() ? "" : ", ") + ("\"" + escapedLumpName(e.name) + "\"");
        k.problems.push_back("archive: the player stops unpacking at offset " + std::to_string(contents.stopOffset) +
                             " and never sees " + std::to_string(contents.unseen.size()) +
                             (contents.unseen.size() == 1 ? " lump: " : " lumps: ") + names);
    }
    for (const auto& e : contents.entries) {
        std::string why = lumpNameProblem(e.name);
        if (!why.empty()) k.problem("lump at offset " + std::to_string(e.offset), why);
        if (e.name != upperCase(e.name)) k.problem(e.name, "name is not upper case");
        // Must come before the assignment below, which puts the name in the map and replaces an
        // earlier entry, so later checks see the last copy.
        if (k.lumps.count(upperCase(e.name))) k.problem(e.name, "appears more than once (the last one wins)");
        // The loop variable has to be a reference: the address kept here must be that of the entry
        // in contents, not of a copy that ends with the loop pass.
        k.lumps[upperCase(e.name)] = &e.data;
    }
    k.base = findArchinym(contents, k.problems);
    // Lookups cannot work without a base name, so the check ends here with the problems found so
    // far.
    if (k.base.empty()) {
        k.problems.push_back("game file: no ARCHINYM.LMP and no general data lump");
        return;
    }
    if (!k.lumps.count("ARCHINYM.LMP")) k.problems.push_back("ARCHINYM.LMP: missing");
    // Other lumps may be absent without a problem of their own; their absence shows up when a
    // record refers to them.
    for (auto [ext, what] : std::initializer_list<std::pair<const char*, const char*>>{
             {"GEN", "general data"}, {"MAS", "master palette"}, {"FNT", "font"}, {"PAL", "sprite palettes"},
             {"TIL", "tilesets"}, {"MAP", "map headers"}, {"TAP", "tile animations"}, {"DT0", "heroes"},
             {"PT4", "walkabout sprites"}})
        k.require(ext, what);
    checkShapes(k);
    Bytes gen;
    std::string why;
    // Parsed directly and not through image(), because checkShapes has already reported a GEN lump
    // that cannot be read and a second call would list the same problem twice.
    if (const Bytes* g = k.lump("GEN"); g && parseMemoryImage(*g, gen, why)) {
        auto w = [&](int i) { return getWord(gen, static_cast<std::size_t>(2 * i)); };
        int maxMap = w(0), startMap = w(104);
        if (startMap < 0 || startMap > maxMap)
            k.problem("general data", "startMap " + std::to_string(startMap) + " is not 0..maxMap " + std::to_string(maxMap));
        // The comparison is made only when the backdrop lump exists, so a game without backdrops
        // is not faulted for its title number.
        if (w(1) >= k.records("MXS", 64000) && k.lump("MXS"))
            k.problem("general data", "titleBackdrop " + std::to_string(w(1)) + " does not exist");
        k.song("general data", "titleMusic", w(2));
        k.song("general data", "victoryMusic", w(3));
        const std::set<int> scripts = scriptNumbers(k);
        for (int i : {41, 42, 57})
            if (w(i) > 0 && !scripts.count(w(i))) k.problem("general data", "script " + std::to_string(w(i)) + " does not exist");
        if (maxMap >= 0) checkMaps(k, maxMap, startMap, w(102), w(103));
        else k.problem("general data", "maxMap " + std::to_string(maxMap) + " is negative");
    }
    // These two run even when the general data could not be read, as they do not depend on it.
    checkRecords(k);
    checkInsteadLoops(k, k.records("SAY", 400));
}

}  // namespace

// An empty result means no problems were found; a game with warnings alone also gives an empty
// result. The warnings vector is optional, and its earlier contents are replaced, not added to.
std::vector<std::string> checkGame(const ArchiveContents& contents, std::vector<std::string>* warnings) {
    Checker k;
    checkAll(k, contents);
    if (warnings) *warnings = k.warnings;
    return k.problems;
}

}  // namespace qx::authoring
