// A game on an in-memory map for the movement tests: layers, NPCs and the party set directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/game.h"
#include "world/npcs.h"

namespace qx::testing {

class WalkFixture : public ::testing::Test {
protected:
    std::unique_ptr<Game> game = std::make_unique<Game>();
    Game& g = *game;

    // A w x h map, no walls; the leader (hero definition 0 in slot 0, 30 HP) on tile (x, y) facing down.
    void map(int w, int h, int x = 0, int y = 0, int edgeMode = 0) {
        g.map.tiles.assign(kMapLayerWords, 0);
        g.map.pass.assign(kMapLayerWords, 0);
        g.map.tiles[0] = g.map.pass[0] = static_cast<Word>(w);
        g.map.tiles[1] = g.map.pass[1] = static_cast<Word>(h);
        g.map.info[MapInfo::edgeMode] = static_cast<Word>(edgeMode);
        for (HeroMotion& m : g.map.motion) m = {0, 0, 4, 0};
        for (TrailEntry& t : g.map.trail) t = {static_cast<Word>(x * 20), static_cast<Word>(y * 20), 0, 2};
        hero(0, 30);
        g.box.speaker = -1;
    }
    void hero(int slot, int hp, int maxHp = 30) {
        HeroSlot& s = g.party.slots[static_cast<std::size_t>(slot)];
        s.heroId = 1;
        s.stats[stat::hp] = {static_cast<Word>(hp), static_cast<Word>(maxHp)};
    }
    void pass(int x, int y, int bits) { setWordByte(g.map.pass.data(), 4 + y * g.map.pass[0] + x, static_cast<std::uint8_t>(bits)); }
    // Definition d with the given words.
    void def(int d, std::initializer_list<std::pair<int, int>> words) {
        for (auto [w, v] : words) g.map.npcDefs[static_cast<std::size_t>(d * npcdef::kWords + w)] = static_cast<Word>(v);
    }
    // Instance i of definition d on tile (x, y), facing dir.
    void place(int i, int d, int x, int y, int dir = 2) {
        setNpcField(g, i, npc::def, d + 1);
        setNpcField(g, i, npc::x, x * 20);
        setNpcField(g, i, npc::y, y * 20);
        setNpcField(g, i, npc::dir, dir);
    }
    int nx(int i) { return npcField(g, i, npc::x); }
    int ny(int i) { return npcField(g, i, npc::y); }
    TrailEntry& lead() { return g.map.trail[0]; }
    // Holds control c for this frame only (state 1 held, 2 newly pressed).
    void control(int c, int state = 2) {
        g.pf.input.controls.fill(0);
        g.pf.input.controls[static_cast<std::size_t>(c)] = static_cast<Word>(state);
    }
};

}  // namespace qx::testing
