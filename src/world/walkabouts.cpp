/*
 * Packs the occupied hero slots into consecutive strips of the sprite store, palette and picture
 * under one running index, so heroes in slots 0 and 2 get indices 0 and 1.
 */
#include "world/walkabouts.h"

#include "archive/graphics.h"
#include "core/game.h"
#include "tools/error_screen.h"

namespace qx {

int loadPartyWalkabouts(Game& g) {
    int k = 0;
    for (int s = 0; s < 4; ++s) {
        const HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
        if (h.heroId <= 0) continue;
        if (!loadSpritePalette(g.spritePalettes, k, h.stats[stat::palette][stat::max], g.paths.lumpBase))
            showError(g, spritePalettesMissingMessage(g.paths.lumpBase));
        int picture = h.stats[stat::picture][stat::max];
        // A hero with a negative picture number still takes an index, keeping later heroes'
        // palettes and rows in step.
        if (picture >= 0)
            loadSpriteRecord(g.pf, g.recordBuffer.data(), g.paths.lumpBase + ".pt4", kWalkaboutRecordBytes, picture,
                             kSpriteStorePage, 5 * k);
        else
            fillBox(g.pf, 0, 5 * k, 320, 5, 0, kSpriteStorePage);  // no such picture: an empty set
        ++k;
    }
    for (int v = k; v < 4; ++v) fillBox(g.pf, 0, 5 * v, 320, 5, 0, kSpriteStorePage);
    return k;
}

}  // namespace qx
