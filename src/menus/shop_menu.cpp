// The shop menu of services, and the inn.
#include <vector>

#include "core/calls.h"
#include "core/game.h"
#include "dialogue/tags.h"
#include "menus/hero_screens.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "menus/menu_common.h"
#include "menus/party_menu.h"
#include "menus/shops.h"
#include "menus/widgets.h"
#include "world/map_load.h"
#include "world/walkabouts.h"

namespace qx {

namespace {

// Indexed by service bit number, so the order must match the constants in namespace service: bit 3
// picks "Inn".
const char* const kServiceLabels[service::kCount] = {"Buy", "Sell", "Hire", "Inn", "Equip", "Save", "Map", "Team"};

// The whole map (tiles only) at the camera, as the picture behind the shop.
void drawShopBackdrop(Game& g) {
    Platform& pf = g.pf;
    // The tiles are drawn from page 3, and the finished picture is copied over that page below, so
    // the tileset has to be loaded again for each redraw.
    reloadMapTileset(g);
    MapState& m = g.map;
    // The view needs its own binding with no rows cut off at top or bottom; the caller's layers
    // and margins are put back afterwards.
    const TileMapBinding saved = pf.tiles;
    // The layer sizes must agree and the map must not be empty; otherwise no tiles are drawn and
    // the drawing page becomes the backdrop as it stands.
    if (m.tiles.size() >= 2 && m.pass.size() == m.tiles.size() && mapWidth(g) > 0 && mapHeight(g) > 0) {
        bindTileMap(pf, m.tiles.data(), m.pass.data(), 0, 0);
        drawTileMapView(pf, g.cameraX, g.cameraY, 0, g.drawPage);
    }
    pf.tiles = saved;
    // The menu loop copies page 3 onto each new drawing page, so the picture has to be there
    // before the first frame.
    duplicatePage(pf, g.drawPage, 3);
    takeKeySnapshot(pf);
}

// A night at the inn: false when an inn script took over and the shop must close.
bool stayAtInn(Game& g, const ShopDef& def) {
    // Refusing to pay keeps the shop open and heals nobody.
    if (!runInnPrompt(g, def[shopdef::innPrice])) return true;
    for (int s = 0; s < 4; ++s) {
        HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
        // Only empty slots are skipped; hit points are not tested, so a hero at 0 is restored as
        // well.
        if (h.heroId <= 0) continue;
        h.stats[stat::hp][stat::cur] = h.stats[stat::hp][stat::max];
        h.stats[stat::mp][stat::cur] = h.stats[stat::mp][stat::max];
        recomputeLevelMp(g, s, h.stats[stat::level][stat::cur]);
    }
    const int script = def[shopdef::innScript];
    if (script > 0) {
        // A changed nowScript is the sign that the script started. If it stays the same the shop
        // remains open, and in both cases the fade below is skipped.
        const int before = g.script.nowScript;
        triggerScript(g, script, "inn");
        return g.script.nowScript == before;  // started: the shop closes so that it can run
    }
    fadePaletteToColour(g.pf, g.fadeScratch.data(), 0, 0, 20);
    g.fadeInPending = 1;
    return true;
}

// Runs one service; false when the shop must close.
bool runService(Game& g, int shop, const ShopDef& def, int service) {
    switch (service) {
        case service::buy: runBuyScreen(g, shop, 0); break;
        case service::sell: runSellScreen(g, shop); break;
        case service::hire: runBuyScreen(g, shop, 1); break;
        case service::inn: return stayAtInn(g, def);
        case service::equip: {
            const int slot = pickHero(g, "Equip Who?");
            if (slot >= 0) runEquipScreen(g, slot);
            break;
        }
        case service::save: saveFromMenu(g); break;
        case service::map: runMiniMap(g); break;
        case service::team: runOrderScreen(g, true); break;
        default: break;
    }
    return true;
}

}  // namespace

void runShopMenu(Game& g, int shop) {
    if (shop < 0 || shop >= kShopCount) return;
    Platform& pf = g.pf;
    ShopDef def;
    readShopDef(g, shop, def);
    std::vector<int> services;
    // Ascending bits give the menu order: a services word of 9 has bits 0 and 3 set, which lists
    // Buy, Inn and then Exit.
    for (int b = 0; b < service::kCount; ++b)
        if (wordBit(def[shopdef::services], b)) services.push_back(b);
    if (services.empty()) return;
    drawShopBackdrop(g);
    // A lone service opens without a menu, and its result is not needed because the shop closes
    // after it either way.
    if (services.size() == 1) {
        runService(g, shop, def, services[0]);
        settleKeys(g);
        return;
    }
    const std::string name = shopName(def);
    // Exit is the row after the last service, so with two services the rows are 0, 1 and 2; the
    // cursor stops at both ends.
    const int exitIndex = static_cast<int>(services.size());
    int cursor = 0, blink = 0;
    auto act = [&] {
        if (fired(g, ctl::Up)) cursor = larger(cursor - 1, 0);
        if (fired(g, ctl::Down)) cursor = smaller(cursor + 1, exitIndex);
        if (fired(g, ctl::Cancel)) return false;
        if (fired(g, ctl::Use)) {
            if (cursor == exitIndex) return false;
            if (!runService(g, shop, def, services[static_cast<std::size_t>(cursor)])) return false;
            // The service may have drawn over both pages, so the backdrop is rebuilt before the
            // menu is drawn again.
            drawShopBackdrop(g);
        }
        return true;
    };
    auto draw = [&] {
        // Half the height is added to 104, so the top edge stays at 104 for any number of rows:
        // three services give a height of 50 and a centre at 129.
        const int h = 10 * exitIndex + 20;
        centreBox(pf, 160, h / 2 + 104, 96, h, 1, g.drawPage);
        centreBox(pf, 160, 90, 8 * static_cast<int>(name.size()) + 8, 16, 1, g.drawPage);
        edgePrint(pf, name, centreTextX(name, 160), 85, 15, g.drawPage);
        for (int i = 0; i <= exitIndex; ++i) {
            const std::string label = i < exitIndex ? kServiceLabels[services[static_cast<std::size_t>(i)]] : "Exit";
            // The blink flag alternates between 0 and 1, so the chosen row switches between
            // colours 14 and 15.
            edgePrint(pf, label, centreTextX(label, 160), 109 + 10 * i, i == cursor ? 14 + blink : 7, g.drawPage);
        }
    };
    runMenuLoop(g, blink, act, draw);
    settleKeys(g);
}

bool runInnPrompt(Game& g, int price) {
    Platform& pf = g.pf;
    loadStatNames(g);
    takeKeySnapshot(pf);
    int choice = 0, blink = 0;
    bool paid = false;
    auto act = [&] {
        if (fired(g, ctl::Cancel)) return false;
        // With only two choices any direction flips between them, at most once a frame.
        if (fired(g, ctl::Up) || fired(g, ctl::Down) || fired(g, ctl::Left) || fired(g, ctl::Right)) choice ^= 1;
        if (fired(g, ctl::Use)) {
            if (choice == 1) return false;
            // With too little money Use does nothing and the prompt stays up; a purse exactly
            // equal to the price is enough.
            if (price <= g.inv.money) {
                addMoneyCapped(g, -static_cast<std::int64_t>(price));
                paid = true;
                return false;
            }
        }
        return true;
    };
    auto draw = [&] {
        const int page = g.drawPage;
        for (int s = 0; s < 4; ++s) {
            const HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
            if (h.heroId <= 0) continue;
            // Names end at x 128 whatever their length: five letters start at 88. The hit points
            // start at 136.
            edgePrint(pf, h.name, 128 - 8 * static_cast<int>(h.name.size()), 10 * s + 5, 15, page);
            edgePrint(pf, std::to_string(h.stats[stat::hp][stat::cur]) + "/" + std::to_string(h.stats[stat::hp][stat::max]), 136,
                      10 * s + 5, 15, page);
        }
        centreFuzz(pf, 160, 90, 200, 60, 1, page);
        fillBox(pf, 130, 92, 60, 22, 20, page);
        // numberText puts a space before zero and above, which is why the text in front of it ends
        // without one.
        const std::string cost = "THE INN COSTS" + numberText(price) + " " + statName(g, 32);
        const std::string have = "You have" + numberText(g.inv.money) + " " + statName(g, 32);
        edgePrint(pf, cost, centreTextX(cost, 160), 70, 15, page);
        edgePrint(pf, have, centreTextX(have, 160), 80, 15, page);
        edgePrint(pf, "Pay", centreTextX("Pay", 160), 94, choice == 0 ? 14 + blink : 7, page);
        edgePrint(pf, "Cancel", centreTextX("Cancel", 160), 102, choice == 1 ? 14 + blink : 7, page);
    };
    runMenuLoop(g, blink, act, draw);
    settleKeys(g);
    return paid;
}

}  // namespace qx
