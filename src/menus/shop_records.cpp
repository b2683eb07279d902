/*
 * Loads shop definitions and stock lists from their lumps, and sets up the running stock counts
 * kept in the game state. Reading a stock list also reads the shop's definition for its last
 * entry, then fills in counts not yet set. Both readers give zeroed records for a shop number out
 * of range.
 */
#include "core/game.h"
#include "menus/records.h"
#include "menus/shops.h"

namespace qx {

std::string StockList::name(int entry) const {
    std::string s;
    const int n = clampValue(get(entry, stockdef::nameLength), 0, stockdef::kMaxName);
    for (int i = 0; i < n; ++i) {
        const int c = get(entry, stockdef::name + i);
        // Words outside a byte are left out, while shopName clamps them.
        if (c >= 0 && c <= 255) s += static_cast<char>(c);
    }
    return s;
}

void readShopDef(Game& g, int shop, ShopDef& def) {
    def.fill(0);
    if (shop < 0 || shop >= kShopCount) return;
    readLumpRecord(g, ".sho", shopdef::kBytes, shop, def.data());
}

std::string shopName(const ShopDef& def) {
    std::string s;
    const int n = clampValue(def[shopdef::nameLength], 0, shopdef::kMaxName);
    for (int i = 0; i < n; ++i) s += static_cast<char>(clampValue(def[static_cast<std::size_t>(shopdef::name + i)], 0, 255));
    return s;
}

// The caller must keep shop and entry in range.
Word& stockCount(Game& g, int shop, int entry) {
    return g.shops.stockCounts[static_cast<std::size_t>(shop * ShopState::kEntries + entry)];
}

StockList readStockList(Game& g, int shop) {
    StockList list;
    if (shop < 0 || shop >= kShopCount) return list;
    readLumpRecord(g, ".stf", stockdef::kBytes, shop, list.w.data());
    ShopDef def;
    readShopDef(g, shop, def);
    list.last = clampValue(def[shopdef::lastEntry], 0, stockdef::kEntries - 1);
    for (int e = 0; e <= list.last; ++e) {
        Word& count = stockCount(g, shop, e);
        // Zero means not yet set. A stock of 5 is kept as 6 and a stock of 0 as 1, so a sold-out
        // entry is not filled again; -1 stays -1.
        if (count != 0) continue;
        const int initial = list.get(e, stockdef::initialStock);
        count = wrapWord(initial >= 0 ? initial + 1 : initial);
    }
    return list;
}

}  // namespace qx
