// Battle frames of the demo game with a full party and a full formation (eight enemies), headless
// and in this process, and one attack's animation program built and played to its end.
// Goal: a battle frame costs no more than a map frame with 300 NPCs (BM_MapFrame in mapview.cpp);
// BM_BattleDraw is the like-for-like figure (the sprites' movement and the drawing), BM_BattleFrame
// the whole frame with its page swap and copy.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "battle/animation.h"
#include "battle/battle_display.h"
#include "battle/battle_loop.h"
#include "battle/battle_state.h"
#include "core/game.h"
#include "menus/heroes.h"
#include "shell/startup.h"

namespace {

using namespace qx;

constexpr int kGolemFormation = 2;  // the demo's golem and ember slime
constexpr int kStream = 4;          // "Wave": twelve pictures across the field

struct BattleBench {
    std::unique_ptr<Backend> backend = makeHeadlessBackend();
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<BattleState> b;
    bool ok = false;

    BattleBench() {
        const std::string path = QX_BINARY_DIR "/demo.rpg";
        if (!std::filesystem::exists(path)) return;
        Game& g = *game;
        g.pf.backend = backend.get();
        StartOptions opts;
        opts.commandLine = path;
        opts.seedGiven = true;
        seedRandom(g.rng, 1);
        startUp(g, opts, true);
        for (int s = 0; s < 4; ++s) addHero(g, 1 + s % 3, s);
        for (int s = 0; s < 4; ++s) g.party.slots[static_cast<std::size_t>(s)].stats[stat::hp] = {30000, 30000};
        setUp();
        ok = true;
    }
    void setUp() {
        b = std::make_unique<BattleState>();
        battleSetUp(*game, *b, kGolemFormation);
        // Fill the formation: eight enemies of the demo's kinds.
        for (int k = 2; k < 8; ++k) callInEnemies(*game, *b, 1 + k % 4, 1);
        for (int e = 4; e < 12; ++e) b->f(e).cur(0) = b->f(e).max(0) = 30000;
    }
};

void BM_BattleFrame(benchmark::State& state) {
    BattleBench bench;
    if (!bench.ok) {
        state.SkipWithError("no demo game");
        return;
    }
    for (auto _ : state) {
        if (!battleFrame(*bench.game, *bench.b)) bench.setUp();
    }
}
BENCHMARK(BM_BattleFrame);

void BM_BattleDraw(benchmark::State& state) {
    BattleBench bench;
    if (!bench.ok) {
        state.SkipWithError("no demo game");
        return;
    }
    for (int i = 0; i < 200; ++i) battleFrame(*bench.game, *bench.b);  // attacks under way, menus open
    for (auto _ : state) {
        moveSprites(*bench.game, *bench.b);
        drawBattle(*bench.game, *bench.b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BattleDraw);

void BM_AnimationProgram(benchmark::State& state) {
    BattleBench bench;
    if (!bench.ok) {
        state.SkipWithError("no demo game");
        return;
    }
    Game& g = *bench.game;
    BattleState& b = *bench.b;
    std::int64_t frames = 0;
    for (auto _ : state) {
        b.currentAttack = kStream;
        b.attacker = 4;
        b.f(4).targetList = {0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        buildAnimation(g, b);
        while (b.currentAttack >= 0) {
            playAnimation(g, b);
            moveSprites(g, b);
            ++frames;
        }
        b.outcome = 0;
        for (int h = 0; h < 4; ++h) b.f(h).cur(0) = 30000;
    }
    state.counters["frames_per_program"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AnimationProgram);

}  // namespace
