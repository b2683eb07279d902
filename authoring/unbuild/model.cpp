/*
 * Reads the bytes of a game file into a Model: the lumps as they are, plus the records decoded
 * from them. readModel works in a fixed order, since findArchinym looks lumps up through byName
 * and nearly all later names are made by base from the archinym. The decoding then runs through
 * records for lumps of equal-sized records and readLump for those whose decoder can fail. Both put
 * a lump they could not read exactly into damaged and undecoded, and the reading goes on with the
 * next one.
 */
#include "unbuild/model.h"

#include <algorithm>

#include "lumps/record_reader.h"

namespace qx::unbuild {

using namespace qx::authoring;

// The names stand in the order of the Part enumerators, which index them directly; a part added or
// moved there needs the same change here, or later parts get wrong names.
std::string partName(Part p) {
    static const char* const kNames[] = {"general", "palette", "font", "tags", "stats", "browse", "heroes",
                                         "items", "attacks", "enemies", "formations", "formationSets",
                                         "textBoxes", "shops", "vehicles", "tilesets", "backdrops", "songs",
                                         "scripts", "maps", "sprites"};
    return kNames[static_cast<int>(p)];
}

// The keys of byName are upper case, so a name in another case finds nothing. The pointer points
// into lumps and would dangle if that vector grew, which is why readModel fills it completely
// before the first lookup.
const ArchiveEntry* Model::lump(const std::string& upperName) const {
    auto it = byName.find(upperName);
    return it == byName.end() ? nullptr : &lumps[it->second];
}

namespace {

bool archinymOk(const std::string& a) {
    if (a.empty() || a.size() > 8) return false;
    return std::all_of(a.begin(), a.end(), [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'; });
}

// The archinym: the first line of ARCHINYM.LMP when the game has lumps of that name, else the name of
// the general data lump (a damaged ARCHINYM.LMP is then kept as it is).
std::string findArchinym(const Model& m) {
    std::string line;
    if (const ArchiveEntry* e = m.lump("ARCHINYM.LMP"))
        for (std::uint8_t b : e->data) {
            if (b == '\r' || b == '\n') break;
            line += static_cast<char>(b);
        }
    // The line counts only if a general data lump goes with it: with "QUEST" in ARCHINYM.LMP but
    // only GAME.GEN present, the loop below returns "GAME". With no .GEN lump at all the line is
    // returned after all, possibly empty.
    if (!line.empty() && m.lump(upperCase(line) + ".GEN")) return line;
    for (const ArchiveEntry& e : m.lumps) {
        std::string n = upperCase(e.name);
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".GEN") == 0) return n.substr(0, n.size() - 4);
    }
    return line;
}

// Splits a lump of records; a short last record is kept padded, and the lump noted as not read exactly.
template <typename T, typename Decode>
std::vector<T> records(Model& m, const std::string& name, std::size_t size, Decode decode) {
    std::vector<T> out;
    const ArchiveEntry* e = m.lump(name);
    if (!e) return out;
    bool shortTail = false;
    // A 100-byte lump of 40-byte records gives three results, the last decoded from the 20 bytes
    // left over. Keeping it preserves the numbering, while the entry in undecoded says that the
    // records don't match the lump exactly.
    for (const Bytes& r : splitRecords(e->data, size, &shortTail)) out.push_back(decode(r));
    if (shortTail) {
        m.damaged[name] = "its size " + std::to_string(e->data.size()) + " is not a whole number of " +
                          std::to_string(size) + "-byte records";
        m.undecoded.insert(name);
    }
    return out;
}

// A lump read by a function that can fail; the failure is noted.
template <typename Read>
bool readLump(Model& m, const std::string& name, Read read) {
    // False has two meanings: a lump that is absent leaves no trace in damaged, and one that
    // failed to decode does. A caller that must tell them apart asks lump itself, as readMaps does
    // for tile layers.
    const ArchiveEntry* e = m.lump(name);
    if (!e) return false;
    std::string why;
    if (read(e->data, why)) return true;
    m.damaged[name] = why;
    m.undecoded.insert(name);
    return false;
}

void readMaps(Model& m) {
    GameFile& g = m.game;
    std::vector<MapHeader> headers = records<MapHeader>(m, m.base("MAP"), 40, decodeMapHeader);
    std::vector<std::string> names = records<std::string>(m, m.base("MN"), 80, decodeMapName);
    std::vector<DoorSet> doors = records<DoorSet>(m, m.base("DOX"), 600, decodeDoorSet);
    // The maps are those with a tile layer, numbered from 0 without gaps.
    int count = 0;
    while (count < 10000 && m.lump(m.base("T" + mapSuffix(count)))) ++count;
    // Headers can raise the count but names and doors cannot: with tile layers 0 to 2 and five
    // headers, maps 0 to 4 are made, and an eighth name is ignored.
    count = std::max(count, static_cast<int>(headers.size()));
    for (int n = 0; n < count; ++n) {
        GameMap map;
        auto i = static_cast<std::size_t>(n);
        if (i < headers.size()) map.header = headers[i];
        if (i < names.size()) map.name = names[i];
        if (i < doors.size()) map.doors = doors[i];
        const std::string nn = mapSuffix(n);
        if (!readLump(m, m.base("T" + nn), [&](const Bytes& b, std::string& why) { return decodeTileLayer(b, map.tiles, why); })) {
            // Only a missing layer needs a note here, as readLump has already recorded one that
            // failed to decode.
            if (!m.lump(m.base("T" + nn))) m.notes.push_back("map " + std::to_string(n) + " has no tile layer " + m.base("T" + nn));
            // The map stays in the list with a single-tile layer, since skipping it would shift
            // the number of every map after it.
            map.tiles = TileLayer(1, 1);
        }
        readLump(m, m.base("P" + nn), [&](const Bytes& b, std::string& why) { return decodeTileLayer(b, map.pass, why); });
        readLump(m, m.base("E" + nn), [&](const Bytes& b, std::string& why) { return decodeTileLayer(b, map.foes, why); });
        readLump(m, m.base("D" + nn), [&](const Bytes& b, std::string& why) { return decodeDoorLinks(b, map.doorLinks, why); });
        readLump(m, m.base("L" + nn), [&](const Bytes& b, std::string& why) { return decodeNpcPlacements(b, map.npcs, why); });
        readLump(m, m.base("N" + nn), [&](const Bytes& b, std::string& why) { return decodeNpcDefs(b, map.npcDefs, why); });
        g.maps.push_back(std::move(map));
    }
}

}  // namespace

Model readModel(const Bytes& file) {
    Model m;
    ArchiveContents contents = readArchive(file);
    m.complete = contents.complete;
    if (!contents.complete) {
        std::string lost;
        for (const UnseenEntry& u : contents.unseen) lost += (lost.empty() ? "" : ", ") + escapedLumpName(u.name);
        // Names the lumps that were seen but not read when the archive lists them, and otherwise
        // says only that reading stopped there.
        m.notes.push_back("the game file is damaged at byte " + std::to_string(contents.stopOffset) + ": " + contents.stopReason +
                          (lost.empty() ? "; nothing after it can be read" : "; not read from there on: " + lost));
    }
    for (ReadEntry& e : contents.entries) m.lumps.push_back({e.name, std::move(e.data)});
    // insert leaves an existing key alone, so of two lumps with the same name lump() finds the
    // first; the second still stays in lumps.
    for (std::size_t k = 0; k < m.lumps.size(); ++k) m.byName.insert({upperCase(m.lumps[k].name), k});

    std::string a = findArchinym(m);
    m.archinymUsable = archinymOk(a);
    m.archinym = m.archinymUsable ? a : "GAME";
    if (!m.archinymUsable) {
        m.notes.push_back(a.empty() ? "the game names no archinym (ARCHINYM.LMP or a .GEN lump); every lump is kept as it is"
                                    : "the archinym \"" + escapedLumpName(a) + "\" is not one the builder takes; every lump is kept as it is");
        // Returns before any decoding: the records in game stay empty, and the lumps read so far
        // are all the model holds. The archinym "GAME" is set by then, so base still gives
        // well-formed names.
        return m;
    }
    GameFile& g = m.game;
    g.archinym = m.archinym;
    g.autoCounts = false;
    readLump(m, m.base("GEN"), [&](const Bytes& b, std::string& why) { return decodeGeneral(b, g.general, why); });
    readLump(m, m.base("MAS"), [&](const Bytes& b, std::string& why) { return decodeMasterPalette(b, g.masterPalette, why); });
    readLump(m, m.base("FNT"), [&](const Bytes& b, std::string& why) { return decodeFont(b, g.font, why); });
    readLump(m, m.base("PAL"), [&](const Bytes& b, std::string& why) { return decodeSpritePalettes(b, g.spritePalettes, why); });
    g.tilesets = records<Picture>(m, m.base("TIL"), Picture::kBytes, decodePicture);
    g.backdrops = records<Picture>(m, m.base("MXS"), Picture::kBytes, decodePicture);
    for (int k = 0; k < 7; ++k) {
        const std::string name = m.base("PT" + std::to_string(k));
        if (const ArchiveEntry* e = m.lump(name)) {
            g.sprites[static_cast<std::size_t>(k)] = decodeSpriteSet(k, e->data);
            // The pictures are decoded first and kept in either case; a remainder only marks the
            // lump as not read exactly.
            if (e->data.size() % static_cast<std::size_t>(kSpriteKinds[static_cast<std::size_t>(k)].recordBytes) != 0) {
                m.damaged[name] = "its size is not a whole number of pictures";
                m.undecoded.insert(name);
            }
        }
    }
    g.tileAnimations = records<TileAnimation>(m, m.base("TAP"), 80, decodeTileAnimation);
    readMaps(m);
    g.heroes = records<HeroDef>(m, m.base("DT0"), HeroDef::kRecordBytes, decodeHero);
    g.items = records<ItemDef>(m, m.base("ITM"), ItemDef::kRecordBytes, decodeItem);
    g.attacks = records<AttackDef>(m, m.base("DT6"), AttackDef::kRecordBytes, decodeAttack);
    g.enemies = records<EnemyDef>(m, m.base("DT1"), EnemyDef::kRecordBytes, decodeEnemy);
    g.formations = records<Formation>(m, m.base("FOR"), Formation::kRecordBytes, decodeFormation);
    g.formationSets = records<FormationSet>(m, m.base("EFS"), FormationSet::kRecordBytes, decodeFormationSet);
    g.textBoxes = records<TextBox>(m, m.base("SAY"), TextBox::kRecordBytes, decodeTextBox);
    g.vehicles = records<VehicleDef>(m, m.base("VEH"), 80, decodeVehicle);
    {
        std::vector<Bytes> shops, stock;
        if (const ArchiveEntry* e = m.lump(m.base("SHO"))) shops = splitRecords(e->data, 40);
        if (const ArchiveEntry* e = m.lump(m.base("STF"))) stock = splitRecords(e->data, 3200);
        // A shop without a stock record gets 3200 zero bytes: with three shops and a 6400-byte
        // stock lump, the third is decoded from zeros. Stock records beyond the last shop are not
        // used.
        for (std::size_t s = 0; s < shops.size(); ++s) g.shops.push_back(decodeShop(shops[s], s < stock.size() ? stock[s] : Bytes(3200, 0)));
    }
    if (const ArchiveEntry* e = m.lump(m.base("STT"))) g.statNames = decodeStatNames(e->data);
    if (const ArchiveEntry* e = m.lump(m.base("TMN"))) g.tagNames = decodeTagNames(e->data);
    if (const ArchiveEntry* e = m.lump("BROWSE.TXT")) g.browse = decodeBrowseInfo(e->data);
    readLump(m, m.base("VKP"), [&](const Bytes& b, std::string& why) { return decodeScriptLump(b, g.scripts, why); });
    // Songs: archinym + "." + a number.
    const std::string prefix = m.archinym + ".";
    for (const ArchiveEntry& e : m.lumps) {
        std::string n = upperCase(e.name);
        if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = n.substr(prefix.size());
        if (rest.size() > 5 || !std::all_of(rest.begin(), rest.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) continue;
        // A number with a leading zero is skipped because the map key would lose the zero: ".07"
        // would come back as ".7". A plain ".0" is accepted.
        if (rest.size() > 1 && rest[0] == '0') continue;
        // rest is one to five digits here, as the tests above rule out an empty, longer or
        // non-digit ending such as "GEN", so stoi can neither throw nor overflow. A lump ending in
        // .32767 is over the limit and does not become a song.
        int number = std::stoi(rest);
        if (number <= 32766) g.songs[number] = e.data;
    }
    return m;
}

}  // namespace qx::unbuild
