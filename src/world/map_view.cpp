/*
 * Composes one frame of the map view and moves what changes between frames: the camera and the
 * animated tiles. Drawing fixes the tile offsets, advances the animation, then layers ground
 * tiles, NPCs, heroes and overhead tiles, with a harm flash over everything. A backdrop replaces
 * all of that except the flash and holds the tile animation still. World positions become screen
 * positions by subtracting the camera, so it has to be placed before drawing. Camera modes,
 * running animation steps and the pending flash live in the shared game state and carry over from
 * frame to frame.
 */
#include "world/map_view.h"

#include <array>
#include <cstdlib>

#include "core/game.h"
#include "world/map_load.h"
#include "world/npcs.h"
#include "world/walkabout_cache.h"
#include "world/walkabouts.h"

namespace qx {

namespace {
// Must agree with the row loadNpcSprites fills. Each set takes five rows and the four heroes use
// rows 0..19, so definition 2 starts at row 30.
constexpr int kNpcRowBase = 20;

// Tests that both layers are allocated, equally large and able to hold the size in their header.
// Cells are bytes, two to a Word, after two header words: 16003 words have room for 32002 cells.
// Freed layers are empty and fail the first test.
bool layersDrawable(const Game& g) {
    const MapState& m = g.map;
    if (m.tiles.size() < 2 || m.pass.size() != m.tiles.size()) return false;
    int w = m.tiles[0], h = m.tiles[1];
    return w >= 1 && h >= 1 && w * h <= 2 * (static_cast<int>(m.tiles.size()) - 2);
}

// Store frame of a walkabout set: two per direction (up, right, down, left), walk frames 0..3.
int walkFrame(int dir, int frame) { return (dir & 3) * 2 + (frame & 3) / 2; }

// Frame f of the set at storeRow, as copySpriteFromPage and blitSprite would draw it (cached).
void drawWalkabout(Game& g, int storeRow, int frame, int paletteSlot, int x, int y, int page) {
    drawWalkaboutFrame(g.pf, g.map.frameCache, g.spritePalettes.data(), storeRow, frame, paletteSlot, x, y, page);
}

bool riding(const Game& g) { return g.map.vehicle[veh::riding] != 0; }

// Draws in instance order, so where two NPCs overlap the higher index ends up on top.
void drawNpcs(Game& g, int page) {
    const MapState& m = g.map;
    const int foot = m.info[MapInfo::footOffset];
    for (int i = 0; i < npc::kInstances; ++i) {
        int def = m.npcs[static_cast<std::size_t>(npc::at(npc::def, i))];
        // The instance stores its definition plus one; 0 means no NPC. Numbers past the drawable
        // definitions have no sprite set in the store.
        if (def <= 0 || def > kDrawableNpcDefinitions) continue;
        int x = m.npcs[static_cast<std::size_t>(npc::at(npc::x, i))];
        int y = m.npcs[static_cast<std::size_t>(npc::at(npc::y, i))];
        if (x < g.cameraX - 20 || x > g.cameraX + 340 || y < g.cameraY - 20 || y > g.cameraY + 200) continue;
        int sx = x - g.cameraX, sy = y + foot - g.cameraY;
        // Only the NPC being ridden is lifted, by the leader's height; its shadow stays at ground
        // level.
        int h = riding(g) && m.vehicle[veh::npc] == i ? m.trail[0].z : 0;
        if (h != 0) {  // a flying vehicle's shadow on the ground
            fillBox(g.pf, sx + 6, sy + 13, 8, 5, 0, page);
            fillBox(g.pf, sx + 5, sy + 14, 10, 3, 0, page);
        }
        int frame = walkFrame(m.npcs[static_cast<std::size_t>(npc::at(npc::dir, i))],
                              m.npcs[static_cast<std::size_t>(npc::at(npc::frame, i))]);
        int d = def - 1;
        // Palette slots 0..3 belong to the heroes, so definition d uses slot d + 4, as
        // loadNpcSprites stored it.
        drawWalkabout(g, kNpcRowBase + 5 * d, frame, d + 4, sx, sy - h, page);
    }
}

// Hero k walks five trail entries behind hero k - 1, and its sprite set starts at store row 5k.
void drawHero(Game& g, int k, int x, int y, int page) {
    const TrailEntry& t = g.map.trail[static_cast<std::size_t>(5 * k)];
    drawWalkabout(g, 5 * k, walkFrame(t.dir, g.map.motion[static_cast<std::size_t>(k)].frame), k, x, y, page);
}

void drawHeroes(Game& g, int page) {
    const MapState& m = g.map;
    const int foot = m.info[MapInfo::footOffset];
    const int flags = m.vehicle[veh::flags];
    // 0x31 covers the boarding, leaving and walk-to-dismount bits. Outside those phases a rider is
    // hidden unless the vehicle's drawLeader (4) or drawParty (5) flag is set.
    if (riding(g) && (m.vehicle[veh::transition] & 0x31) == 0 && !wordBit(static_cast<Word>(flags), 4) &&
        !wordBit(static_cast<Word>(flags), 5))
        return;
    // A vehicle that draws its leader shows the leader alone, even with followers switched on.
    if (g.gen.bit(GeneralData::optionBits, option::showFollowers) &&
        (!riding(g) || !wordBit(static_cast<Word>(flags), 4))) {
        // Back to front by trail y; at equal y the higher-numbered hero is drawn first.
        std::array<bool, 4> drawn{};
        // Selection sort over four heroes: each pass starts from the highest undrawn number and
        // yields only to a strictly smaller y. With y = 40, 20, 40, 20 for heroes 0..3 the order
        // is 3, 1, 2, 0.
        for (int n = 0; n < 4; ++n) {
            int pick = 3;
            while (drawn[static_cast<std::size_t>(pick)]) --pick;
            for (int j = 3; j >= 0; --j)
                if (!drawn[static_cast<std::size_t>(j)] && m.trail[static_cast<std::size_t>(5 * j)].y < m.trail[static_cast<std::size_t>(5 * pick)].y)
                    pick = j;
            // Marked before the visibility test, so a hero outside the view still uses up its
            // turn.
            drawn[static_cast<std::size_t>(pick)] = true;
            const TrailEntry& t = m.trail[static_cast<std::size_t>(5 * pick)];
            if (t.x < g.cameraX - 20 || t.x > g.cameraX + 320 || t.y < g.cameraY - 20 || t.y > g.cameraY + 200) continue;
            drawHero(g, pick, t.x - g.cameraX, t.y - t.z + foot - g.cameraY, page);
        }
        return;
    }
    const TrailEntry& lead = m.trail[0];
    drawHero(g, 0, lead.x - g.cameraX, lead.y - lead.z + foot - g.cameraY, page);
}

// A harm tile's flash: one frame of its colour over the whole picture, the map's or a backdrop.
void drawHarmFlash(Game& g, int page) {
    int& flash = g.map.walk.flashColour;
    if (flash == 0) return;
    fillBox(g.pf, 0, 0, kPageWidth, kPageHeight, flash, page);
    // Cleared once drawn, so a flash lasts a single frame.
    flash = 0;
}

}  // namespace

void updateCamera(Game& g) {
    GeneralData& gen = g.gen;
    const int mode = gen[GeneralData::cameraMode];
    const int w = mapWidth(g), h = mapHeight(g);
    if (mode == 0 || mode == 1) {
        int e = gen[GeneralData::cameraArg1];
        if (mode == 0) {
            if (e < 0 || e >= static_cast<int>(g.map.trail.size())) return;
            // Puts the 20-pixel sprite in the middle of the 320 x 200 view: 150 + 10 = 160 and 90
            // + 10 = 100.
            g.cameraX = g.map.trail[static_cast<std::size_t>(e)].x - 150;
            g.cameraY = g.map.trail[static_cast<std::size_t>(e)].y - 90;
        } else {
            if (e < 0 || e >= npc::kInstances) return;
            g.cameraX = g.map.npcs[static_cast<std::size_t>(npc::at(npc::x, e))] - 150;
            g.cameraY = g.map.npcs[static_cast<std::size_t>(npc::at(npc::y, e))] - 90;
        }
        // Only edge mode 0 keeps the view inside the map. A map 30 tiles wide limits cameraX to
        // 0..280.
        if (g.map.info[MapInfo::edgeMode] == 0) {
            g.cameraX = clampValue(g.cameraX, 0, w * 20 - 320);
            g.cameraY = clampValue(g.cameraY, 0, h * 20 - 200);
        }
    } else if (mode == 2) {
        // cameraArg2 counts the frames left in the pan, and cameraArg3 is the distance in pixels
        // moved per frame.
        if (gen[GeneralData::cameraArg2] <= 0) return;
        int dist = gen[GeneralData::cameraArg3];
        switch (gen[GeneralData::cameraArg1]) {
            case 0: g.cameraY -= dist; break;
            case 1: g.cameraX += dist; break;
            case 2: g.cameraY += dist; break;
            case 3: g.cameraX -= dist; break;
            default: break;
        }
        gen[GeneralData::cameraArg2] = wrapWord(gen[GeneralData::cameraArg2] - 1);
        // Mode -1 matches no branch here, so the camera stays put until another mode is set.
        if (gen[GeneralData::cameraArg2] == 0) gen[GeneralData::cameraMode] = -1;
    } else if (mode == 3) {
        const int tx = gen[GeneralData::cameraArg1], ty = gen[GeneralData::cameraArg2];
        // References, because the slowing speeds must persist in the general data until the next
        // frame.
        Word& sx = gen[GeneralData::cameraArg3];
        Word& sy = gen[GeneralData::cameraArg4];
        if (g.cameraX < tx) g.cameraX += sx;
        else if (g.cameraX > tx) g.cameraX -= sx;
        if (g.cameraY < ty) g.cameraY += sy;
        else if (g.cameraY > ty) g.cameraY -= sy;
        // The camera slows down as it closes in.
        if (std::abs(sx) > 1 && std::abs(g.cameraX - tx) < std::abs(sx)) sx = wrapWord(sx - 1);
        // Overshoot is corrected by turning back at a lower speed. From 90 towards 100 at speed 4
        // the camera goes 94, 98, 101, 99, 100, and the speed falls 4, 3, 2, 1.
        if (std::abs(sy) > 1 && std::abs(g.cameraY - ty) < std::abs(sy)) sy = wrapWord(sy - 1);
        if (g.cameraX == tx) sx = 0;
        if (g.cameraY == ty) sy = 0;
        if (sx == 0 && sy == 0) gen[GeneralData::cameraMode] = -1;
        // Also gives up once the view is wholly outside the map, since a target out there might
        // never be reached.
        if (g.cameraX < -320 || g.cameraX > w * 20 || g.cameraY < -200 || g.cameraY > h * 20)
            gen[GeneralData::cameraMode] = -1;
    }
}

void animateTiles(Game& g) {
    TileAnimation& a = g.map.anim;
    for (int k = 0; k < 2; ++k) {
        const Word* p = a.program.data() + k * tileanim::kPatternWords;
        Word& offset = a.offset[static_cast<std::size_t>(k)];
        Word& step = a.step[static_cast<std::size_t>(k)];
        Word& delay = a.delay[static_cast<std::size_t>(k)];
        // While this condition holds, the pattern is frozen with its offset, step and delay
        // intact.
        if (tagCondition(g, p[tileanim::condition], false)) continue;
        // A wait of 3 skips two frames and runs the following step on the third.
        delay = static_cast<Word>(larger(delay - 1, 0));
        if (delay != 0) continue;
        // At most 10 steps a frame, so a program of zero-frame waits cannot loop forever.
        for (int n = 0; n < 10 && delay == 0; ++n) {
            int s = clampValue(step, 0, tileanim::kSteps - 1);
            int op = p[tileanim::ops + s], arg = p[tileanim::args + s];
            bool next = true;
            switch (op) {
                // Restarts without a wait, so the first step runs within the same frame if the
                // ten-step limit allows.
                case 0: offset = 0; step = 0; next = false; break;
                // The tileset has 16 tiles to a row, so ops 1 and 2 move by whole rows, ops 3 and
                // 4 by single tiles.
                case 1: offset = wrapWord(offset - 16 * arg); break;
                case 2: offset = wrapWord(offset + 16 * arg); break;
                case 3: offset = wrapWord(offset + arg); break;
                case 4: offset = wrapWord(offset - arg); break;
                case 5: delay = wrapWord(arg); break;
                case 6:
                    // A failed condition restarts the program as op 0 does; otherwise the next
                    // step follows.
                    if (!tagCondition(g, arg, false)) {
                        offset = 0;
                        step = 0;
                        next = false;
                    }
                    break;
                default: break;
            }
            // Advances even after a wait, so the program resumes behind it; step 8 is followed by
            // step 0.
            if (next) step = static_cast<Word>(loopVar(s, 0, tileanim::kSteps - 1, 1));
        }
    }
}

void drawMapView(Game& g, int page) {
    MapState& m = g.map;
    if (textBoxShowsBackdrop(g.box, g.textBoxShowing) || g.gen[GeneralData::shownBackdrop] > 0) {
        duplicatePage(g.pf, 3, page);
        drawHarmFlash(g, page);
        return;
    }
    // This frame is drawn with the offsets from before its animation step.
    setTileAnimOffsets(g.pf, m.anim.program[0] + m.anim.offset[0],
                       m.anim.program[tileanim::kPatternWords] + m.anim.offset[1]);
    // Has to come after the offsets are handed over, or the frame would show the next animation
    // state.
    animateTiles(g);
    const bool tiles = layersDrawable(g);
    const bool overhead = tiles && !g.gen.bit(GeneralData::suspendBits, suspend::overhead);
    // Binds the current arrays again but passes the existing top and bottom offsets through,
    // keeping the animation just set.
    if (tiles) bindTileMap(g.pf, m.tiles.data(), m.pass.data(), g.pf.tiles.top, g.pf.tiles.bottom);
    if (overhead && page != 3) {
        // The overhead tiles are copied again over the sprites: below them only the others.
        drawTileMapViewAround(g.pf, g.cameraX, g.cameraY, page, [&] { drawMapSprites(g, page); });
    } else {
        // (Onto the tileset page itself, whose tiles the first layer overwrites, every tile first.)
        if (tiles) drawTileMapView(g.pf, g.cameraX, g.cameraY, 0, page);
        drawMapSprites(g, page);
        if (overhead) drawTileMapView(g.pf, g.cameraX, g.cameraY, 2, page);
    }
    drawHarmFlash(g, page);
}

void drawMapSprites(Game& g, int page) {
    // Drawing onto the sprite store itself would change the frames while they are drawn.
    if (page != kSpriteStorePage) beginWalkaboutPass(g.map.frameCache);
    // NPCs go first so that the heroes cover them, including the vehicle they ride.
    drawNpcs(g, page);
    drawHeroes(g, page);
    endWalkaboutPass(g.map.frameCache);
}

}  // namespace qx
