// The battle draws its sprites and its outlined figures from copies of its own; they must give the
// very pixels the platform's sprite and text drawing give.
#include "battle/fixture.h"

#include <random>

#include "archive/graphics.h"
#include "battle/battle_display.h"
#include "battle/outlined_text.h"
#include "menus/widgets.h"

namespace qx {
namespace {

using testing::BattleFixture;
using testing::enemyWords;

class Display : public BattleFixture {
protected:
    void SetUp() override {
        // A large enemy with a picture of random pixels and a palette of its own.
        std::mt19937 rnd(7);
        std::vector<std::uint8_t> picture(3200);
        for (auto& p : picture) p = static_cast<std::uint8_t>(rnd());
        s.writeBytes(".pt3", picture);
        enemy(0, enemyWords("Ogre", 100, {{enemydef::pictureSize, 2}}));
        formation(0, {{0, 1}, {1, 10}, {2, 10}});
        start();
        buildFontFromRom(g->font.data());
        bindFont(g->pf, g->font.data());
        for (std::size_t i = 0; i < g->spritePalettes.size(); ++i) g->spritePalettes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        setUp(0);
        for (int i = 0; i < battle::kSprites; ++i) b->s(i).shown = 0;
        b->s(4).shown = 1;
    }
    // The enemy drawn by the battle and by the platform at (x, y), mirrored or not.
    long drawn = 0;
    void compare(int x, int y, int mirrored) {
        auto& page = g->pf.video.pages[1];
        b->s(4).x = x, b->s(4).y = y, b->s(4).mirrored = mirrored;
        page.fill(9);
        g->drawPage = 1;
        drawBattle(*g, *b);
        const auto mine = page;
        page.fill(9);
        std::vector<Word> sprite(1 + 1600 + 2);
        fetchStoredFrame(g->pf, sprite.data(), 80, 80, 0, battle::kEnemyStoreRow + battle::kEnemyStoreRows * 4, 3);
        const int pal = (battle::kEnemyPaletteSlot + 0) * 16;
        if (mirrored) blitSpriteFlipped(g->pf, sprite.data(), 0, g->spritePalettes.data(), pal, x, y, 1);
        else blitSprite(g->pf, sprite.data(), 0, g->spritePalettes.data(), pal, x, y, 1);
        EXPECT_TRUE(mine == page) << "at " << x << ", " << y << (mirrored ? " mirrored" : "");
        drawn = std::count_if(mine.begin(), mine.end(), [](std::uint8_t v) { return v != 9; });
    }
};

TEST_F(Display, SpritesMatchThePlatformsDrawingEverywhere) {
    compare(10, 10, 0);
    EXPECT_GT(drawn, 3000);  // most of the random picture's pixels are not transparent
    for (int mirrored : {0, 1})
        for (auto [x, y] : {std::pair{10, 10}, std::pair{-30, 5}, std::pair{290, 150}, std::pair{-79, -79}, std::pair{319, 199},
                            std::pair{100, -50}, std::pair{400, 10}})
            compare(x, y, mirrored);
}

TEST_F(Display, TheDissolveEatsTheStoreAndTheCopyAlike) {
    compare(20, 20, 0);  // the copy is made
    b->f(4).dyingTimer = 30;
    for (int i = 0; i < 20; ++i) moveSprites(*g, *b);
    compare(20, 20, 0);
    compare(20, 20, 1);
    // A palette change shows at once.
    g->spritePalettes[battle::kEnemyPaletteSlot * 16 + 5] = 200;
    compare(20, 20, 0);
}

TEST_F(Display, OutlinedFiguresMatchEdgePrint) {
    auto& page = g->pf.video.pages[1];
    OutlinedTextCache cache;
    for (const char* text : {"123/456", "miss", "+20", "A", "Twelve chars"})
        for (auto [x, y] : {std::pair{0, 0}, std::pair{100, 50}, std::pair{-3, 20}, std::pair{300, 100}, std::pair{10, 195}, std::pair{10, -4}})
            for (int fg : {7, 15}) {
                page.fill(3);
                edgePrint(g->pf, text, x, y, fg, 1);
                const auto want = page;
                for (int twice = 0; twice < 2; ++twice) {
                    page.fill(3);
                    edgePrintCached(*g, cache, text, x, y, fg, 1);
                    EXPECT_TRUE(page == want) << text << " at " << x << ", " << y;
                }
            }
}

}  // namespace
}  // namespace qx
