/*
 * Encodes the parts of a map, together with tile animations and vehicles, into their lump bytes.
 * Most encoders fill a record of fixed size through a RecordWriter, which is given the field name
 * and range along with the value, so problems can be reported by name. Lists longer than their
 * record are reported and cut at the limit. Tile layers, door links, NPC definitions and NPC
 * placements are finally wrapped by memoryImage, while the other records are returned bare. For
 * map headers and NPCs the word positions come from world/map_state.h, so the layout is not
 * repeated here.
 */
#include "lumps/map_lumps.h"

#include <map>

#include "lumps/record_writer.h"
#include "world/map_state.h"

namespace qx::authoring {

Bytes encodeMapHeader(const MapHeader& h, Errors& errors, const std::string& where) {
    // The size is in bytes, so this record has 20 words. Each call names its own word, so the
    // order of the calls does not matter.
    RecordWriter r(40, errors, where);
    r.word(qx::MapInfo::tileset, "tileset", h.tileset, 0, kWordMax);
    r.word(qx::MapInfo::music, "music", h.music, 0, kWordMax);
    r.word(qx::MapInfo::mapMenuAllowed, "mapMenuAllowed", h.mapMenuAllowed);
    r.word(qx::MapInfo::saveAllowed, "saveAllowed", h.saveAllowed);
    r.word(qx::MapInfo::nameFrames, "nameFrames", h.nameFrames, 0, kWordMax);
    r.word(qx::MapInfo::edgeMode, "edgeMode", h.edgeMode, 0, 2);
    r.word(qx::MapInfo::edgeTile, "edgeTile", h.edgeTile, 0, 255);
    r.word(qx::MapInfo::autorunScript, "autorunScript", h.autorunScript, 0, kWordMax);
    r.word(qx::MapInfo::autorunArg, "autorunArg", h.autorunArg);
    r.word(qx::MapInfo::harmDamage, "harmDamage", h.harmDamage);
    r.word(qx::MapInfo::harmFlash, "harmFlash", h.harmFlash, 0, 255);
    r.word(qx::MapInfo::footOffset, "footOffset", h.footOffset);
    r.word(qx::MapInfo::afterBattleScript, "afterBattleScript", h.afterBattleScript, 0, kWordMax);
    r.word(qx::MapInfo::battleScript, "battleScript", h.battleScript, 0, kWordMax);
    r.word(qx::MapInfo::stepScript, "stepScript", h.stepScript, 0, kWordMax);
    r.word(qx::MapInfo::keyScript, "keyScript", h.keyScript, 0, kWordMax);
    return r.bytes;
}

Bytes encodeMapName(const std::string& name, Errors& errors, const std::string& where) {
    RecordWriter r(80, errors, where);
    // Length and text are written only when the name passes, so the two cannot disagree. "Town"
    // gives 4 in byte 0 and its letters in bytes 1..4, and the longest name of 79 fills the 80
    // bytes exactly.
    if (r.check.text("name", name, 79)) {
        r.bytes[0] = static_cast<std::uint8_t>(name.size());
        r.byteText(1, "name", name, 79);
    }
    return r.bytes;
}

Bytes encodeTileLayer(const TileLayer& layer, Errors& errors, const std::string& where) {
    FieldCheck c{errors, where};
    bool widthOk = c.range("width", layer.width, 1, kMaxLayerCells);  // both checked, both reported
    bool ok = c.range("height", layer.height, 1, kMaxLayerCells) && widthOk;
    // Two sides that each pass can still have too large a product, and long long keeps that
    // product from overflowing before it is compared.
    if (ok && static_cast<long long>(layer.width) * layer.height > kMaxLayerCells) {
        c.fail("width", "width x height is " + std::to_string(static_cast<long long>(layer.width) * layer.height) +
                            ", more than " + std::to_string(kMaxLayerCells));
        ok = false;
    }
    // The int product is within kMaxLayerCells here, because ok is still true only after the check
    // above.
    if (ok && layer.cells.size() != static_cast<std::size_t>(layer.width * layer.height)) {
        c.fail("cells", std::to_string(layer.cells.size()) + " cells for " + std::to_string(layer.width) + " x " +
                            std::to_string(layer.height));
        ok = false;
    }
    // A refused layer becomes one with width 0 and height 0, so the caller still gets a
    // well-formed image.
    if (!ok) return memoryImage(Bytes(4, 0));
    Bytes data(4, 0);
    putWord(data, 0, layer.width);
    putWord(data, 2, layer.height);
    // The cells follow the two size words, one byte each: a 20 x 10 layer makes 204 bytes before
    // wrapping.
    data.insert(data.end(), layer.cells.begin(), layer.cells.end());
    return memoryImage(data);
}

// The record is three blocks of 100 words: x, then y, then the exists marks. Door 3 uses words 3,
// 103 and 203.
Bytes encodeDoorSet(const DoorSet& d, Errors& errors, const std::string& where) {
    RecordWriter r(600, errors, where);
    if (d.doors.size() > 100) r.check.fail("doors", std::to_string(d.doors.size()) + " doors, at most 100");
    for (std::size_t i = 0; i < d.doors.size() && i < 100; ++i) {
        const Door& door = d.doors[i];
        // A door that does not exist keeps its slot, so the numbers of later doors, which door
        // links refer to, do not shift.
        if (!door.exists) continue;
        int n = static_cast<int>(i);
        r.word(n, indexed("doors", i) + ".x", door.x, 0, kWordMax);
        // y is stored one larger, so y = 7 is written as 8 and y = -1 becomes 0 and falls below
        // the range. The sum is made in long long so that the largest int cannot overflow.
        r.word(100 + n, indexed("doors", i) + ".y", static_cast<long long>(door.y) + 1, 1, kWordMax);
        r.word(200 + n, indexed("doors", i) + ".exists", 1);
    }
    return r.bytes;
}

// The five fields start at words 0, 200, 400, 500 and 600, with one word per link in each. From
// link 100 on, the last three blocks run into each other.
Bytes encodeDoorLinks(const DoorLinkSet& d, Errors& errors, const std::string& where) {
    RecordWriter r(1001 * 2, errors, where);
    if (d.links.size() > 200) r.check.fail("links", std::to_string(d.links.size()) + " links, at most 200");
    // These words are not entered in owner below, so a real source door can replace the -1 without
    // counting as a clash. A source door out of range leaves the -1 in place.
    for (int l = 0; l < 200; ++l) r.word(l, "sourceDoor", -1);  // unused links match no door
    // The blocks overlap (destination maps of links 100..199 are the first conditions of 0..99 and so
    // on), so remember which link wrote each word and report two links that need different values.
    std::map<int, std::pair<std::string, int>> owner;
    auto put = [&](int word, const std::string& field, long long v, long long lo, long long hi) {
        if (!r.check.range(field, v, lo, hi)) return;
        auto it = owner.find(word);
        // Equal values may share a word. Link 0 with tagCondition1 = 5 and link 100 with
        // destinationMap = 5 both use word 500 and pass; with destinationMap = 6 the second is
        // reported and the 5 stays. A 0 claims its word just like any other value.
        if (it != owner.end() && it->second.second != v) {
            r.check.fail(field, "shares its word with " + it->second.first + " (" +
                                    std::to_string(it->second.second) + ")");
            return;
        }
        owner[word] = {field, static_cast<int>(v)};
        putWord(r.bytes, static_cast<std::size_t>(2 * word), static_cast<int>(v));
    };
    // Lower links go first, so in a clash the lower one keeps its value and the error names the
    // field of the higher one.
    for (std::size_t i = 0; i < d.links.size() && i < 200; ++i) {
        const DoorLink& k = d.links[i];
        int l = static_cast<int>(i);
        std::string f = indexed("links", i) + ".";
        put(l, f + "sourceDoor", k.sourceDoor, 0, 99);
        put(200 + l, f + "destinationDoor", k.destinationDoor, 0, 99);
        put(400 + l, f + "destinationMap", k.destinationMap, 0, kWordMax);
        put(500 + l, f + "tagCondition1", k.tagCondition1, kWordMin, kWordMax);
        put(600 + l, f + "tagCondition2", k.tagCondition2, kWordMin, kWordMax);
    }
    return memoryImage(r.bytes);
}

Bytes encodeNpcDefs(const NpcDefSet& d, Errors& errors, const std::string& where) {
    RecordWriter r(1501 * 2, errors, where);
    if (d.defs.size() > 100) r.check.fail("defs", std::to_string(d.defs.size()) + " definitions, at most 100");
    // Stopping at 100 keeps the writes inside the record, as the surplus was only reported above.
    // Slots without a definition are not written.
    for (std::size_t i = 0; i < d.defs.size() && i < 100; ++i) {
        const NpcDef& n = d.defs[i];
        // b is the first word of definition i, and each field is placed relative to it.
        int b = qx::npcdef::kWords * static_cast<int>(i);
        std::string f = indexed("defs", i) + ".";
        r.word(b + qx::npcdef::picture, f + "picture", n.picture, 0, kWordMax);
        r.word(b + qx::npcdef::palette, f + "palette", n.palette, 0, kWordMax);
        r.word(b + qx::npcdef::moveType, f + "moveType", n.moveType, 0, 7);
        r.word(b + qx::npcdef::speed, f + "speed", n.speed, 0, 20);
        r.word(b + qx::npcdef::textBox, f + "textBox", n.textBox, 0, kWordMax);
        r.word(b + qx::npcdef::facing, f + "facing", n.facing, 0, 2);
        r.word(b + qx::npcdef::itemGiven, f + "itemGiven", n.itemGiven, 0, 255);
        r.word(b + qx::npcdef::pushType, f + "pushType", n.pushType, 0, 7);
        r.word(b + qx::npcdef::activation, f + "activation", n.activation, 0, 2);
        r.word(b + qx::npcdef::appearTag1, f + "appearTag1", n.appearTag1);
        r.word(b + qx::npcdef::appearTag2, f + "appearTag2", n.appearTag2);
        r.word(b + qx::npcdef::oneTimeId, f + "oneTimeId", n.oneTimeId, 0, 999);
        r.word(b + qx::npcdef::script, f + "script", n.script, 0, kWordMax);
        r.word(b + qx::npcdef::scriptArg, f + "scriptArg", n.scriptArg);
        r.word(b + qx::npcdef::vehicle, f + "vehicle", n.vehicle, 0, kWordMax);
    }
    return memoryImage(r.bytes);
}

Bytes encodeNpcPlacements(const NpcPlacements& p, Errors& errors, const std::string& where) {
    RecordWriter r(2101 * 2, errors, where);
    if (p.npcs.size() > 300) r.check.fail("npcs", std::to_string(p.npcs.size()) + " NPCs, at most 300");
    for (std::size_t i = 0; i < p.npcs.size() && i < 300; ++i) {
        const NpcPlacement& n = p.npcs[i];
        int k = static_cast<int>(i);
        std::string f = indexed("npcs", i) + ".";
        // qx::npc::at turns a field and an NPC number into a word position, so each NPC keeps the
        // same number k in all five fields.
        r.word(qx::npc::at(qx::npc::x, k), f + "x", n.x, 0, 1638);
        // The range is that of the stored value: y itself runs from 0 to 1638, like x.
        r.word(qx::npc::at(qx::npc::y, k), f + "y", static_cast<long long>(n.y) + 1, 1, 1639);  // stored one larger
        r.word(qx::npc::at(qx::npc::def, k), f + "def", n.def, 0, 100);
        r.word(qx::npc::at(qx::npc::dir, k), f + "direction", n.direction, 0, 3);
        r.word(qx::npc::at(qx::npc::frame, k), f + "frame", n.frame, 0, 3);
    }
    return memoryImage(r.bytes);
}

// Each pattern takes 20 words: base, tag condition, nine ops and nine operands. For pattern 1,
// ops[3] is word 20 + 2 + 3 = 25 and its operand is word 20 + 11 + 3 = 34.
Bytes encodeTileAnimation(const TileAnimation& a, Errors& errors, const std::string& where) {
    RecordWriter r(80, errors, where);
    for (std::size_t k = 0; k < 2; ++k) {
        const TileAnimPattern& p = a.patterns[k];
        int b = 20 * static_cast<int>(k);
        std::string f = indexed("patterns", k) + ".";
        r.word(b, f + "base", p.base, 0, 159);
        r.word(b + 1, f + "tagCondition", p.tagCondition);
        for (std::size_t s = 0; s < 9; ++s) {
            r.word(b + 2 + static_cast<int>(s), f + indexed("ops", s), p.ops[s], 0, 6);
            r.word(b + 11 + static_cast<int>(s), f + indexed("operands", s), p.operands[s]);
        }
    }
    return r.bytes;
}

Bytes encodeVehicle(const VehicleDef& v, Errors& errors, const std::string& where) {
    // The record has 40 words, of which 8..21 are filled here.
    RecordWriter r(80, errors, where);
    r.word(8, "speed", v.speed, 0, 20);
    r.word(9, "flags", v.flags, 0, 255);
    r.word(10, "unused10", v.unused10);
    // Only the upper end is narrowed to 255; negative values pass down to kWordMin.
    r.word(11, "battleSet", v.battleSet, kWordMin, 255);
    r.word(12, "useAction", v.useAction, -2, kWordMax);
    r.word(13, "cancelAction", v.cancelAction, -2, kWordMax);
    r.word(14, "ridingTag", v.ridingTag, 0, 2047);
    r.word(15, "boardAction", v.boardAction);
    r.word(16, "leaveAction", v.leaveAction);
    r.word(17, "wallsIgnoredTerrain", v.wallsIgnoredTerrain, 0, 8);
    r.word(18, "blockedByTerrain", v.blockedByTerrain, 0, 8);
    r.word(19, "boardFromTerrain", v.boardFromTerrain, 0, 8);
    r.word(20, "dismountToTerrain", v.dismountToTerrain, 0, 8);
    r.word(21, "height", v.height, 0, 200);
    return r.bytes;
}

// Gives the three layers one common size. width and height are not checked here; encodeTileLayer
// reports sides outside its limits.
GameMap defaultMap(int width, int height) {
    GameMap m;
    m.name = "Map";
    m.tiles = TileLayer(width, height, 0);
    m.pass = TileLayer(width, height, 0);
    m.foes = TileLayer(width, height, 0);
    return m;
}

// Pads to at least two characters: 7 gives "07", 12 gives "12" and 123 stays "123".
std::string mapSuffix(int map) {
    std::string s = std::to_string(map);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace qx::authoring
