// Selling the party's items to a shop, for their worth or for what the shop trades for them.
#include <string>

#include "core/game.h"
#include "dialogue/tags.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "menus/menu_common.h"
#include "menus/shops.h"
#include "menus/widgets.h"
#include "world/walkabouts.h"

namespace qx {

namespace {

// Ends the 66th full row of three entries; the marks go on to entry 199.
constexpr int kLastShown = 197;

// The sell condition: t above 0 wants tag t on, t below 0 tag -t off.
bool sellConditionHolds(const Game& g, int t) { return t > 0 ? readTag(g, t) : !readTag(g, -t); }

// Keeps a verdict and a price for each inventory entry, so that drawing and the info line need no
// item records. They hold only for the current items and tags, so a sale must end by building them
// again.
struct SellScreen {
    SellScreen(Game& game, int s) : g(game), shop(s), stock(readStockList(game, s)) {
        loadStatNames(g);
        buildMarks();
    }
    Game& g;
    int shop;
    StockList stock;
    std::array<bool, Inventory::kLast + 1> sellable{};
    std::array<std::int32_t, Inventory::kLast + 1> worth{};
    int cursor = 0, top = 0;
    std::string info;
    MenuMessage message;
    int blink = 0;

    int get(int e, int field) const { return stock.get(e, field); }
    // Stock entries number items from 0 while inventory ids start at 1, as 0 is an empty entry.
    bool entryFor(int s, int id) const { return get(s, stockdef::what) + 1 == id; }
    bool tradesFor(int s, int id) const { return entryFor(s, id) && get(s, stockdef::kind) == stockdef::itemKind; }

    void buildMarks() {
        for (int e = 0; e <= Inventory::kLast; ++e) {
            const int id = entryItem(g, e);
            sellable[static_cast<std::size_t>(e)] = false;
            worth[static_cast<std::size_t>(e)] = 0;
            if (id == 0) continue;
            ItemDef def;
            readItemDef(g, id - 1, def);
            bool can = def[itemdef::useKind] != 2;
            std::int32_t w = def[itemdef::value] / 2;
            // Plain division rounds towards zero, so negative values take the floor instead: 25
            // gives 12, but -5 gives -3.
            if (def[itemdef::value] < 0) w = static_cast<std::int32_t>(std::floor(def[itemdef::value] * 0.5));
            // Every matching stock entry is looked at. The last item entry sets the price, while a
            // single refusal stands, since nothing sets can back to true.
            for (int s = 0; s <= stock.last; ++s) {
                if (!entryFor(s, id)) continue;
                const int condition = get(s, stockdef::sellCondition);
                // A condition of 0 asks for nothing.
                if (condition != 0 && !sellConditionHolds(g, condition)) can = false;
                if (get(s, stockdef::kind) == stockdef::itemKind) {
                    w = get(s, stockdef::sellPrice);
                    if (get(s, stockdef::sellKind) == sellkind::refused) can = false;
                }
            }
            sellable[static_cast<std::size_t>(e)] = can;
            worth[static_cast<std::size_t>(e)] = w;
        }
    }

    void updateInfo() {
        const int id = entryItem(g, cursor);
        if (id == 0) {
            info.clear();
            return;
        }
        if (!sellable[static_cast<std::size_t>(cursor)]) {
            info = "CANNOT SELL";
            return;
        }
        info.clear();
        const std::int32_t w = worth[static_cast<std::size_t>(cursor)];
        // A positive price comes first, so a trade after it is joined with "and a". Without a
        // price, two trades read like "Trade for Potion and a Herb".
        if (w > 0) info = "Worth" + numberText(w) + " " + statName(g, 32);
        for (int s = 0; s <= stock.last; ++s) {
            const int trade = get(s, stockdef::sellTrade);
            if (!tradesFor(s, id) || trade <= 0) continue;
            info += (info.empty() ? "Trade for " : " and a ") + itemName(g, trade);
        }
        if (info.empty()) info = "Worth Nothing";
    }

    // The sold item out and the traded items in; false (and nothing changed) when they do not fit.
    bool exchangeItems(int id, bool soldFirst) {
        // The whole inventory is kept because a later trade may fail after earlier ones were
        // added, or after the sold item was taken out.
        const Inventory before = g.inv;
        if (soldFirst) useUpEntry(g, cursor);
        for (int s = 0; s <= stock.last; ++s) {
            const int trade = get(s, stockdef::sellTrade);
            if (tradesFor(s, id) && trade > 0 && getItem(g, trade) == 0) {
                g.inv = before;
                return false;
            }
        }
        if (!soldFirst) useUpEntry(g, cursor);
        return true;
    }

