// Readers of the map lumps, the reverse of the writers in map_lumps.cpp.
#include "lumps/map_lumps.h"
#include "lumps/record_reader.h"
#include "world/map_state.h"

namespace qx::authoring {

// Every field is assigned, so the defaults of MapHeader don't survive: a record too short to hold
// saveAllowed gives 0 there, not 1.
MapHeader decodeMapHeader(const Bytes& record) {
    RecordReader r{record};
    using M = qx::MapInfo;
    MapHeader h;
    h.tileset = r.word(M::tileset);
    h.music = r.word(M::music);
    h.mapMenuAllowed = r.word(M::mapMenuAllowed);
    h.saveAllowed = r.word(M::saveAllowed);
    h.nameFrames = r.word(M::nameFrames);
    h.edgeMode = r.word(M::edgeMode);
    h.edgeTile = r.word(M::edgeTile);
    h.autorunScript = r.word(M::autorunScript);
    h.autorunArg = r.word(M::autorunArg);
    h.harmDamage = r.word(M::harmDamage);
    h.harmFlash = r.word(M::harmFlash);
    h.footOffset = r.word(M::footOffset);
    h.afterBattleScript = r.word(M::afterBattleScript);
    h.battleScript = r.word(M::battleScript);
    h.stepScript = r.word(M::stepScript);
    h.keyScript = r.word(M::keyScript);
    return h;
}

std::string decodeMapName(const Bytes& record) {
    RecordReader r{record};
    std::string s;
    // The loop stops at 79 characters even if the length byte says more, because the name has only
    // bytes 1..79 of the record.
    for (int k = 0; k < r.byte(0) && k < 79; ++k) s += static_cast<char>(r.byte(1 + static_cast<std::size_t>(k)));
    return s;
}

// On failure layer is left as it was and why holds the reason; layer is replaced only after both
// size checks have passed.
bool decodeTileLayer(const Bytes& lump, TileLayer& layer, std::string& why) {
    Bytes data;
    if (!parseMemoryImage(lump, data, why)) return false;
    if (data.size() < 4) {
        why = "no width and height";
        return false;
    }
    int w = getWord(data, 0), h = getWord(data, 2);
    if (w < 1 || h < 1 || static_cast<long long>(w) * h > kMaxLayerCells) {
        why = "size " + std::to_string(w) + " x " + std::to_string(h) + " out of range";
        return false;
    }
    // A lump with fewer cells than its size needs is refused, since the copy below would read past
    // its end. Surplus bytes are accepted and ignored.
    if (data.size() < 4 + static_cast<std::size_t>(w * h)) {
        why = "holds " + std::to_string(data.size() - 4) + " cells, its size " + std::to_string(w * h);
        return false;
    }
    layer = TileLayer(w, h);
    std::copy(data.begin() + 4, data.begin() + 4 + w * h, layer.cells.begin());
    return true;
}

DoorSet decodeDoorSet(const Bytes& record) {
    RecordReader r{record};
    DoorSet d;
    // Trailing all-zero doors are dropped, but a gap before the last used door is kept so that
    // doors[n] stays door n. Such a gap decodes to x 0, y -1, exists false, and y + 1 gives the
    // stored 0 again.
    int last = -1;
    for (int n = 0; n < 100; ++n)
        if (r.word(n) != 0 || r.word(100 + n) != 0 || r.word(200 + n) != 0) last = n;
    for (int n = 0; n <= last; ++n) d.doors.push_back({r.word(n), r.word(100 + n) - 1, r.word(200 + n) != 0});
    return d;
}

// Links are appended to d, so links[l] is link l only if d comes in empty.
bool decodeDoorLinks(const Bytes& lump, DoorLinkSet& d, std::string& why) {
    Bytes data;
    if (!parseMemoryImage(lump, data, why)) return false;
    RecordReader r{data};
    // A source of -1 marks an unused link, so the list ends after the last link with another
    // source; unused links before it are kept with source -1.
    int count = 0;
    for (int l = 0; l < 200; ++l)
        if (r.word(l) != -1) count = l + 1;
    // The blocks overlap from link 100 on: word 500 is the destinationMap of link 100 and also
    // tagCondition1 of link 0. Both links are given the shared value.
    for (int l = 0; l < count; ++l)
        d.links.push_back({r.word(l), r.word(200 + l), r.word(400 + l), r.word(500 + l), r.word(600 + l)});
    return true;
}

bool decodeNpcDefs(const Bytes& lump, NpcDefSet& d, std::string& why) {
    Bytes data;
    if (!parseMemoryImage(lump, data, why)) return false;
    RecordReader r{data};
    const int k = qx::npcdef::kWords;
    // One nonzero word is enough to keep a definition and all those before it, so the definition
    // numbers used by placements stay valid.
    int count = 0;
    for (int n = 0; n < 100; ++n)
        for (int w = 0; w < k; ++w)
            if (r.word(k * n + w) != 0) count = n + 1;
    for (int n = 0; n < count; ++n) {
        int b = k * n;
        namespace N = qx::npcdef;
        // The values are matched to the fields of NpcDef by position, so this order must follow
        // the declaration order there.
        d.defs.push_back({r.word(b + N::picture), r.word(b + N::palette), r.word(b + N::moveType), r.word(b + N::speed),
                          r.word(b + N::textBox), r.word(b + N::facing), r.word(b + N::itemGiven), r.word(b + N::pushType),
                          r.word(b + N::activation), r.word(b + N::appearTag1), r.word(b + N::appearTag2),
                          r.word(b + N::oneTimeId), r.word(b + N::script), r.word(b + N::scriptArg), r.word(b + N::vehicle)});
    }
    return true;
}

bool decodeNpcPlacements(const Bytes& lump, NpcPlacements& p, std::string& why) {
    Bytes data;
    if (!parseMemoryImage(lump, data, why)) return false;
    RecordReader r{data};
    using namespace qx::npc;
    // All seven blocks are tested though only five are kept, so a placement with a value only in
    // the last two still lengthens the list.
    int count = 0;
    for (int i = 0; i < kInstances; ++i)
        for (int f = 0; f < 7; ++f)
            if (r.word(at(f, i)) != 0) count = i + 1;
    // An all-zero placement inside the list comes out with def 0, no NPC, and y -1.
    for (int i = 0; i < count; ++i)
        p.npcs.push_back({r.word(at(x, i)), r.word(at(y, i)) - 1, r.word(at(def, i)), r.word(at(dir, i)), r.word(at(frame, i))});
    return true;
}

TileAnimation decodeTileAnimation(const Bytes& record) {
    RecordReader r{record};
    TileAnimation a;
    for (int k = 0; k < 2; ++k) {
        TileAnimPattern& p = a.patterns[static_cast<std::size_t>(k)];
        // Pattern 1 starts at word 20: base 20, tag condition 21, ops 22..30, operands 31..39.
        int b = 20 * k;
        p.base = r.word(b);
        p.tagCondition = r.word(b + 1);
        for (int s = 0; s < 9; ++s) {
            p.ops[static_cast<std::size_t>(s)] = r.word(b + 2 + s);
            p.operands[static_cast<std::size_t>(s)] = r.word(b + 11 + s);
        }
    }
    return a;
}

VehicleDef decodeVehicle(const Bytes& record) {
    RecordReader r{record};
    VehicleDef v;
    // The position in this table fixes the word: entry i is read from word 8 + i, so speed is word
    // 8 and height word 21.
    int* words[14] = {&v.speed, &v.flags, &v.unused10, &v.battleSet, &v.useAction, &v.cancelAction, &v.ridingTag,
                      &v.boardAction, &v.leaveAction, &v.wallsIgnoredTerrain, &v.blockedByTerrain, &v.boardFromTerrain,
                      &v.dismountToTerrain, &v.height};
    for (int i = 0; i < 14; ++i) *words[i] = r.word(8 + i);
    return v;
}

}  // namespace qx::authoring
