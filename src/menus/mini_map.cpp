// The mini-map: one pixel per tile, sampled from the middle of each tile, with the leader blinking.
#include "core/game.h"
#include "menus/menu_common.h"
#include "menus/party_menu.h"
#include "menus/widgets.h"
#include "world/map_load.h"

namespace qx {

namespace {

// The tileset tile a map tile shows, animated ranges folded onto their base tiles.
int miniMapTile(const Game& g, int t) {
    if (t >= 208) t = t - 207 + g.map.anim.program[tileanim::kPatternWords + tileanim::base];
    if (t >= 160) t = t - 159 + g.map.anim.program[tileanim::base];
    return t;
}

// Coordinates off the page give colour 0 instead of reading outside the page's pixels.
int pagePixel(Platform& pf, int page, int x, int y) {
    if (x < 0 || x >= kPageWidth || y < 0 || y >= kPageHeight) return 0;
    return pf.video.pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(y * kPageWidth + x)];
}

// Builds the picture on the displayed page, row by row; false when a key stopped it.
bool buildMiniMap(Game& g, int left, int top, int width, int height) {
    Platform& pf = g.pf;
    for (int y = 0; y < height; ++y) {
        // Keys are read once per row, so a press stops the build at the start of a row. The play
        // clock is ticked here because no normal frame runs during the build.
        takeKeySnapshot(pf);
        tickPlayClock(g);
        readControls(pf);
        for (int x = 0; x < width; ++x) {
            if (fired(g, ctl::Cancel) || fired(g, ctl::Use)) {
                settleKeys(g);
                return false;
            }
            const int t = miniMapTile(g, readMapCell(pf, x, y));
            // Drawn into variables first, since the order in which call arguments are evaluated
            // isn't fixed. Tile 35 is in column 3, row 2 of the tileset, so its sample is taken
            // from x 67 + r1, y 47 + r2.
            const int r1 = randomInt(g.rng, 7), r2 = randomInt(g.rng, 7);
            const int colour = pagePixel(pf, 3, (t % 16) * 20 + 7 + r1, (t / 16) * 20 + 7 + r2);
            plotPixel(pf, left + x, top + y, colour, g.shownPage);
        }
    }
    return true;
}

// Uses the same "above 1" test for a new press as fired, over key codes 1..88.
bool anyKeyPressed(Platform& pf) {
    for (int code = 1; code <= 88; ++code)
        if (keyState(pf, code) > 1) return true;
    return false;
}

}  // namespace

void runMiniMap(Game& g) {
    Platform& pf = g.pf;
    MapState& m = g.map;
    // buildMiniMap samples tile colours from page 3, which menus also use as their backdrop, so
    // the tileset must be loaded there first.
    reloadMapTileset(g);
    const int width = mapWidth(g), height = mapHeight(g);
    centreFuzz(pf, 160, 100, 304, 184, 1, g.shownPage);
    centreBox(pf, 159, 99, width + 3, height + 3, 15, g.shownPage);
    const int left = 160 - width / 2, top = 100 - height / 2;
    // The binding is changed just for the build and put back before the early return, so both ways
    // out restore it.
    const TileMapBinding saved = pf.tiles;
    if (m.tiles.size() >= 2 && m.pass.size() == m.tiles.size())
        bindTileMap(pf, m.tiles.data(), m.pass.data(), pf.tiles.top, pf.tiles.bottom);
    takeKeySnapshot(pf);
    const bool built = buildMiniMap(g, left, top, width, height);
    pf.tiles = saved;
    if (!built) return;
    // The picture was built on the shown page; the loop draws on the other one and needs it there
    // as well.
    duplicatePage(pf, g.shownPage, g.drawPage);
    takeKeySnapshot(pf);
    // Positions are in pixels, 20 to a tile, and halves round to the even tile: 130 / 20 = 6.5
    // gives 6, 150 / 20 = 7.5 gives 8.
    const int leaderX = left + static_cast<int>(roundHalfEven(m.trail[0].x / 20.0));
    const int leaderY = top + static_cast<int>(roundHalfEven(m.trail[0].y / 20.0));
    int blink = 0;
    for (;;) {
        beginFrame(g);
        readFrameControls(g, true);
        blink ^= 1;
        if (anyKeyPressed(pf) || fired(g, ctl::Use) || fired(g, ctl::Cancel)) {
            blankPage(pf, g.drawPage);
            settleKeys(g);
            return;
        }
        // The leader's pixel alternates between colours 15 and 20. It alone changes, so the rest
        // of the map is never redrawn.
        fillBox(pf, leaderX, leaderY, 1, 1, 15 + 5 * blink, g.drawPage);
        duplicatePage(pf, g.drawPage, g.shownPage);
        showPage(pf, g.shownPage);
        awaitFrameTimer(pf);
    }
}

}  // namespace qx
