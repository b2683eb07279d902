// Buying items and hiring heroes from a shop's stock list.
#include <string>
#include <vector>

#include "core/game.h"
#include "dialogue/tags.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "menus/menu_common.h"
#include "menus/records.h"
#include "menus/shops.h"
#include "menus/widgets.h"
#include "tools/error_screen.h"
#include "world/walkabouts.h"

namespace qx {

namespace {

// The rows stand 10 pixels apart from y 15, so the fifteenth and last is drawn at y 155.
constexpr int kListRows = 15;
constexpr int kBattleSpriteBytes = 5120;  // a ".pt0" record: 8 frames of 32 x 40
// Which frame each value of pictureCounter shows: 1 and 0 in turn for values 0 to 10, then 2
// twice, 3 twice, and 0 before the cycle starts again.
constexpr int kPictureFrames[16] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 3, 3, 0};

// The hide condition: -32768 never holds, as 0 and 1 never do.
bool hidden(const Game& g, int condition) { return condition != -32768 && tagCondition(g, condition, false); }

// Takes an id counted from 1, as entryItem() gives it. An entry with a count of 0 does not count
// as holding the item.
bool inventoryHolds(const Game& g, int id) {
    for (int e = 0; e <= Inventory::kLast; ++e)
        if (entryItem(g, e) == id && entryItemCount(g, e) > 0) return true;
    return false;
}

// A description broken at the last space, "-", "," or "." within its first 18 characters.
std::array<std::string, 2> descriptionLines(const std::string& d) {
    // Up to 17 characters stay on one line. "Restores some HP to one hero" has its last break at
    // index 16, the space before "to", and gives "Restores some HP" and "to one hero".
    if (d.size() < 18) return {d, ""};
    int at = -1;
    for (int i = 17; i >= 0; --i)
        if (d[static_cast<std::size_t>(i)] == ' ' || d[static_cast<std::size_t>(i)] == '-' ||
            d[static_cast<std::size_t>(i)] == ',' || d[static_cast<std::size_t>(i)] == '.') {
            at = i;
            break;
        }
    // With no break, or one only at index 0, the text is cut after 18 characters; a break at 0
    // would leave the first line with one character or none.
    if (at < 1) return {d.substr(0, 18), d.substr(18)};
    std::string first = d.substr(0, static_cast<std::size_t>(at) + 1);
    // Only a space is dropped at the break; a hyphen, comma or full stop stays at the end of the
    // first line.
    if (first.back() == ' ') first.pop_back();
    return {first.substr(0, 18), d.substr(static_cast<std::size_t>(at) + 1)};
}

// One visit to a shop, selling items in mode 0 and hiring heroes otherwise. buildMarks() settles
// which entries are listed and which can be had, describe() caches the texts of the entry under
// the cursor, act() handles the keys and draw() paints from those results. The cursor has to rest
// on a shown entry; -1 means that none is left and the screen must close.
struct BuyScreen {
    BuyScreen(Game& game, int s, int m) : g(game), shop(s), mode(m), stock(readStockList(game, s)) {
        loadStatNames(g);
        // The marks must exist before the cursor is placed, because firstShown() reads them.
        buildMarks();
        cursor = firstShown(0, 1);
    }
    Game& g;
    int shop, mode;
    StockList stock;
    // Both are indexed by stock entry. An entry that is shown but not affordable stays in the list
    // in a darker colour and cannot be bought.
    std::array<bool, stockdef::kEntries> shown{}, affordable{};
    // Both are stock entry numbers, not screen rows. Hidden entries leave no gap on screen, so the
    // row of an entry has to be counted each time.
    int cursor = -1, firstRow = 0;
    int counter = 0, pictureCounter = 0;
    MenuMessage message;
    int blink = 0;
    // The entry under the cursor, as it was last described.
    int described = -1;
    std::string priceLine, descLines[2], infoLine, stockLine;
    std::vector<Word> picture;
    std::array<std::uint8_t, 16> palette{};
    bool paletteMissingShown = false;  // the error screen for a missing palette lump came up here

    int get(int e, int field) const { return stock.get(e, field); }
    int freeSlots() const { return 4 - countHeroes(g, 0, 3); }