    void sellOne() {
        // The id and the name are taken first, because the exchange may empty the entry.
        const int id = entryItem(g, cursor);
        const std::string sold = labelName(g.inv.label(cursor));
        // In the usual order the traded items are given before the sold one is taken; when that
        // finds no room, the entry the sale empties may make it.
        if (!exchangeItems(id, false) && !exchangeItems(id, true)) {
            // Both attempts have put the inventory back, so this looks for an item without room in
            // the same state the player sees.
            for (int s = 0; s <= stock.last; ++s)
                if (tradesFor(s, id) && get(s, stockdef::sellTrade) > 0 && !inventoryHasRoomFor(g, get(s, stockdef::sellTrade))) {
                    message.show("No room for " + itemName(g, get(s, stockdef::sellTrade)), 4);
                    break;
                }
            return;
        }
        // The price must be read before buildMarks, which fills this entry's mark for whatever it
        // holds after the sale.
        addMoneyCapped(g, worth[static_cast<std::size_t>(cursor)]);
        for (int s = 0; s <= stock.last; ++s) {
            if (!tradesFor(s, id)) continue;
            applyTagChange(g, get(s, stockdef::sellTag));
            Word& count = stockCount(g, shop, s);
            // A count holds the number of pieces plus one, and -1 stands for unlimited. Restocking
            // a sold-out entry turns 1 into 2, which is one piece, and leaves an unlimited one
            // alone.
            if (get(s, stockdef::sellKind) == sellkind::unlimited) count = -1;
            else if (get(s, stockdef::sellKind) == sellkind::restock && count > 0) count = wrapWord(count + 1);
        }
        // Comes before buildMarks because the sell conditions read tags, which this sale may have
        // changed.
        evaluateItemTags(g);
        buildMarks();
        message.show("Sold " + sold, 4);
    }

    // The item's name as the label shows it: its first 8 characters without trailing spaces.
    static std::string labelName(const std::string& label) {
        std::string s = label.substr(0, 8);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    bool act() {
        blink ^= 1;
        if (fired(g, ctl::Cancel)) {
            loadPartyWalkabouts(g);
            return false;
        }
        // The sale comes before the cursor moves, so Use applies to the entry last highlighted.
        // The info line is made last, from the new cursor and the new marks.
        if (fired(g, ctl::Use) && entryItem(g, cursor) != 0 && sellable[static_cast<std::size_t>(cursor)]) sellOne();
        moveGridCursor(g, cursor, top, 3);  // no command row above the items
        updateInfo();
        return true;
    }

    void draw() {
        Platform& pf = g.pf;
        const int page = g.drawPage;
        centreBox(pf, 160, 92, 304, 176, 1, page);
        // Shows up to 63 entries, which is 21 rows of three.
        for (int e = top; e <= top + 62 && e <= kLastShown; ++e) {
            // Empty entries count as sellable here only to keep them out of the grey of refused
            // items.
            const bool can = sellable[static_cast<std::size_t>(e)] || entryItem(g, e) == 0;
            if (e == cursor) setTextColours(pf, can ? 14 + blink : 14, 2);
            else setTextColours(pf, can ? 7 : 8, 0);
            // Rows are eight pixels apart: the entry seven after top is in row 2, at y 28.
            drawText(pf, g.inv.label(e), 96 * gridColumn(e) + 20, 8 * ((e - top) / 3) + 12, page);
        }
        centreFuzz(pf, 160, 180, 312, 20, 4, page);
        edgePrint(pf, info, centreTextX(info, 160), 175, 15, page);
        const std::string money = moneyText(g);
        edgePrint(pf, money, 310 - 8 * static_cast<int>(money.size()), 1, 14, page);
        message.draw(g, blink);
    }
};

}  // namespace

void runSellScreen(Game& g, int shop) {
    if (shop < 0 || shop >= kShopCount) return;
    SellScreen screen(g, shop);
    // Fills the info line for the first entry before the loop starts.
    screen.updateInfo();
    takeKeySnapshot(g.pf);
    runScreenFrames(g, screen);
    settleKeys(g);
}

}  // namespace qx
