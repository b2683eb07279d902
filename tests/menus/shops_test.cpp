// Shops, inns and hiring, played headless in a started game.
#include <cstdio>

#include <gtest/gtest.h>

#include "core/calls.h"
#include "menus/menu_fixture.h"
#include "menus/shops.h"
#include "platform/files.h"

namespace qx {
namespace {

// Items (id = number + 1): 1 Stick, 2 Bread (value 7), 3 Gem, 4 Ticket, 5 Rock (value 7).
// Shop 0 sells Bread (unlimited), Gem (2 in stock, bought back for 10) and a Ticket for a Rock.
// Shop 1 is only an inn for 10; shop 2 hires Bob for 20; shop 3 buys Bread for a Ticket each.
struct ShopGame : test::MenuGame {
    enum : int { stick = 1, bread, gem, ticket, rock };
    void SetUp() override {
        auto game = test::defaultGame();
        auto item = [](const char* name, int value) {
            authoring::ItemDef i;
            i.name = name;
            i.value = value;
            return i;
        };
        game.items = {authoring::defaultItem(), item("Bread", 7), item("Gem", 100), item("Ticket", 0), item("Rock", 7)};
        authoring::HeroDef bob = authoring::defaultHero();
        bob.name = "Bob";
        game.heroes = {authoring::defaultHero(), bob};
        auto entry = [](int what, int price, int stock) {
            authoring::StockEntry e;
            e.what = what;
            e.price = price;
            e.initialStock = stock;
            return e;
        };
        authoring::ShopDef store;
        store.name = "Store";
        store.services = 1 << service::buy | 1 << service::sell;
        store.stock = {entry(1, 5, -1), entry(2, 30, 2), entry(3, 0, -1)};
        store.stock[1].sellPrice = 10;
        store.stock[2].tradeIn = rock;
        authoring::ShopDef inn;
        inn.services = 1 << service::inn;
        inn.innPrice = 10;
        authoring::ShopDef hall;
        hall.services = 1 << service::hire;
        hall.stock = {entry(1, 20, -1)};
        hall.stock[0].kind = 1;
        authoring::ShopDef trader;
        trader.services = 1 << service::sell;
        trader.stock = {entry(1, 5, -1)};
        trader.stock[0].sellTrade = ticket;
        game.shops = {store, inn, hall, trader};
        game.general.startMoney = 100;
        start(game);
    }
    int held(int itemId) {
        int n = 0;
        for (int e = 0; e < 198; ++e)
            if ((static_cast<UWord>(g.inv.stack(e)) & 0xFF) == itemId) n += static_cast<UWord>(g.inv.stack(e)) >> 8;
        return n;
    }
    int count(int shop, int entry) { return stockCount(g, shop, entry); }
};

TEST_F(ShopGame, LimitedStockRunsOutAndStaysOutAcrossSaves) {
    // Down to the Gem, buy it twice; the third Use lands on the entry before it (Bread).
    input("1 tap DOWN\n3 tap ENTER\n5 tap ENTER\n7 tap ESC\n");
    runBuyScreen(g, 0, 0);
    EXPECT_EQ(held(gem), 2);
    EXPECT_EQ(g.inv.money, 40);
    EXPECT_EQ(count(0, 1), 1);   // sold out
    EXPECT_EQ(count(0, 0), -1);  // unlimited
    ASSERT_TRUE(saveGame(g, 0));
    g.shops.stockCounts.fill(0);
    loadGame(g, 0);
    EXPECT_EQ(count(0, 1), 1);
    // On a new visit the Gem is not offered: Down reaches the Ticket, which is not affordable.
    input("1 tap DOWN\n3 tap ENTER\n5 tap ESC\n");
    runBuyScreen(g, 0, 0);
    EXPECT_EQ(held(ticket), 0);
    EXPECT_EQ(g.inv.money, 40);
}

TEST_F(ShopGame, StockStartsAtItsInitialCountPlusOne) {
    input("1 tap ESC\n");
    runBuyScreen(g, 0, 0);
    EXPECT_EQ(count(0, 0), -1);
    EXPECT_EQ(count(0, 1), 3);  // "2 in stock"
    EXPECT_EQ(count(0, 2), -1);
    EXPECT_EQ(count(1, 0), 0);  // another shop is left alone
}

// The Gem has no description and no equip line: its stock line stays two rows under its (here
// empty) name.
TEST_F(ShopGame, AnEmptyEquipLineKeepsItsRowAboveTheStockLine) {
    input("1 tap DOWN\n");
    EXPECT_THROW(runBuyScreen(g, 0, 0), ExitRequest);
    auto litInRow = [&](int top) {
        int lit = 0;
        for (int y = top; y < top + 8; ++y)
            for (int x = 170; x < 310; ++x) lit += pixel(g.shownPage, x, y) == 7;
        return lit;
    };
    EXPECT_EQ(litInRow(40), 0);   // no equip line
    EXPECT_GT(litInRow(50), 0);   // " 2 in stock "
}

TEST_F(ShopGame, ATradeInIsGivenUpForThePurchase) {
    getItem(g, rock);
    input("1 tap DOWN\n3 tap DOWN\n5 tap ENTER\n7 tap ESC\n");
    runBuyScreen(g, 0, 0);
    EXPECT_EQ(held(ticket), 1);
    EXPECT_EQ(held(rock), 0);
    EXPECT_EQ(g.inv.money, 100);
}

TEST_F(ShopGame, NothingIsPaidForWhatDoesNotFit) {
    for (int e = 0; e < 198; ++e) g.inv.stack(e) = static_cast<Word>((99 << 8) | rock);
    input("1 tap ENTER\n3 tap DOWN\n5 tap DOWN\n7 tap ENTER\n9 tap ESC\n");
    runBuyScreen(g, 0, 0);
    EXPECT_EQ(g.inv.money, 100);
    EXPECT_EQ(held(rock), 198 * 99);
    // A trade-in whose stack empties makes the room (the first stack of it is the one given up).
    g.inv.stack(0) = static_cast<Word>((1 << 8) | rock);
    input("1 tap DOWN\n3 tap DOWN\n5 tap ENTER\n7 tap ESC\n");
    runBuyScreen(g, 0, 0);
    EXPECT_EQ(held(ticket), 1);
}

TEST_F(ShopGame, SellWorthsAndTrades) {
    getItem(g, rock);
    getItem(g, gem);
    getItem(g, bread);
    input("1 tap ENTER\n3 tap RIGHT\n5 tap ENTER\n7 tap RIGHT\n9 tap ENTER\n11 tap ESC\n");
    runSellScreen(g, 0);
    // Half the Rock's 7; the Gem's entry pays 10 whatever its value; the Bread's entry pays its 0.
    EXPECT_EQ(g.inv.money, 100 + 3 + 10);
    EXPECT_EQ(held(rock) + held(gem) + held(bread), 0);

    // Selling for a traded item with no room refuses the sale; with room it gives the trade.
    for (int e = 0; e < 198; ++e) g.inv.stack(e) = static_cast<Word>((99 << 8) | rock);
    g.inv.stack(0) = static_cast<Word>((2 << 8) | bread);
    input("1 tap ENTER\n3 tap ESC\n");
    runSellScreen(g, 3);
    EXPECT_EQ(held(bread), 2);
    EXPECT_EQ(held(ticket), 0);
    EXPECT_EQ(g.inv.money, 113);
    g.inv.stack(0) = static_cast<Word>((1 << 8) | bread);  // the last one: its entry makes the room
    input("1 tap ENTER\n3 tap ESC\n");
    runSellScreen(g, 3);
    EXPECT_EQ(held(bread), 0);
    EXPECT_EQ(held(ticket), 1);
}

TEST_F(ShopGame, AnInnOnlyShopGoesStraightToTheInn) {
    struct Case {
        int money, wantMoney;
        bool healed;
    } cases[] = {{10, 0, true}, {9, 9, false}};
    for (const Case& c : cases) {
        g.inv.money = c.money;
        g.party.slots[0].stats[stat::hp][stat::cur] = 1;
        input("1 tap ENTER\n3 tap ESC\n");
        runShopMenu(g, 1);
        EXPECT_EQ(g.inv.money, c.wantMoney);
        EXPECT_EQ(g.party.slots[0].stats[stat::hp][stat::cur] > 1, c.healed) << c.money;
    }
}

// A purse beyond the cap (a script's additions are not capped) is not cut by paying or selling.
TEST_F(ShopGame, APurseAboveTheCapPaysThePriceAndKeepsTheRest) {
    constexpr std::int32_t big = 2100000000;
    g.inv.money = big;
    input("1 tap ENTER\n3 tap ESC\n");
    runBuyScreen(g, 0, 0);  // Bread for 5
    EXPECT_EQ(g.inv.money, big - 5);
    input("1 tap ENTER\n3 tap ESC\n");
    runShopMenu(g, 1);  // the inn for 10
    EXPECT_EQ(g.inv.money, big - 15);
    input("1 tap ENTER\n3 tap ESC\n");
    runSellScreen(g, 0);  // the Bread back for 3
    EXPECT_EQ(g.inv.money, big - 15);
    EXPECT_EQ(held(bread), 0);
}

TEST_F(ShopGame, HiredHeroesJoinTheActiveParty) {
    input("1 tap ENTER\n3 tap ESC\n");
    runShopMenu(g, 2);
    EXPECT_EQ(g.party.slots[1].name, "Bob");
    EXPECT_EQ(g.inv.money, 80);
    // With the active party full, no one can be hired.
    addHero(g, 1, 2);
    addHero(g, 1, 3);
    input("1 tap ENTER\n3 tap ESC\n");
    runShopMenu(g, 2);
    EXPECT_EQ(g.inv.money, 80);
    EXPECT_EQ(countHeroes(g, 4, 40), 0);
}

// The hero's picture wants a palette: without the palette lump the error screen says so, once
// however often the screen is described anew, and the first key goes to it, not to the shop.
TEST_F(ShopGame, AMissingPaletteLumpInTheHiringHallIsReportedOnce) {
    ASSERT_EQ(std::remove(resolveName(g.paths.lumpBase + ".pal").c_str()), 0);
    input("1 tap A\n3 tap DOWN\n5 tap UP\n7 tap ESC\n9 tap A\n");
    ::testing::internal::CaptureStderr();
    runShopMenu(g, 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g.party.slots[1].heroId, 0);
    // Once for the hall, once more for the party's walkabouts reloaded on the way out.
    const std::string message = "16-color palletes missing from ";
    int shown = 0;
    for (auto at = err.find(message); at != std::string::npos; at = err.find(message, at + 1)) ++shown;
    EXPECT_EQ(shown, 2) << err;
}

}  // namespace
}  // namespace qx
