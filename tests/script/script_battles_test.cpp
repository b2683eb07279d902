// Battles started by scripts on a map whose reload after the battle starts a script of its own: the
// battling script fights once and goes on with its next statement, the stack balanced.
#include "script/played_game.h"

namespace qx::test {
namespace {

struct ScriptBattles : PlayedGame {
    // The scripts of the source, with newGame (0: none) as the new-game script.
    void playWith(const std::string& source, int newGame, const std::string& input) {
        std::vector<std::string> errors;
        game.scripts.clear();
        ASSERT_TRUE(authoring::compileScripts({{"test.qs", source}}, {}, game.scripts, errors)) << errors.front();
        game.general.newGameScript = newGame;
        writeGame(game, dir.file("play.rpg"));
        playFile(dir.file("play.rpg"), input);
    }
    ScriptBattles() {
        game.formations = {authoring::Formation{}};  // no enemies: won at set-up
        authoring::FormationSet set;
        set.weight = 200;  // the first step on the grass ends the countdown
        set.formations[0] = 1;
        game.formationSets = {set};
    }
};

TEST_F(ScriptBattles, AScriptBattleIsFoughtOnceAndTheScriptGoesOn) {
    // Script 2 is the map's autorun or after-battle script; script 1 (the new-game script), script 3
    // (the map's rand-battle script) or script 4 (an autorun script) starts the battle.
    const std::string source = R"(
        global won = 0
        global after = 1
        global mapRuns = 2
        global argument = 3
        script 1 opening() { won = startBattle(0); after += 1 }
        script 2 onMap(a) { mapRuns += 1; argument = a }
        script 3 ambush(formation, set) { disableEncounters(); won = startBattle(formation); after += 1 }
        script 4 ambushOnEntry(a) { mapRuns += 1; argument = a; won = startBattle(0); after += 1 }
    )";
    struct Case {
        const char* name;
        int newGame, autorun, afterBattle, randomBattle;  // script numbers, 0 none
        int argument;  // the battle's result for the after-battle script, the map's argument else
    } cases[] = {
        {"autorun, new-game script", 1, 2, 0, 0, 7},
        {"after-battle, new-game script", 1, 0, 2, 0, 1},
        {"autorun, rand-battle script", 0, 2, 0, 3, 7},
        {"after-battle, rand-battle script", 0, 0, 2, 3, 1},
        {"an autorun script's own battle", 0, 4, 0, 0, 7},
    };
    // One step down onto the grass; the use key now and then for the victory screens.
    std::string input = "4 hold DOWN 2\n";
    for (int f = 20; f < 300; f += 10) input += std::to_string(f) + " tap ENTER\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        authoring::GameMap& m = game.maps[0];
        m.header.autorunScript = c.autorun;
        m.header.autorunArg = 7;
        m.header.afterBattleScript = c.afterBattle;
        m.header.battleScript = c.randomBattle;
        m.foes.cells.assign(m.tiles.cells.size(), c.randomBattle > 0 ? 1 : 0);
        playWith(source, c.newGame, input);
        bool ended = false;
        try {
            ended = !frames(300);
        } catch (...) {  // the replayed input ran out while the battles went on
            ADD_FAILURE() << "still fighting at frame " << frame();
            ended = true;
        }
        if (!ended) {
            EXPECT_EQ(global(0), 1) << "the battle's result";
            EXPECT_EQ(global(1), 1) << "the statement after the battle ran once";
            EXPECT_EQ(global(2), 1) << "the autorun script runs on entering, the after-battle one after the battle";
            EXPECT_EQ(global(3), c.argument);
            EXPECT_EQ(g->script.nowScript, -1);
            EXPECT_EQ(g->script.stack.position, 0);
            EXPECT_EQ(g->script.stack.blocks, 0);
            EXPECT_EQ(g->script.lastError, "");
        }
        finishCleanExit(*g);
        g = nullptr;
        hg.reset();
    }
}

}  // namespace
}  // namespace qx::test
