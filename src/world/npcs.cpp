#include "world/npcs.h"

#include "core/game.h"

namespace qx {

namespace {
// Presence conditions test the plain bit: -t holds while tag t is off; 1 and -1 are not special here.
bool presenceHolds(const Game& g, int t) { return t > 0 ? readTag(g, t) : !readTag(g, -t); }
}  // namespace

int npcDefWord(const Game& g, int d, int field) {
    if (d < 0 || d >= kNpcDefinitions || field < 0 || field >= npcdef::kWords) return 0;
    return g.map.npcDefs[static_cast<std::size_t>(d * npcdef::kWords + field)];
}

void applyNpcVisibility(Game& g) {
    for (int i = 0; i < npc::kInstances; ++i) {
        Word& def = g.map.npcs[static_cast<std::size_t>(npc::at(npc::def, i))];
        if (def <= 0) continue;
        int d = def - 1;
        int tag1 = npcDefWord(g, d, npcdef::appearTag1);
        int tag2 = npcDefWord(g, d, npcdef::appearTag2);
        int oneTime = npcDefWord(g, d, npcdef::oneTimeId);
        if (tag1 != 0 && !presenceHolds(g, tag1)) def = 0;
        if (tag2 != 0 && !presenceHolds(g, tag2)) def = 0;
        if (oneTime > 0 && readTag(g, kOneTimeTagBase + oneTime)) def = 0;
    }
}

}  // namespace qx
