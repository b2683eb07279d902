// The party menu: a column of commands over the frozen map, each leading to a screen.
#include "menus/party_menu.h"

#include "core/calls.h"
#include "core/game.h"
#include "dialogue/tags.h"
#include "menus/hero_screens.h"
#include "menus/items_screen.h"
#include "menus/menu_common.h"
#include "menus/widgets.h"
#include "world/map_load.h"
#include "world/map_view.h"
#include "world/walkabouts.h"

namespace qx {

// Two passes over kOrder fill the list: first the codes the map allows, then the dropped ones, so
// every code is in it exactly once. With only save forbidden, volume sits at index 7, last is 7
// and save goes to index 8, out of the cursor's reach.
std::array<int, menucmd::kCount> partyMenuCommands(const Game& g, int& last) {
    static constexpr std::array<int, menucmd::kCount> kOrder = {
        menucmd::items, menucmd::spell, menucmd::status, menucmd::equip, menucmd::order,
        menucmd::map,   menucmd::save,  menucmd::quit,   menucmd::volume};
    auto dropped = [&](int code) {
        return (code == menucmd::map && g.map.info[MapInfo::mapMenuAllowed] == 0) ||
               (code == menucmd::save && g.map.info[MapInfo::saveAllowed] == 0);
    };
    std::array<int, menucmd::kCount> list{};
    int n = 0;
    for (int code : kOrder)
        if (!dropped(code)) list[static_cast<std::size_t>(n++)] = code;
    // Must be taken here, since the second pass goes on counting with n.
    last = n - 1;
    for (int code : kOrder)
        if (dropped(code)) list[static_cast<std::size_t>(n++)] = code;
    return list;
}

std::string partyMenuLabel(const Game& g, int code) {
    switch (code) {
        case menucmd::quit: return "Quit";
        case menucmd::status: return "Status";
        case menucmd::map: return "Map";
        case menucmd::spell: return "Spell";
        case menucmd::items: return "Items";
        case menucmd::equip: return "Equip";
        case menucmd::save: return "Save";
        case menucmd::volume: return "Volume";
        default: return g.gen.bit(GeneralData::optionBits, option::teamMenu) ? "Team" : "Order";
    }
}

void redrawMapBackdrop(Game& g) {
    Platform& pf = g.pf;
    loadPartyWalkabouts(g);
    MapState& m = g.map;
    // Both tile passes need a loaded map whose pass data matches its tiles in size. Without one
    // the sprites are still drawn and the page is still copied.
    const bool layers = m.tiles.size() >= 2 && m.pass.size() == m.tiles.size() && mapWidth(g) > 0 && mapHeight(g) > 0;
    // The map view keeps its own margins (a text box may have set them); the picture has none.
    const TileMapBinding saved = pf.tiles;
    if (layers) {
        bindTileMap(pf, m.tiles.data(), m.pass.data(), 0, 0);
        drawTileMapView(pf, g.cameraX, g.cameraY, 0, g.drawPage);
    }
    drawMapSprites(g, g.drawPage);
    // Comes after the sprites so that the overhead tiles cover them.
    if (layers) drawTileMapView(pf, g.cameraX, g.cameraY, 2, g.drawPage);
    pf.tiles = saved;
    duplicatePage(pf, g.drawPage, 3);
}

void saveFromMenu(Game& g) {
    redrawMapBackdrop(g);
    int cursor = 0;
    int slot = saveMenu(g, cursor);
    // A negative slot means none was chosen. The sprites are loaded again either way, because the
    // menu has been drawn by then.
    if (slot >= 0) saveGame(g, slot);
    loadPartyWalkabouts(g);
    loadNpcSprites(g);
}

namespace {

// Runs the command under the cursor. Returns the text box an item asked for (0 for none).
int runCommand(Game& g, int code) {
    // A negative slot leaves before the screen opens, but the command still goes through the
    // reload at the end of runCommand.
    auto withHero = [&](const char* prompt, auto&& screen) {
        int slot = pickHero(g, prompt);
        if (slot < 0) return;
        reloadMapTileset(g);
        redrawMapBackdrop(g);
        screen(slot);
    };
    switch (code) {
        case menucmd::items: {
            reloadMapTileset(g);
            redrawMapBackdrop(g);
            const int box = runItemsScreen(g);
            // Skips the common ending below; runPartyMenu closes the menu and reloads the tileset
            // itself before it opens the box.
            if (box != 0) return box;
            break;
        }
        case menucmd::status: withHero("Who's Status?", [&](int s) { runStatusScreen(g, s); }); break;
        case menucmd::spell: withHero("Who's Spells?", [&](int s) { runSpellsScreen(g, s); }); break;
        case menucmd::equip: withHero("Equip Who?", [&](int s) { runEquipScreen(g, s); }); break;
        case menucmd::save: saveFromMenu(g); break;
        case menucmd::map: runMiniMap(g); break;
        case menucmd::order:
            reloadMapTileset(g);
            redrawMapBackdrop(g);
            runOrderScreen(g, g.gen.bit(GeneralData::optionBits, option::teamMenu) != 0);
            break;
        default: break;
    }
    // Common ending for every command that did not ask for a text box. The quit prompt waits until
    // here because it draws the leader over the restored map, and the tags are evaluated last,
    // after whatever the screen changed.
    reloadMapTileset(g);
    redrawMapBackdrop(g);
    if (code == menucmd::quit) runQuitPrompt(g);
    evaluateHeroTags(g);
    evaluateItemTags(g);
    return 0;
}

}  // namespace

void runPartyMenu(Game& g) {
    Platform& pf = g.pf;
    duplicatePage(pf, g.shownPage, 3);
    duplicatePage(pf, 3, g.drawPage);
    int last = 0;
    const auto commands = partyMenuCommands(g, last);
    int cursor = 0;
    int textBox = 0;
    takeKeySnapshot(pf);
    auto act = [&] {
        // The quit prompt sets quitRequested inside runCommand, which returns 0, so the menu
        // closes here on the next pass.
        if (fired(g, ctl::Cancel) || g.quitRequested != 0) {
            settleKeys(g);
            reloadMapTileset(g);
            return false;
        }
        if (fired(g, ctl::Up)) cursor = loopVar(cursor, 0, last, -1);
        if (fired(g, ctl::Down)) cursor = loopVar(cursor, 0, last, 1);
        // Read after the cursor has moved, so Use in the same frame acts on the new row.
        const int code = commands[static_cast<std::size_t>(cursor)];
        if (code == menucmd::volume && (fired(g, ctl::Left) || fired(g, ctl::Right))) {
            int volume = getMusicVolume(pf);
            // The volume stays within 0 to 15, and Left wins when both keys fire.
            volume = fired(g, ctl::Left) ? larger(volume - 1, 0) : smaller(volume + 1, 15);
            setMusicVolume(pf, volume);
            g.playerVolume = volume;
        }
        if (fired(g, ctl::Use)) {
            reloadMapTileset(g);
            textBox = runCommand(g, code);
            if (textBox != 0) return false;
        }
        return true;
    };
    auto draw = [&] {
        // Ten pixels a row plus a border. With last at 7, h is 90, the frame runs from y 55 to 145
        // and the labels from 61 to 131.
        const int h = last * 10 + 20;
        centreFuzz(pf, 160, 100, 120, h, 1, g.drawPage);
        const int volume = getMusicVolume(pf);
        for (int i = 0; i <= last; ++i) {
            const int code = commands[static_cast<std::size_t>(i)];
            // The bar is drawn before the label so that it lies behind it. At six pixels a step
            // the full volume of 15 gives 90, inside the frame's 120.
            if (code == menucmd::volume && volume > 0)
                centreBox(pf, 160, 110 - h / 2 + 10 * i, volume * 6, 10, 1, g.drawPage);
            const std::string label = partyMenuLabel(g, code);
            edgePrint(pf, label, centreTextX(label, 160), 106 - h / 2 + 10 * i, i == cursor ? 14 + g.frameToggle : 7,
                      g.drawPage);
        }
    };
    runMenuLoop(g, g.frameToggle, act, draw);
    if (textBox != 0) {
        settleKeys(g);
        reloadMapTileset(g);
        // A negative value closes the menu without opening a box.
        if (textBox > 0) openTextBox(g, textBox);
    }
}

}  // namespace qx
