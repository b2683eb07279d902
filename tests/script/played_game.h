// A game with compiled scripts, started in this process and played map frame by map frame on the
// headless backend with replayed input.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/calls.h"
#include "core/game.h"
#include "script/compiler.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "support/scenario.h"

namespace qx::test {

struct PlayedGame : ::testing::Test {
    TempDir dir;
    std::unique_ptr<HeadlessGame> hg;
    Game* g = nullptr;
    authoring::GameFile game = defaultGame();

    PlayedGame() {
        authoring::GameMap m = authoring::defaultMap(16, 10);
        m.npcDefs.defs.resize(2);
        m.npcs.npcs.push_back({3, 3, 1, 2, 0});  // NPC 0 at (3, 3)
        m.npcs.npcs.push_back({5, 3, 1, 2, 0});  // and a second of it
        m.npcs.npcs.push_back({7, 3, 2, 2, 0});  // NPC 1
        game.maps = {m};
        game.general.startX = 2;
        game.general.startY = 5;
    }

    // Compiles the source into the game; script 1 is the new-game script.
    void play(const std::string& source, const std::string& input = "") {
        std::vector<std::string> errors;
        ASSERT_TRUE(authoring::compileScripts({{"test.qs", source}}, {}, game.scripts, errors)) << errors.front();
        if (game.scripts.count(1)) game.general.newGameScript = 1;
        writeGame(game, dir.file("play.rpg"));
        playFile(dir.file("play.rpg"), input);
    }
    // Starts a new game of a game file, with its new-game script.
    void playFile(const std::string& path, const std::string& input) {
        hg = std::make_unique<HeadlessGame>(input, dir);
        g = hg->game.get();
        StartOptions opts;
        opts.commandLine = path;
        opts.seedGiven = true;
        startUp(*g, opts, true);
        prepareNewGame(*g);
        triggerScript(*g, g->gen[GeneralData::newGameScript], "newgame");
        enterFirstMap(*g);
    }
    // Plays map frames; false when the map loop ended.
    bool frames(int n) {
        for (int k = 0; k < n; ++k)
            if (!mapFrame(*g)) return false;
        return true;
    }
    int global(int i) const { return g->script.globals[static_cast<std::size_t>(i)]; }
    std::int64_t frame() const { return g->pf.timer.frame; }

    void TearDown() override {
        if (g != nullptr) finishCleanExit(*g);
    }
};

}  // namespace qx::test