    // Has to run again after anything that changes the money, the inventory, the party, the stock
    // or the tags, since each of them decides a mark.
    void buildMarks() {
        for (int e = 0; e < stockdef::kEntries; ++e) {
            const bool inList = e <= stock.last;
            // A count of 1 means sold out and n from 2 up means n - 1 left; a lower count puts no
            // limit on sales. Entries past the end of the list are given 1, which keeps them
            // hidden.
            const int count = inList ? stockCount(g, shop, e) : 1;
            const int kind = get(e, stockdef::kind);
            const int what = get(e, stockdef::what);
            // Numbers here start at 0, so heroes run from 0 to 59 and items from 0 to 254.
            const bool exists = what >= 0 && what <= (kind == stockdef::heroKind ? 59 : 254);
            shown[static_cast<std::size_t>(e)] =
                inList && exists && count != 1 && kind == mode && !hidden(g, get(e, stockdef::hideCondition));
            const int price = get(e, stockdef::price), trade = get(e, stockdef::tradeIn);
            bool can = price <= g.inv.money;
            if (trade > 0 && !inventoryHolds(g, trade)) can = false;
            if (kind == stockdef::heroKind && freeSlots() == 0) can = false;
            affordable[static_cast<std::size_t>(e)] = can;
        }
        // Forces describe() to run even if the cursor stays put: after a purchase the same entry
        // can have a new stock count, or the party can be full.
        described = -1;
    }

    // The first shown entry from e on in the direction step, or -1.
    int firstShown(int e, int step) const {
        // A start outside the list, such as cursor - 1 from entry 0, skips the loop and gives -1.
        for (; e >= 0 && e < stockdef::kEntries; e += step)
            if (shown[static_cast<std::size_t>(e)]) return e;
        return -1;
    }

    void describe() {
        // The records are read only when the cursor has moved or the marks were rebuilt, not on
        // every frame.
        if (described == cursor) return;
        described = cursor;
        const int e = cursor;
        // tradeIn is an item id counted from 1, with 0 for no trade, while the entry's own item or
        // hero number counts from 0. That is why other calls add 1 to the latter and not to the
        // former.
        const int price = get(e, stockdef::price), trade = get(e, stockdef::tradeIn);
        priceLine.clear();
        if (price > 0) priceLine = std::to_string(price) + " " + statName(g, 32);
        if (trade > 0) priceLine += price > 0 ? " and a " + itemName(g, trade)
                                              : std::string(mode == 0 ? "Trade for " : "Joins for ") + itemName(g, trade);
        descLines[0].clear();
        descLines[1].clear();
        infoLine.clear();
        picture.clear();
        const int what = get(e, stockdef::what);
        if (mode == 0) {
            ItemDef def;
            readItemDef(g, what, def);
            std::string d;
            // The stored length is held to 36 so that a bad record cannot send the loop past the
            // description.
            for (int i = 0; i < clampValue(def[itemdef::descLength], 0, 36); ++i)
                d += static_cast<char>(clampValue(def[static_cast<std::size_t>(itemdef::desc + i)], 0, 255));
            auto lines = descriptionLines(d);
            descLines[0] = lines[0];
            descLines[1] = lines[1];
            // Slot 1 is the weapon. The others take their names from the stat names: slot 2 is
            // name 25 and slot 5 is name 28.
            const int slot = def[itemdef::equipSlot];
            if (slot == 1) infoLine = "Equip: Weapon";
            else if (slot > 1) infoLine = "Equip: " + statName(g, slot + 23);
        } else {
            HeroDef def;
            readHeroDef(g, what, def);
            ItemDef weapon;
            readItemDef(g, def[herodef::defaultWeapon], weapon);
            // A negative start level means that the hero joins at the average level of the party.
            const int level = def[herodef::startLevel] < 0 ? averagePartyLevel(g) : def[herodef::startLevel];
            const int hp = statAtLevel(level, def[herodef::statGrowth], def[herodef::statGrowth + 1]) + weapon[itemdef::statBonus];
            infoLine = std::to_string(hp) + " " + statName(g, 0);
            if (freeSlots() == 0) descLines[0] = "No Room in Party";
            loadPicture(def[herodef::battlePicture], def[herodef::battlePalette]);
        }
        const int count = stockCount(g, shop, e);
        // A stored count of 3 reads as 2 in stock. Unlimited goods get no text.
        stockLine = count >= 2 ? numberText(count - 1) + " in stock " : "";
    }

