// A game started in this process for the saving tests, and every saved field of its state as one
// list of numbers, so that a round trip can be compared field by field.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game.h"
#include "platform/harness.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "support/scenario.h"

namespace qx::test {

struct SaveFixture : ::testing::Test {
    TempDir dir;
    HeadlessGame hg{"", dir, 1000000};
    Game& g = *hg.game;
    std::string gameFile = dir.file("quest.rpg");
    std::string saveFile = dir.file("quest.sav");

    static authoring::GameFile game() {
        auto game = defaultGame();
        authoring::HeroDef hero = authoring::defaultHero();
        hero.name = "Ardith";
        hero.battlePicture = 0;
        hero.battlePalette = 2;
        hero.walkPicture = 0;
        hero.walkPalette = 3;
        hero.defaultWeapon = 1;
        game.heroes = {hero, hero};
        game.heroes[1].name = "Bel";
        game.heroes[1].battlePalette = 4;
        game.general.startMoney = 77;
        return game;
    }
    void start(const authoring::GameFile& game = SaveFixture::game(), const std::string& saveDir = "") {
        writeGame(game, gameFile);
        startFile(saveDir);
    }
    // Starts the game file already at gameFile.
    void startFile(const std::string& saveDir = "") {
        StartOptions opts;
        opts.commandLine = gameFile;
        opts.seedGiven = true;
        opts.saveDir = saveDir;
        startUp(g, opts, true);
        prepareNewGame(g);
    }
    // Events of an input script, with frame 0 standing for the frame that runs next.
    void input(const std::string& script) {
        std::vector<ReplayEvent> events;
        std::string error;
        ASSERT_TRUE(parseInputScript(script, "test", events, error)) << error;
        Harness& h = *g.pf.harness;
        h.events.erase(h.events.begin(), h.events.begin() + static_cast<std::ptrdiff_t>(h.nextEvent));
        h.nextEvent = 0;
        for (ReplayEvent e : events) {
            e.frame += g.pf.timer.frame + 1;
            h.events.push_back(e);
        }
    }
    std::int64_t frame() const { return g.pf.timer.frame; }
    void TearDown() override { finishCleanExit(g); }
};

// A value of 16 bits that differs from field to field.
inline Word distinct(int& n) {
    ++n;
    return static_cast<Word>((n * 7919) % 65521 - 32760);
}

// Every field a save holds filled with distinct values.
inline void fillSavedState(Game& g) {
    int n = 0;
    g.currentMap = distinct(n);
    for (int e = 0; e < 4; ++e) {
        g.map.trail[static_cast<std::size_t>(e)].x = distinct(n);
        g.map.trail[static_cast<std::size_t>(e)].y = distinct(n);
        g.map.trail[static_cast<std::size_t>(e)].dir = distinct(n);
    }
    g.battleCountdown = distinct(n);
    g.cameraX = distinct(n);
    g.cameraY = distinct(n);
    g.inv.money = -1234567890;
    for (Word& w : g.gen.w) w = distinct(n);
    for (Word& w : g.map.npcs) w = distinct(n);
    for (int i = 0; i < 127; ++i) g.tags.words[static_cast<std::size_t>(i)] = distinct(n);
    for (int s = 0; s < PartyState::kSlots; ++s) {
        HeroSlot& h = g.party.slots[static_cast<std::size_t>(s)];
        h.heroId = static_cast<Word>(s % 3);  // empty slots too
        for (auto& st : h.stats) st = {distinct(n), distinct(n)};
        for (Word& w : h.battleMenu) w = distinct(n);
        for (auto& list : h.spells)
            for (Word& w : list) w = distinct(n);
        for (Word& w : h.levelMp) w = distinct(n);
        h.exp = {s * 24391 - 500000, 1000000 - s};
        h.name = std::string(static_cast<std::size_t>(s % 17), static_cast<char>('A' + s % 26));
        for (Word& w : h.equipment) w = distinct(n);
    }
    for (Word& w : g.inv.stackWords) w = distinct(n);
    for (int e = 0; e < Inventory::kEntries; ++e)
        g.inv.labels[static_cast<std::size_t>(e)] = std::string(11, static_cast<char>(33 + e % 90));
    for (Word& w : g.shops.stockCounts) w = distinct(n);
    for (Word& w : g.party.lockBits) w = distinct(n);
    for (Word& w : g.script.globals) w = distinct(n);
    for (Word& w : g.map.vehicle) w = distinct(n);
}

// The saved fields as numbers (texts as their character codes), in a fixed order. Without the map's
// part, the NPC instances and the followers' trail entries are left out: a map load after a load
// puts them back from the map and onto the leader.
inline std::vector<long long> savedState(const Game& g, bool mapPart = true) {
    std::vector<long long> v;
    auto text = [&](const std::string& s) {
        v.push_back(static_cast<long long>(s.size()));
        for (char c : s) v.push_back(static_cast<unsigned char>(c));
    };
    v.push_back(g.currentMap);
    for (int e = 0; e < (mapPart ? 4 : 1); ++e) {
        const TrailEntry& t = g.map.trail[static_cast<std::size_t>(e)];
        v.insert(v.end(), {t.x, t.y, t.dir});
    }
    v.insert(v.end(), {g.battleCountdown, g.cameraX, g.cameraY, g.inv.money});
    if (mapPart) v.insert(v.end(), g.map.npcs.begin(), g.map.npcs.end());
    v.insert(v.end(), g.tags.words.begin(), g.tags.words.begin() + 127);
    for (const HeroSlot& h : g.party.slots) {
        v.push_back(h.heroId);
        for (const auto& st : h.stats) v.insert(v.end(), st.begin(), st.end());
        v.insert(v.end(), h.battleMenu.begin(), h.battleMenu.end());
        for (const auto& list : h.spells) v.insert(v.end(), list.begin(), list.end());
        v.insert(v.end(), h.levelMp.begin(), h.levelMp.end());
        v.insert(v.end(), h.exp.begin(), h.exp.end());
        text(h.name);
        v.insert(v.end(), h.equipment.begin(), h.equipment.end());
    }
    v.insert(v.end(), g.inv.stackWords.begin(), g.inv.stackWords.end());
    for (const std::string& label : g.inv.labels) text(label);
    v.insert(v.end(), g.shops.stockCounts.begin(), g.shops.stockCounts.end());
    v.insert(v.end(), g.party.lockBits.begin(), g.party.lockBits.end());
    v.insert(v.end(), g.script.globals.begin(), g.script.globals.end());
    v.insert(v.end(), g.map.vehicle.begin(), g.map.vehicle.end());
    return v;
}

// Names of the temporary files a replacement may leave behind (none, when it works).
inline std::vector<std::string> strayFiles(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".quest.sav.", 0) == 0) found.push_back(name);
    }
    return found;
}

}  // namespace qx::test
