// The script display of the debug keys and the script error screen.
#include "script/fixture.h"
#include "script/triggers.h"
#include "script/interpreter.h"

namespace qx::test {
namespace {

using ScriptScreens = ScriptTest;

TEST_F(ScriptScreens, TheDisplayShowsTheBarsAndOneRowPerRunningScript) {
    // The last two arguments of countColour are the first and last row, both included, so four
    // untouched rows of 320 pixels give 1280 of colour 0.
    drawScriptDisplay(g, 0);
    EXPECT_EQ(countColour(g, 0, 0, 0, 3), 320 * 4);      // empty bars
    EXPECT_GT(countColour(g, 0, 15, 192, 199), 0);       // the header
    EXPECT_EQ(countColour(g, 0, 15, 176, 191), 0);       // no rows
    // Command 1 waits, here for 5 frames, so both scripts are still in their slots when the
    // display is drawn after one frame.
    put(1, cmd(1, {num(5)}), 3);
    put(2, cmd(1, {num(5)}), 200);
    start(1);
    start(2);
    frames(1);
    drawScriptDisplay(g, 1);
    EXPECT_GT(countColour(g, 1, 9, 0, 1), 0);             // code in use
    // A script takes one word more than its declared locals: 3 + 1 and 200 + 1 make 205 of 2048
    // words. On 320 pixels that is 32.03, rounded to 32, in two rows.
    EXPECT_EQ(countColour(g, 1, 12, 2, 3), static_cast<int>(roundHalfEven(205 * 320.0 / 2048)) * 2);
    EXPECT_GT(countColour(g, 1, 15, 184, 191), 0);        // slot 0
    EXPECT_GT(countColour(g, 1, 15, 176, 183), 0);        // slot 1
    // Rows go upwards, 8 pixels for a slot; a third script would have its row here.
    EXPECT_EQ(countColour(g, 1, 15, 168, 175), 0);
}

TEST_F(ScriptScreens, TheErrorScreenShowsItsMessageOnBothPagesAndWaitsForAKey) {
    const std::int64_t before = g.pf.timer.frame;
    ::testing::internal::CaptureStderr();
    scriptError(g, "division by zero");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "quendrix: script error: division by zero\n");
    for (int page = 0; page < 2; ++page) {
        EXPECT_GT(countColour(g, page, 50, 5, 35), 0);     // the box, scheme 3
        EXPECT_GT(countColour(g, page, 15, 10, 17), 0);    // "Script Error!"
        EXPECT_GT(countColour(g, page, 15, 20, 27), 0);    // the message
    }
    // The frame counter has moved on, so the screen did wait; the fixture's taps of Z ended it.
    EXPECT_GT(g.pf.timer.frame, before);
}

TEST_F(ScriptScreens, SingleSteppingWaitsForAKeyBeforeEveryStep) {
    put(1, set(0, num(5)));
    g.scriptDisplay = 2;
    const std::int64_t before = g.pf.timer.frame;
    start(1);
    frames(1);
    EXPECT_EQ(global(0), 5);
    EXPECT_GE(g.pf.timer.frame - before, 8);  // set: the node, its two arguments, back up, the end
    // Z steps on but leaves the stepping mode as it was.
    EXPECT_EQ(g.scriptDisplay, 2);
}

TEST(ScriptStepping, EscapeEndsTheStepping) {
    TempDir dir;
    // The fixture taps Z alone, so this test builds its own game, whose input has the Escape key.
    HeadlessGame hg("1 tap ESC\n", dir);
    Game& g = *hg.game;
    g.paths.workDir = dir.path;
    openSpillStack(g.script.stack, dir.file("stack.tmp"));
    ScriptFile f;
    f.root = set(0, num(5));
    const authoring::Bytes b = authoring::encodeScriptFile(f);
    std::ofstream(dir.file("1.VKX"), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    g.scriptDisplay = 2;
    startScript(g, 1, 0, true, "test");
    runScripts(g);
    EXPECT_EQ(g.scriptDisplay, 0);
    // Escape ends the stepping, not the script, which still runs to its end.
    EXPECT_EQ(g.script.globals[0], 5);
    closeSpillStack(g.script.stack);
}

}  // namespace
}  // namespace qx::test