    void loadPicture(int record, int paletteNumber) {
        std::vector<Word> words(kBattleSpriteBytes / 2);
        readLumpRecord(g, ".pt0", kBattleSpriteBytes, record, words.data());
        picture = words;
        palette.fill(0);
        loadSpritePaletteOrError(g, palette, 0, paletteNumber, paletteMissingShown);
    }

    // Buys or hires the entry under the cursor; false when it could not be done.
    bool buy() {
        // Relies on act() having checked affordable[]: the price, the item to trade and the free
        // party slot are not tested again here.
        const int e = cursor;
        const int what = get(e, stockdef::what), trade = get(e, stockdef::tradeIn);
        const std::string name = stock.name(e);
        if (mode == 0) {
            // The inventory first, so that with no room for the item nothing is paid or given up.
            const Inventory before = g.inv;
            // The traded item goes first, because the entry it empties may be the only room for
            // the new one. If there is still no room, the saved inventory brings it back.
            if (trade > 0) loseItem(g, trade);
            if (getItem(g, what + 1) == 0) {
                g.inv = before;
                message.show("No room for " + itemName(g, what + 1), 3);
                return false;
            }
        } else {
            if (trade > 0) loseItem(g, trade);
            // Looks for hero id 0, an empty slot, from 0 to 3. buildMarks() has marked the hero
            // affordable only with such a slot free.
            addHero(g, what + 1, findHeroSlot(g, 0, 0, 3, 1));
        }
        Word& count = stockCount(g, shop, e);
        // The last one sold takes the count from 2 to 1, which hides the entry at the next
        // buildMarks(). An unlimited count is left alone.
        if (count >= 2) count = static_cast<Word>(count - 1);
        applyTagChange(g, get(e, stockdef::buyTag));
        addMoneyCapped(g, -static_cast<std::int64_t>(get(e, stockdef::price)));
        message.show(mode == 0 ? "Purchased " + name : name + " Joined!", 4);
        return true;
    }

    bool act() {
        blink ^= 1;
        counter ^= 1;
        // counter flips on each call, so the picture moves on at every second one and its 16 steps
        // take 32 calls.
        if (counter == 0) pictureCounter = loopVar(pictureCounter, 0, 15, 1);
        if (fired(g, ctl::Up)) {
            // With nothing shown above, the cursor stays; the list does not wrap. firstRow is
            // pulled up with the cursor, while draw() does the scrolling downwards.
            const int prev = firstShown(cursor - 1, -1);
            if (prev >= 0) cursor = prev;
            firstRow = smaller(cursor, firstRow);
        }
        if (fired(g, ctl::Down)) {
            const int next = firstShown(cursor + 1, 1);
            // Below the last shown entry the search runs back from the end of the list and finds
            // that same entry again, so the cursor stays.
            cursor = next >= 0 ? next : firstShown(stockdef::kEntries - 1, -1);
        }
        if (fired(g, ctl::Cancel)) {
            // A hire may have changed the party, so both ways out of the screen reload its
            // walkabouts.
            loadPartyWalkabouts(g);
            return false;
        }
        if (fired(g, ctl::Use)) {
            if (!affordable[static_cast<std::size_t>(cursor)]) {
                message.show((mode == 0 ? "Cannot Afford " : "Cannot Hire ") + stock.name(cursor), 3);
            } else if (buy()) {
                // Tags come before the marks, because a purchase can change a tag that the hide
                // condition of another entry tests.
                evaluateHeroTags(g);
                evaluateItemTags(g);
                buildMarks();
                // The entry bought may have sold out or been hidden by a tag. The cursor then goes
                // to the nearest shown entry above, or below if there is none.
                if (!shown[static_cast<std::size_t>(cursor)]) {
                    const int before = firstShown(cursor - 1, -1);
                    cursor = before >= 0 ? before : firstShown(cursor + 1, 1);
                }
                if (cursor < 0) {
                    loadPartyWalkabouts(g);
                    return false;
                }
            }
        }
        // Comes last, so that draw() finds texts that match where the cursor ended up.
        describe();
        return true;
    }

