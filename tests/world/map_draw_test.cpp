#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "core/game.h"
#include "platform/draw.h"
#include "platform/text.h"
#include "world/map_view.h"

namespace qx {
namespace {

// A 20 x 12 map whose tile (x, y) is x + 16 y (mod 160) on a tileset where tile n is colour n + 1.
// Walkabout sets: hero 0's frame f is all pixel value f + 1 (palette slot 0: value v is colour
// 100 + v), heroes 1..3 and every NPC definition all pixel value 1 (hero k colour 110 + k, NPC
// definition d colour 200 + d).
class MapDrawFixture : public ::testing::Test {
protected:
    std::unique_ptr<Game> game = std::make_unique<Game>();
    Game& g = *game;
    static constexpr int kW = 20, kH = 12;

    void SetUp() override {
        g.map.tiles.assign(kMapLayerWords, 0);
        g.map.pass.assign(kMapLayerWords, 0);
        g.map.tiles[0] = g.map.pass[0] = kW;
        g.map.tiles[1] = g.map.pass[1] = kH;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) setWordByte(g.map.tiles.data(), 4 + y * kW + x, static_cast<std::uint8_t>(tileAt(x, y)));
        Page& tileset = g.pf.video.pages[3];
        for (int n = 0; n < 160; ++n)
            for (int j = 0; j < 20; ++j)
                for (int i = 0; i < 20; ++i) tileset[static_cast<std::size_t>((20 * (n / 16) + j) * 320 + 20 * (n % 16) + i)] = static_cast<std::uint8_t>(n + 1);
        for (int f = 0; f < 8; ++f) fillFrame(0, f, f + 1);
        for (int k = 1; k < 4; ++k)
            for (int f = 0; f < 8; ++f) fillFrame(5 * k, f, 1);
        for (int d = 0; d < 36; ++d)
            for (int f = 0; f < 8; ++f) fillFrame(20 + 5 * d, f, 1);
        for (int v = 1; v < 16; ++v) g.spritePalettes[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(100 + v);
        for (int k = 1; k < 4; ++k) g.spritePalettes[static_cast<std::size_t>(16 * k + 1)] = static_cast<std::uint8_t>(110 + k);
        for (int d = 0; d < 36; ++d) g.spritePalettes[static_cast<std::size_t>(16 * (d + 4) + 1)] = static_cast<std::uint8_t>(200 + d);
        // Heroes far away unless a test places them.
        for (TrailEntry& t : g.map.trail) t = {-1000, -1000, 0, 0};
    }
    static int tileAt(int x, int y) { return (x + 16 * y) % 160; }
    void fillFrame(int row, int frame, int value) {
        for (int i = 0; i < 200; ++i)
            g.pf.video.pages[2][static_cast<std::size_t>(row * 320 + 200 * frame + i)] = static_cast<std::uint8_t>(value * 17);
    }
    void placeNpc(int i, int def, int x, int y, int dir = 0, int frame = 0) {
        g.map.npcs[npc::at(npc::def, i)] = static_cast<Word>(def);
        g.map.npcs[npc::at(npc::x, i)] = static_cast<Word>(x);
        g.map.npcs[npc::at(npc::y, i)] = static_cast<Word>(y);
        g.map.npcs[npc::at(npc::dir, i)] = static_cast<Word>(dir);
        g.map.npcs[npc::at(npc::frame, i)] = static_cast<Word>(frame);
    }
    int px(int x, int y) const { return g.pf.video.pages[1][static_cast<std::size_t>(y * 320 + x)]; }
    // The tile colour of the map pixel under screen (x, y).
    int tileColour(int x, int y) const { return tileAt((x + g.cameraX) / 20, (y + g.cameraY) / 20) + 1; }
    void draw() { drawMapView(g, 1); }
};

TEST_F(MapDrawFixture, TilesLandWhereTheCameraPutsThem) {
    struct Case {
        int camX, camY;
    } cases[] = {{0, 0}, {10, 0}, {30, 45}};
    for (const Case& c : cases) {
        g.cameraX = c.camX;
        g.cameraY = c.camY;
        draw();
        for (int y = 3; y < 200; y += 17)
            for (int x = 1; x < 320; x += 13) ASSERT_EQ(px(x, y), tileColour(x, y)) << "camera " << c.camX << "," << c.camY << " at " << x << "," << y;
    }
}

TEST_F(MapDrawFixture, OverheadTilesCoverNpcsUnlessSuspended) {
    setWordByte(g.map.pass.data(), 4 + 1 * kW + 2, 128);  // cell (2, 1)
    placeNpc(0, 1, 40, 20);
    draw();
    EXPECT_EQ(px(45, 25), tileColour(45, 25));
    writeFlagBit(g.gen.w.data(), GeneralData::suspendBits, suspend::overhead, 1);
    draw();
    EXPECT_EQ(px(45, 25), 200);
}

// Below the overhead layer only the other tiles are drawn (the overhead ones are copied over the
// sprites anyway): the page must come out as every tile, the sprites, then the overhead tiles.
TEST_F(MapDrawFixture, OverheadLayerOverSpritesAsIfEveryTileWereDrawnFirst) {
    for (int i = 0; i < kW * kH; i += 3) setWordByte(g.map.pass.data(), 4 + i, 128);
    for (int i = 0; i < 40; ++i) placeNpc(i, 1 + i % 36, 7 + i * 13 % 300, 3 + i * 29 % 200, i % 4, i % 4);
    for (auto [cx, cy, edge] : {std::array<int, 3>{0, 0, 0}, {13, 7, 0}, {-30, -15, 255}, {250, 60, 255}}) {
        g.cameraX = cx;
        g.cameraY = cy;
        setMapEdgeTile(g.pf, edge);
        g.pf.video.pages[1].fill(77);
        draw();
        const Page drawn = g.pf.video.pages[1];
        g.pf.video.pages[1].fill(77);
        bindTileMap(g.pf, g.map.tiles.data(), g.map.pass.data(), 0, 0);
        drawTileMapView(g.pf, cx, cy, 0, 1);
        drawMapSprites(g, 1);
        drawTileMapView(g.pf, cx, cy, 2, 1);
        EXPECT_EQ(drawn, g.pf.video.pages[1]) << "camera " << cx << "," << cy;
    }
}

// The whole frame against the plainest drawing of it: every tile, then each sprite fetched from
// the store and blitted pixel by pixel in drawing order (the flying vehicle's shadow before its
// sprite, the leader last), then the overhead tiles. Crowded and overlapping, with transparent
// pixels, sprites cut by every side of the page and a follower-free leader over a vehicle.
TEST_F(MapDrawFixture, CrowdedFrameMatchesAPlainPixelByPixelDrawing) {
    std::uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (std::size_t i = 0; i < kPagePixels; ++i)  // about one pixel in four transparent
        g.pf.video.pages[2][i] = static_cast<std::uint8_t>((next() >> 24) & (next() >> 24 | 0x0F) & (next() >> 24 | 0xF0));
    for (int i = 0; i < kW * kH; i += 3) setWordByte(g.map.pass.data(), 4 + i, 128);
    g.map.info[MapInfo::footOffset] = -3;
    g.map.vehicle[veh::riding] = -1;
    g.map.vehicle[veh::npc] = 7;
    g.map.vehicle[veh::flags] = 16;  // the leader is drawn while riding
    g.map.trail[0] = {0, 0, 10, 1};
    g.map.motion[0].frame = 3;
    struct Camera {
        int x, y, edge;
    } cameras[] = {{0, 0, 0}, {13, 7, 0}, {-30, -15, 255}, {95, 47, 255}};
    for (const Camera& cam : cameras) {
        g.cameraX = cam.x;
        g.cameraY = cam.y;
        setMapEdgeTile(g.pf, cam.edge);
        for (int i = 0; i < 150; ++i)
            placeNpc(i, 1 + i % 36, cam.x - 19 + static_cast<int>(next() % 358), cam.y - 20 + static_cast<int>(next() % 221),
                     i % 4, i / 4 % 4);
        g.map.trail[0].x = g.map.npcs[npc::at(npc::x, 7)];
        g.map.trail[0].y = g.map.npcs[npc::at(npc::y, 7)];
        g.pf.video.pages[1].fill(77);
        draw();
        const Page drawn = g.pf.video.pages[1];

        g.pf.video.pages[1].fill(77);
        bindTileMap(g.pf, g.map.tiles.data(), g.map.pass.data(), 0, 0);
        drawTileMapView(g.pf, cam.x, cam.y, 0, 1);
        auto blitFrame = [&](int row, int frame, int slot, int x, int y) {
            std::array<Word, 102> sprite{};
            copySpriteFromPage(g.pf, sprite.data(), 0, 200 * frame, row, 20, 20, 2);
            blitSprite(g.pf, sprite.data(), 0, g.spritePalettes.data(), 16 * slot, x, y, 1);
        };
        const int foot = g.map.info[MapInfo::footOffset];
        for (int i = 0; i < 150; ++i) {
            const int d = g.map.npcs[npc::at(npc::def, i)] - 1;
            const int sx = g.map.npcs[npc::at(npc::x, i)] - cam.x, sy = g.map.npcs[npc::at(npc::y, i)] + foot - cam.y;
            const int lift = i == 7 ? 10 : 0;
            if (lift != 0) {
                fillBox(g.pf, sx + 6, sy + 13, 8, 5, 0, 1);
                fillBox(g.pf, sx + 5, sy + 14, 10, 3, 0, 1);
            }
            blitFrame(20 + 5 * d, (i % 4) * 2 + (i / 4 % 4) / 2, d + 4, sx, sy - lift);
        }
        blitFrame(0, 2 + 1, 0, g.map.trail[0].x - cam.x, g.map.trail[0].y - 10 + foot - cam.y);
        drawTileMapView(g.pf, cam.x, cam.y, 2, 1);
        ASSERT_EQ(drawn, g.pf.video.pages[1]) << "camera " << cam.x << "," << cam.y;
    }
}

TEST_F(MapDrawFixture, NpcsAreDrawnInTheirRangeWithTheFootOffset) {
    g.cameraY = 40;
    g.map.info[MapInfo::footOffset] = 10;
    placeNpc(0, 1, 100, 15);   // above the range although its sprite would show
    placeNpc(1, 2, 140, 21);   // inside: rows from screen y -9
    placeNpc(2, 37, 200, 80);  // definition 36 has no sprites
    placeNpc(3, 3, 300, 100);  // partly off the right edge
    draw();
    EXPECT_EQ(px(105, 2), tileColour(105, 2));
    EXPECT_EQ(px(145, 2), 201);
    EXPECT_EQ(px(205, 55), tileColour(205, 55));
    EXPECT_EQ(px(319, 75), 202);
}

TEST_F(MapDrawFixture, LeaderOnlyWithItsFrameAndNoRangeTest) {
    g.cameraY = 40;
    g.map.info[MapInfo::footOffset] = -10;
    g.map.trail[0] = {200, 245, 0, 2};  // below the range: the leader is drawn anyway
    g.map.motion[0].frame = 2;           // facing down, second step frame: store frame 5
    g.map.trail[5] = {240, 100, 0, 0};
    draw();
    EXPECT_EQ(px(205, 197), 106);
    EXPECT_EQ(px(245, 55), tileColour(245, 55));  // followers are not drawn

    g.map.trail[0] = {200, 100, 6, 1};  // height lifts the sprite
    g.map.motion[0].frame = 1;           // right, first frame: store frame 2
    draw();
    EXPECT_EQ(px(205, 44), 103);
    EXPECT_EQ(px(205, 43), tileColour(205, 43));
}

TEST_F(MapDrawFixture, FollowersAreSortedByTrailY) {
    writeFlagBit(g.gen.w.data(), GeneralData::optionBits, option::showFollowers, 1);
    for (int k = 0; k < 4; ++k) g.map.trail[static_cast<std::size_t>(5 * k)] = {100, 100, 0, 0};
    draw();
    EXPECT_EQ(px(105, 105), 101);  // equal y: hero 3 first, the leader last
    g.map.trail[10].y = 105;        // hero 2 stands lower: drawn after the leader
    draw();
    EXPECT_EQ(px(105, 103), 101);
    EXPECT_EQ(px(105, 110), 112);
    g.map.trail[15] = {100, 201, 0, 0};  // just outside the range of followers
    g.map.info[MapInfo::footOffset] = -10;
    draw();
    EXPECT_EQ(px(105, 192), tileColour(105, 192));
}

TEST_F(MapDrawFixture, RidingHidesHeroesAndABackdropHidesTheMap) {
    g.map.trail[0] = {100, 100, 0, 0};
    g.map.vehicle[veh::riding] = -1;
    g.map.vehicle[veh::npc] = 4;
    draw();
    EXPECT_EQ(px(105, 105), tileColour(105, 105));
    g.map.vehicle[veh::flags] = 16;  // the leader is drawn while riding
    draw();
    EXPECT_EQ(px(105, 105), 101);

    // The ridden vehicle's NPC flies at the party's height over its shadow.
    g.map.trail[0].z = 10;
    placeNpc(4, 1, 200, 100);
    draw();
    EXPECT_EQ(px(205, 95), 200);
    EXPECT_EQ(px(207, 114), 0);  // the shadow
    EXPECT_EQ(px(205, 119), tileColour(205, 119));

    g.gen[GeneralData::shownBackdrop] = 1;
    draw();
    EXPECT_EQ(g.pf.video.pages[1], g.pf.video.pages[3]);
}

TEST_F(MapDrawFixture, OnlyAShowingBoxsBackdropHidesTheMap) {
    g.cameraX = 30;  // so that the map and the tileset page differ
    g.cameraY = 45;
    g.box.appearance[boxlook::backdrop] = 3;
    struct Case {
        int showing;
        bool backdrop;
    } cases[] = {{8, true}, {1, true}, {0, false}};  // a box closed without clearing its words
    for (const Case& c : cases) {
        g.textBoxShowing = c.showing;
        draw();
        if (c.backdrop) EXPECT_EQ(g.pf.video.pages[1], g.pf.video.pages[3]) << "showing " << c.showing;
        else EXPECT_EQ(px(105, 105), tileColour(105, 105)) << "showing " << c.showing;
    }
}

TEST_F(MapDrawFixture, FreedOrDamagedLayersDrawOnlySprites) {
    g.map.tiles.clear();
    g.map.pass.clear();
    g.map.trail[0] = {100, 100, 0, 0};
    draw();
    EXPECT_EQ(px(105, 105), 101);
    g.map.tiles.assign(kMapLayerWords, 0);
    g.map.pass.assign(kMapLayerWords, 0);
    g.map.tiles[0] = 0;  // a zero width must not reach the tile drawing
    draw();
    EXPECT_EQ(px(105, 105), 101);
}

}  // namespace
}  // namespace qx
