// Shops (".sho") and their stock lists (".stf"): the shop menu, buying and hiring, selling, and
// the inn. How much of each stock entry is left lives in ShopState and is saved with the game.
#pragma once

#include <array>
#include <string>

#include "words.h"

namespace qx {

struct Game;

// Word indices of a ShopDef record (20 words, 40 bytes).
namespace shopdef {
constexpr int kWords = 20, kBytes = 40;
constexpr int nameLength = 0, name = 1, lastEntry = 16, services = 17, innPrice = 18, innScript = 19;
constexpr int kMaxName = 15;
}  // namespace shopdef
// Service bits of ShopDef::services.
namespace service {
constexpr int buy = 0, sell = 1, hire = 2, inn = 3, equip = 4, save = 5, map = 6, team = 7;
constexpr int kCount = 8;
}  // namespace service
// Word indices of a stock entry (32 words; entry k of the 1,600-word ".stf" record at 32 k).
namespace stockdef {
constexpr int kEntryWords = 32, kEntries = 50, kWords = kEntryWords * kEntries, kBytes = 2 * kWords;
constexpr int nameLength = 0, name = 1, kind = 17, what = 18, initialStock = 19, hideCondition = 20,
              sellCondition = 21, buyTag = 22, sellTag = 23, price = 24, tradeIn = 25, sellKind = 26, sellPrice = 27,
              sellTrade = 28;
constexpr int kMaxName = 16;
constexpr int itemKind = 0, heroKind = 1;
}  // namespace stockdef
// What selling an item does to its stock entry (word sellKind).
namespace sellkind {
constexpr int normal = 0, unlimited = 1, restock = 2, refused = 3;
}

using ShopDef = std::array<Word, shopdef::kWords>;

struct StockList {
    std::array<Word, stockdef::kWords> w{};
    int last = 0;  // the last used entry, 0..49
    Word get(int entry, int field) const { return w[static_cast<std::size_t>(entry * stockdef::kEntryWords + field)]; }
    std::string name(int entry) const;
};

constexpr int kShopCount = 100;

// Shop n (0..99); all zeros for any other n or a record not in the lump.
void readShopDef(Game& g, int shop, ShopDef& def);
std::string shopName(const ShopDef& def);
// The stock list of a shop, with the stock counts of entries 0..last that were never set given
// their initial stock.
StockList readStockList(Game& g, int shop);
Word& stockCount(Game& g, int shop, int entry);

void runBuyScreen(Game& g, int shop, int mode);  // mode 0 buys items, 1 hires heroes
void runSellScreen(Game& g, int shop);

}  // namespace qx