    // Shown entries from the first visible row on; the list follows a cursor below its last row.
    std::vector<int> visibleEntries() {
        std::vector<int> rows;
        // firstRow itself may have been hidden since it was set; the list then starts at the next
        // shown entry.
        for (int e = firstRow; e < stockdef::kEntries; ++e)
            if (shown[static_cast<std::size_t>(e)]) rows.push_back(e);
        return rows;
    }

    void draw() {
        Platform& pf = g.pf;
        const int page = g.drawPage;
        centreBox(pf, 80, 94, 150, 168, 1, page);
        centreBox(pf, 240, 94, 150, 168, 1, page);
        const std::string money = moneyText(g);
        centreBox(pf, 240, 20, 8 * static_cast<int>(money.size()) + 8, 12, 4, page);
        edgePrint(pf, money, centreTextX(money + " ", 240), 15, 15, page);
        // Only the description lines give up their row when empty; an item without an equip line
        // keeps the stock line on the row below it.
        int y = 30;
        auto detail = [&](const std::string& s, int colour, bool rowWhenEmpty) {
            if (s.empty() && !rowWhenEmpty) return;
            edgePrint(pf, s, centreTextX(s, 240), y, colour, page);
            y += 10;
        };
        detail(stock.name(cursor), 7, true);
        detail(descLines[0], 8, false);
        detail(descLines[1], 8, false);
        detail(infoLine, 7, true);
        detail(stockLine, 7, true);
        if (!picture.empty()) {
            centreBox(pf, 240, 130, 36, 44, 4, page);
            std::vector<std::uint8_t> bytes(kBattleSpriteBytes);
            for (int i = 0; i < kBattleSpriteBytes; ++i) bytes[static_cast<std::size_t>(i)] = wordByte(picture.data(), i);
            // Two words of header, then four pixels to a word: 2 + 1280 / 4 = 322 words.
            std::vector<Word> sprite(2 + 32 * 40 / 4);
            unpackSpriteFrame(bytes, 32, 40, kPictureFrames[pictureCounter], sprite, 0);
            // The 32 x 40 picture is centred in the box around 240, 130: 240 - 16 = 224 and 130 -
            // 20 = 110.
            blitSprite(pf, sprite.data(), 0, palette.data(), 0, 224, 110, page);
        }
        std::vector<int> rows = visibleEntries();
        int cursorRow = 0;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r] == cursor) cursorRow = static_cast<int>(r);
        // A cursor in row 15 or beyond proves that there are at least 16 rows, so rows[1] exists.
        // The rows below are still those gathered before the shift, and the new start shows from
        // the next frame.
        if (cursorRow >= kListRows) firstRow = rows[1];  // one shown entry further each frame
        for (int r = 0; r < kListRows && r < static_cast<int>(rows.size()); ++r) {
            const int e = rows[static_cast<std::size_t>(r)];
            const bool can = affordable[static_cast<std::size_t>(e)];
            // Under the cursor the colour flickers between 14 and 15, or between 7 and 8 if the
            // entry cannot be had; elsewhere it is a steady 7 or 8.
            const int colour = e == cursor ? (can ? 14 : 7) + blink : can ? 7 : 8;
            edgePrint(pf, stock.name(e), 10, 15 + 10 * r, colour, page);
        }
        if (!priceLine.empty()) {
            centreBox(pf, 160, 190, 8 * static_cast<int>(priceLine.size()) + 8, 12, 1, page);
            edgePrint(pf, priceLine, centreTextX(priceLine, 160), 185, 15, page);
        }
        message.draw(g, blink);
    }
};

}  // namespace

void runBuyScreen(Game& g, int shop, int mode) {
    if (shop < 0 || shop >= kShopCount) return;
    BuyScreen screen(g, shop, mode);
    // With nothing to list the screen does not open. Everything after this line indexes arrays
    // with the cursor and needs it to be 0 or more.
    if (screen.cursor < 0) return;
    screen.describe();
    takeKeySnapshot(g.pf);
    runScreenFrames(g, screen);
    settleKeys(g);
}

}  // namespace qx
