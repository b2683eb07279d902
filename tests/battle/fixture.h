// A battle on a headless platform: lumps written word by word into a scratch game, heroes put
// straight into the party, and the battle state at hand for the tests to look into.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/graphics.h"
#include "battle/animation.h"
#include "battle/battle_loop.h"
#include "battle/battle_records.h"
#include "battle/battle_state.h"
#include "core/game.h"
#include "menus/heroes.h"
#include "menus/items.h"
#include "support/scenario.h"
#include "world/fixture.h"

namespace qx::testing {

using Words = std::vector<std::pair<int, int>>;

class BattleFixture : public ::testing::Test {
protected:
    ScratchGame s;
    test::TempDir dir;
    std::unique_ptr<test::HeadlessGame> hg;
    Game* g = nullptr;
    std::unique_ptr<BattleState> b;

    // Each writer replaces the whole record: words not given are 0.
    void record(const std::string& ext, int bytes, int n, const Words& w) {
        Words all;
        for (int i = 0; i < bytes / 2; ++i) all.push_back({i, 0});
        all.insert(all.end(), w.begin(), w.end());
        s.writeRecordWords(ext, bytes, n, all);
    }
    void enemy(int n, const Words& w) { record(".dt1", enemydef::kBytes, n, w); }
    void attack(int n, const Words& w) { record(".dt6", attackdef::kBytes, n, w); }
    void formation(int n, const Words& w) { record(".for", formationdef::kBytes, n, w); }
    void heroDef(int n, const Words& w) { record(".dt0", herodef::kBytes, n, w); }
    void item(int n, const Words& w) { record(".itm", itemdef::kBytes, n, w); }

    // A palette lump of the current layout: palettes 0..15, palette n maps pixel k to n * 16 + k.
    void writePalettes() {
        std::vector<std::uint8_t> pal(17 * 16, 0);
        ScratchGame::putWord(pal, 0, kPaletteLumpMagic);
        ScratchGame::putWord(pal, 2, 15);
        for (int n = 0; n < 16; ++n)
            for (int k = 0; k < 16; ++k) pal[static_cast<std::size_t>(16 * (n + 1) + k)] = static_cast<std::uint8_t>(16 * n + k);
        s.writeBytes(".pal", pal);
    }
    // A headless game over the scratch lumps; the input script plays from frame 0.
    void start(const std::string& script = "", std::int64_t frames = 2000) {
        if (!std::filesystem::exists(s.lump(".pal"))) writePalettes();
        hg = std::make_unique<test::HeadlessGame>(script, dir, frames);
        g = hg->game.get();
        static constexpr Word kKeys[13] = {72, 80, 75, 77, 57, 28, 29, 1, 56, 1, 15, 36, 51};
        for (int i = 0; i < 13; ++i) g->pf.input.keyTable[static_cast<std::size_t>(i)] = kKeys[i];
        g->paths.lumpBase = s.lump("");
        g->gen[GeneralData::fileVersion] = 5;
        resetInventoryLabels(g->inv);
    }
    // Hero of definition heroId - 1 in a slot, with HP and a battle stat set (the others 10).
    void putHero(int slot, int heroId, int hp, std::vector<std::pair<int, int>> statValues = {}) {
        HeroSlot& h = g->party.slots[static_cast<std::size_t>(slot)];
        h.heroId = static_cast<Word>(heroId);
        for (int st = 0; st < 12; ++st) h.stats[static_cast<std::size_t>(st)] = {10, 10};
        h.stats[stat::hp] = {static_cast<Word>(hp), static_cast<Word>(hp > 0 ? hp : 100)};
        for (auto [st, v] : statValues) h.stats[static_cast<std::size_t>(st)] = {static_cast<Word>(v), static_cast<Word>(v)};
        h.battleMenu = {1, 0, 0, 0, 0, 0};
        h.exp = {0, 30};
    }
    // Set up a battle of formation f without playing a frame.
    BattleState& setUp(int f = 0) {
        b = std::make_unique<BattleState>();
        battleSetUp(*g, *b, f);
        return *b;
    }
    // The attack that is about to play, as the animation program reads it.
    void useAttack(int n) {
        b->currentAttack = n;
        readAttackDef(*g, n, b->anim.attackRecord);
    }
    // Combatant `attacker` builds the program of attack n against the targets.
    void buildAttack(int n, int attacker, const std::vector<int>& targets) {
        b->currentAttack = n;
        b->attacker = attacker;
        b->f(attacker).targetList.fill(-1);
        for (std::size_t i = 0; i < targets.size(); ++i) b->f(attacker).targetList[i] = targets[i];
        buildAnimation(*g, *b);
    }
    // The program played to its end, with each frame's movement (without the drawing).
    void playOut() {
        for (int f = 0; f < 2000 && b->currentAttack >= 0; ++f) {
            playAnimation(*g, *b);
            for (int i = 0; i < battle::kSprites; ++i) {
                BattleSprite& sp = b->s(i);
                auto step = [](int& pos, int& steps, int speed) {
                    if (steps) pos += speed * (steps > 0 ? 1 : -1), steps -= steps > 0 ? 1 : -1;
                };
                step(sp.x, sp.stepsX, sp.speedX), step(sp.y, sp.stepsY, sp.speedY), step(sp.z, sp.stepsZ, sp.speedZ);
            }
        }
    }
    // Attack n played by `attacker` on the targets from its build to its end.
    void playAttack(int n, int attacker, const std::vector<int>& targets) {
        buildAttack(n, attacker, targets);
        playOut();
    }
};

// Enemy words: name, stats (HP first) and flags.
inline Words enemyWords(const std::string& name, int hp, std::vector<std::pair<int, int>> more = {}) {
    Words w = {{enemydef::nameLength, static_cast<int>(name.size())}, {enemydef::stats, hp}};
    for (std::size_t i = 0; i < name.size(); ++i) w.push_back({enemydef::name + static_cast<int>(i), name[i]});
    for (int st = 1; st < 12; ++st) w.push_back({enemydef::stats + st, 10});
    for (auto p : more) w.push_back(p);
    return w;
}

// A flag bit as a (word, value) pair for a record's bit set starting at word `first`; combine
// bits of one word with flagWords.
inline Words flagWords(int first, std::vector<int> bits) {
    std::vector<int> words(5, 0);
    for (int bt : bits) words[static_cast<std::size_t>(bt / 16)] |= 1 << (bt % 16);
    Words w;
    for (int i = 0; i < 5; ++i)
        if (words[static_cast<std::size_t>(i)]) w.push_back({first + i, static_cast<std::int16_t>(words[static_cast<std::size_t>(i)])});
    return w;
}

inline Words operator+(Words a, const Words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace qx::testing
