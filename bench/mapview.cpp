// One map frame (tile layer, 300 NPCs on screen, the leader, the overhead layer) against copying
// two whole pages. Goal: the map frame within 4 times the two copies.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/game.h"
#include "world/map_view.h"
#include "world/npcs.h"
#include "world/party.h"

namespace {

using namespace qx;

std::unique_ptr<Game> makeBusyMap() {
    auto g = std::make_unique<Game>();
    constexpr int w = 40, h = 30;
    g->map.tiles.assign(kMapLayerWords, 0);
    g->map.pass.assign(kMapLayerWords, 0);
    g->map.tiles[0] = g->map.pass[0] = w;
    g->map.tiles[1] = g->map.pass[1] = h;
    for (int i = 0; i < w * h; ++i) {
        setWordByte(g->map.tiles.data(), 4 + i, static_cast<std::uint8_t>((i * 7) % 256));
        setWordByte(g->map.pass.data(), 4 + i, i % 3 == 0 ? 128 : 0);  // a third of the tiles overhead
    }
    for (std::size_t i = 0; i < kPagePixels; ++i) {
        g->pf.video.pages[3][i] = static_cast<std::uint8_t>(i % 251);
        g->pf.video.pages[2][i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0 : 0x35);
    }
    for (std::size_t i = 0; i < g->spritePalettes.size(); ++i) g->spritePalettes[i] = static_cast<std::uint8_t>(i);
    g->cameraX = 100;
    g->cameraY = 80;
    for (int i = 0; i < npc::kInstances; ++i) {
        g->map.npcs[npc::at(npc::def, i)] = static_cast<Word>(1 + i % 36);
        g->map.npcs[npc::at(npc::x, i)] = static_cast<Word>(g->cameraX + (i * 37) % 300);
        g->map.npcs[npc::at(npc::y, i)] = static_cast<Word>(g->cameraY + (i * 53) % 180);
        g->map.npcs[npc::at(npc::dir, i)] = static_cast<Word>(i % 4);
        g->map.npcs[npc::at(npc::frame, i)] = static_cast<Word>(i % 4);
    }
    g->map.trail[0] = {260, 170, 0, 2};
    return g;
}

void BM_MapFrame(benchmark::State& state) {
    auto g = makeBusyMap();
    for (auto _ : state) {
        drawMapView(*g, 1);
        benchmark::DoNotOptimize(g->pf.video.pages[1].data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MapFrame);

void BM_TwoPageCopies(benchmark::State& state) {
    auto g = makeBusyMap();
    for (auto _ : state) {
        duplicatePage(g->pf, 3, 1);
        duplicatePage(g->pf, 2, 0);
        benchmark::DoNotOptimize(g->pf.video.pages[1].data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TwoPageCopies);

}  // namespace

namespace {
void BM_MapFrameNoNpcs(benchmark::State& state) {
    auto g = makeBusyMap();
    for (int i = 0; i < qx::npc::kInstances; ++i) g->map.npcs[qx::npc::at(qx::npc::def, i)] = 0;
    for (auto _ : state) {
        qx::drawMapView(*g, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MapFrameNoNpcs);
}  // namespace

namespace {
// The tile layer alone, both passes, on the busy map: the part of a map frame that does not
// depend on the sprites.
void BM_TileLayerPasses(benchmark::State& state) {
    auto g = makeBusyMap();
    qx::bindTileMap(g->pf, g->map.tiles.data(), g->map.pass.data(), 0, 0);
    for (auto _ : state) {
        qx::drawTileMapView(g->pf, g->cameraX, g->cameraY, 0, 1);
        qx::drawTileMapView(g->pf, g->cameraX, g->cameraY, 2, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TileLayerPasses);
}  // namespace

namespace {
// The same busy frame with every NPC walking: wanderers, pacers, turners and chasers at speeds
// 2, 4 and 10, the NPC movement of the map frame (steps, walls, collisions with each other and
// the leader) before the drawing. Goal: within 2 times BM_MapFrame. The NPCs are put back where
// they started every 100 frames, so that they stay on screen as in BM_MapFrame.
void BM_MapFrameNpcsWalking(benchmark::State& state) {
    auto g = makeBusyMap();
    static constexpr int kSpeeds[3] = {2, 4, 10};
    for (int d = 0; d < qx::kDrawableNpcDefinitions; ++d) {
        Word* def = g->map.npcDefs.data() + d * qx::npcdef::kWords;
        def[qx::npcdef::moveType] = static_cast<Word>(1 + d % 7);
        def[qx::npcdef::speed] = static_cast<Word>(kSpeeds[d % 3]);
        def[qx::npcdef::textBox] = 1;
    }
    g->box.speaker = -1;
    g->gen[qx::GeneralData::cameraMode] = -1;  // the camera stays on the crowd
    qx::seedRandom(g->rng, 1);
    const auto start = g->map.npcs;
    int frame = 0;
    for (auto _ : state) {
        if (++frame == 100) {
            frame = 0;
            g->map.npcs = start;
        }
        qx::heroStep(*g);
        qx::moveNpcs(*g);
        qx::drawMapView(*g, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MapFrameNpcsWalking);
}  // namespace
