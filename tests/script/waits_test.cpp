// Compiled scripts in a played game: waits, triggers and the requests taken after the scripts.
#include "script/played_game.h"
#include "world/map_load.h"

namespace qx::test {
namespace {

using Waits = PlayedGame;

TEST_F(Waits, PauseGoesOnInTheThirdFrameAfterAndZeroDoesNotWait) {
    play(R"(
        global stage = 0
        script 1 s() {
            stage = 1
            pauseFrames(0); pauseFrames(-4)
            stage = 2
            pauseFrames(3)
            stage = 3
        }
    )");
    // Frame 1 runs through both pauses of 0 and -4 and stops at the pause of 3.
    frames(1);
    EXPECT_EQ(global(0), 2);
    // Frames 2 and 3 pass in the pause; it ends in frame 4, three after the frame that began it.
    frames(2);
    EXPECT_EQ(global(0), 2);
    frames(1);
    EXPECT_EQ(global(0), 3);
    EXPECT_EQ(g->script.nowScript, -1);
}

TEST_F(Waits, AKeyWaitForTheUseControlIgnoresOtherKeys) {
    // Frame 2 taps A, frame 4 the use key (Space); any key ends the second wait with Enter's code.
    play(R"(
        global done = 0
        global code = 1
        script 1 s() {
            awaitKeyPress(4); done = 1
            pauseFrames(1)
            code = awaitKeyPress(-1)
        }
    )", "2 tap A\n4 tap SPACE\n7 tap ENTER\n");
    // The tap of A has gone by without ending the wait, and Space is not seen until the next
    // frame.
    frames(4);
    EXPECT_EQ(global(0), 0);
    frames(1);
    EXPECT_EQ(global(0), 1);
    // After the pause of one frame the second wait is on when Enter comes, and the call yields the
    // key's code.
    frames(3);
    EXPECT_EQ(global(1), 28);
}

// A key wait gives the scan code of the key that ended it, whichever of a control's keys that was.
TEST_F(Waits, AKeyWaitGivesTheCodeOfTheKeyThatEndedIt) {
    struct Case {
        int control;
        const char* key;
        int code;
    } cases[] = {
        {5, "ESC", 1}, {5, "ALT", 56}, {4, "SPACE", 57}, {4, "ENTER", 28}, {4, "CTRL", 29},
        {0, "UP", 72}, {3, "RIGHT", 77}, {-1, "ESC", 1}, {-1, "CTRL", 29}, {-1, "B", 48},
    };
    // The player is frozen, so that the cancel keys open no party menu; key k at frame 4k + 4.
    std::string source = "script 1 s() {\n    freezePlayer()\n", input;
    int k = 0;
    for (const Case& c : cases) {
        source += "    global[" + std::to_string(k) + "] = awaitKeyPress(" + std::to_string(c.control) + ")\n";
        input += std::to_string(4 * k + 4) + " tap " + c.key + "\n";
        ++k;
    }
    play(source + "}\n", input);
    frames(4 * k + 4);
    EXPECT_EQ(g->script.nowScript, -1);
    k = 0;
    for (const Case& c : cases) EXPECT_EQ(global(k++), c.code) << c.control << " " << c.key;
}

TEST_F(Waits, WaitsOnHeroesAndNpcsOutsideTheTablesDoNotWait) {
    play(R"(
        global done = 0
        script 1 s() { awaitHeroStop(7); awaitNpcStop(37); awaitHeroStop(-1); done = 1 }
    )");
    // The three indices lie outside the tables; a wait on one of them would hold the script, and
    // done would still be 0 after this frame.
    frames(1);
    EXPECT_EQ(global(0), 1);
}

TEST_F(Waits, AStepWaitHoldsTheScriptUntilTheHeroAndTheNpcHaveArrived) {
    play(R"(
        global done = 0
        global x = 1
        script 1 s() {
            freezeNpcs()
            stepHero(0, 1, 2)
            awaitHeroStop(0)
            x = heroTileX(0)
            stepNpc(0, 2, 1)
            awaitStillness()
            done = npcTileY(0) * 100 + npcIsStill(0)
        }
    )");
    frames(2);
    // The hero is still on the way, so the line that reads the column has not run.
    EXPECT_EQ(global(1), 0);
    frames(12);  // 40 pixels at 4 a frame, and 20 at the NPC's speed
    // The game starts the hero in column 2, and two tiles were walked.
    EXPECT_EQ(global(1), 4);
    frames(12);
    EXPECT_EQ(global(0), 301);  // both instances of NPC 0 moved a row down; the first is reported
}

TEST_F(Waits, DoorAndWarpWaitOneFrameSoTheNextCommandsRunOnTheNewMap) {
    authoring::GameMap second = authoring::defaultMap(8, 8);
    // Maps must be added before play, which writes the game file and starts from it.
    game.maps.push_back(second);
    play(R"(
        global was = 0
        global now = 1
        script 1 s() {
            was = mapNumber()
            warpToMap(1, 4, 4)
            now = mapNumber() * 100 + heroTileX(0) * 10 + heroTileY(0)
        }
    )");
    frames(1);
    EXPECT_EQ(global(0), 0);
    // The script stopped at the warp: the line after it has not run, though the map has changed by
    // the end of the frame.
    EXPECT_EQ(global(1), 0);
    EXPECT_EQ(g->currentMap, 1);
    EXPECT_EQ(mapWidth(*g), 8);  // the teleport was taken after the script's frame
    frames(1);
    // Map 1, column 4, row 4: 100 + 40 + 4.
    EXPECT_EQ(global(1), 144);
}

TEST_F(Waits, ADoorRequestIsTakenAfterTheFrameAndTheScriptGoesOnThere) {
    authoring::GameMap second = authoring::defaultMap(8, 8);
    second.doors.doors.push_back({3, 6, true});
    game.maps[0].doors.doors.push_back({9, 9, true});
    // Links door 0 of the first map to door 0 of map 1, which stands at (3, 6).
    game.maps[0].doorLinks.links.push_back({0, 0, 1, 0, 0});
    game.maps.push_back(second);
    play(R"(
        global now = 0
        script 1 s() {
            queueDoor(0)
            now = mapNumber() * 100 + heroTileX(0) * 10 + heroTileY(0)
        }
    )");
    frames(1);
    EXPECT_EQ(global(0), 0);
    EXPECT_EQ(g->currentMap, 1);  // the door was taken after the script's slice
    frames(1);
    // Map 1 at that door: 100 + 30 + 6.
    EXPECT_EQ(global(0), 136);
}

TEST_F(Waits, AnOnKeyScriptIsNotStartedAgainWhileItWaitsUnlessTheGameAllows) {
    for (bool rerun : {false, true}) {
        SCOPED_TRACE(rerun);
        game.maps[0].header.keyScript = 2;
        // Bit 10 lets a script start again while a copy of it is still running.
        game.general.optionBits = rerun ? 1 << 10 : 0;
        play(R"(
            global starts = 0
            script 2 onKey() { starts += 1; pauseFrames(20) }
        )", "1 tap A\n3 tap B\n5 tap C\n");
        // The three taps fall within the 20 frames of the first copy's pause. With the option they
        // start three copies, in slots 0 to 2; without it the first stays alone in slot 0.
        frames(7);
        EXPECT_EQ(global(0), rerun ? 3 : 1);
        EXPECT_EQ(g->script.nowScript, rerun ? 2 : 0);
        finishCleanExit(*g);
        // TearDown ends the game g points to, so it must be null once this round has ended its
        // own.
        g = nullptr;
        hg.reset();
    }
}

TEST_F(Waits, AMapStartsItsAutorunScriptOrAfterABattleItsAfterBattleScript) {
    game.maps[0].header.autorunScript = 2;
    game.maps[0].header.autorunArg = 17;
    game.maps[0].header.afterBattleScript = 3;
    play(R"(
        global arrived = 0
        global result = 1
        script 2 arrive(arg) { arrived = arg }
        script 3 afterBattle(won) { result = won + 10 }
    )");
    frames(1);
    EXPECT_EQ(global(0), 17);
    // Stands in for the end of a battle: with this flag set, loading the map starts the
    // after-battle script, which gets the result 1 as its argument and stores 1 + 10.
    g->afterBattle = 1;
    g->battleResult = 1;
    loadMap(*g);
    frames(1);
    EXPECT_EQ(global(1), 11);
}

TEST_F(Waits, EndGameLeavesTheMapLoop) {
    play("script 1 s() { pauseFrames(2); endGame() }");
    EXPECT_TRUE(frames(2));
    // The pause begun in frame 1 ends in frame 3, where endGame makes the map frame return false.
    EXPECT_FALSE(frames(1));
    EXPECT_EQ(g->quitRequested, 1);
}

}  // namespace
}  // namespace qx::test
