// Script memory: loading into slots, its limits, the spill stack, and damaged scripts that must
// not reach outside the memory.
#include <filesystem>

#include "script/fixture.h"

namespace qx::test {
namespace {

using ScriptMemory = ScriptTest;

// Packs each value as 16 bits, low byte first, the form script files use. Negative values come out
// in two's complement: -100 becomes 9C FF. Bits above the sixteenth are dropped.
authoring::Bytes words(const std::vector<int>& ws) {
    authoring::Bytes b;
    for (int w : ws) {
        b.push_back(static_cast<std::uint8_t>(w & 0xFF));
        b.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
    }
    return b;
}

// A script file starts with two words, the byte offset of the code (4) and the number of locals.
// Loading into slot 0 sets the bases of slot 1, where the next script goes: ten words of code put
// codeBase at 10, and five locals put localsBase at 6.
TEST_F(ScriptMemory, ScriptsStackTheirCodeAndLocals) {
    writeBytes(1, words({4, 5, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0}));  // ten words of code, five locals
    ASSERT_EQ(start(1), 1);
    EXPECT_EQ(ss.slots[1].codeBase, 10);
    EXPECT_EQ(ss.slots[1].localsBase, 6);
    EXPECT_EQ(ss.slots[0].state, 2);
    EXPECT_EQ(ss.slots[0].scriptId, 1);
    // An odd byte of code rounds the next base to the even neighbour.
    auto odd = words({4, 0, 1, 7});
    odd.push_back(0);
    writeBytes(2, odd);
    ASSERT_EQ(start(2), 1);
    EXPECT_EQ(ss.slots[2].codeBase, 12);  // 10 + 2.5 -> 12
    EXPECT_EQ(ss.slots[0].state, -2);      // suspended under the script on top
}

TEST_F(ScriptMemory, TheHundredTwentyNinthScriptOverloadsTheInterpreter) {
    put(1, cmd(1, {num(5)}));
    // Without this option the second start of the same script would return 2 and fill no slot.
    writeFlagBit(&g.gen[GeneralData::optionBits], 0, option::rerunScripts, 1);
    for (int k = 0; k < 128; ++k) ASSERT_EQ(start(1), 1) << k;
    // The slots 0 to 127 are taken; the refused start leaves the top script where it was.
    EXPECT_EQ(start(1), 0);
    EXPECT_EQ(ss.lastError, "failed to load test script 1");
    EXPECT_EQ(ss.nowScript, 127);
}

// start() gives 1 for a script loaded, 2 for one left alone because it is already the running
// script, and 0 for a failed load. nowScript is the index of the top slot, so 0 after the second
// start means nothing was stacked.
TEST_F(ScriptMemory, ATriggerDoesNotRestartItsOwnScriptUnlessTheGameAllows) {
    put(1, cmd(1, {num(5)}));
    EXPECT_EQ(start(1), 1);
    EXPECT_EQ(start(1), 2);
    EXPECT_EQ(ss.nowScript, 0);
    writeFlagBit(&g.gen[GeneralData::optionBits], 0, option::rerunScripts, 1);
    EXPECT_EQ(start(1), 1);
    EXPECT_EQ(ss.nowScript, 1);
}

TEST_F(ScriptMemory, CodeAndHeapLimits) {
    // No code at all here: the number of locals alone is too much.
    writeBytes(1, words({4, 2047}));
    EXPECT_EQ(start(1), 0);
    EXPECT_EQ(ss.lastError, "failed to load test script 1");
    EXPECT_EQ(ss.nowScript, -1);
    authoring::Bytes big = words({4, 0});
    // 4 bytes of header and 4096 words of code, one word over the limit.
    big.resize(4 + 2 * 4096);
    writeBytes(2, big);
    EXPECT_EQ(start(2), 0);
    EXPECT_EQ(ss.nowScript, -1);
    big.resize(4 + 2 * 4095);  // the largest that fits
    writeBytes(2, big);
    EXPECT_EQ(start(2), 1);
}

TEST_F(ScriptMemory, TwoThousandWordsComeBackInReverseThroughTheSpillFile) {
    // Neighbouring values differ by 37, so a lost or swapped word shows. The larger ones wrap
    // around in 16 bits, and the check below makes the same cast.
    for (int k = 0; k < 2000; ++k) spillPushWord(ss.stack, static_cast<Word>(k * 37 - 30000));
    EXPECT_EQ(ss.stack.blocks, 2);
    // Two blocks of 1024 bytes hold the first 1024 words; the other 976 are still in memory.
    EXPECT_EQ(std::filesystem::file_size(dir.file("stack.tmp")), 2048u);
    for (int k = 1999; k >= 0; --k) ASSERT_EQ(spillPopWord(ss.stack), static_cast<Word>(k * 37 - 30000)) << k;
    EXPECT_EQ(ss.stack.blocks, 0);
    EXPECT_EQ(ss.stack.position, 0);
}

TEST_F(ScriptMemory, AStackWithoutItsFileIsDisabled) {
    // Opening gives 0 on failure and -1 on success. After a failure a push is dropped and a pop
    // gives 0, and the same stack works again once it is opened on a usable path.
    EXPECT_EQ(openSpillStack(ss.stack, dir.file("no/such/dir/stack.tmp")), 0);
    spillPushWord(ss.stack, 5);
    EXPECT_EQ(spillPopWord(ss.stack), 0);
    EXPECT_EQ(openSpillStack(ss.stack, dir.file("stack.tmp")), -1);
}

// Damaged code trees stop with an error and never read outside the script's memory. An offset past
// the script's own code reads what the code buffer holds there (unused words are 0).
TEST_F(ScriptMemory, DamagedTreesStopTheScripts) {
    // Code that fills the buffer up to its last words, ending in a node whose arguments would lie
    // past the buffer's end.
    std::vector<int> full(4070, 0);
    // The root's one argument leads to the node at word 4067, which claims 40 arguments. Their
    // offsets would lie in the words 4070 to 4109, beyond the 4095 words a script can have.
    full[0] = 2, full[1] = 0, full[2] = 1, full[3] = 4067;
    full[4067] = 2, full[4068] = 0, full[4069] = 40;
    // A node is its kind, its id, the number of arguments and then their offsets, in words from
    // the start of the script's code. In {5, 16, 2, 5, 8, 1, 2000, 0, 1, 1, 0} the arguments are
    // at words 5 and 8, the numbers 2000 and 1: set variable 2000 to 1, which does not exist.
    struct Case {
        const char* what;
        std::vector<int> code;
        int locals;
        const char* error;
    } cases[] = {
        {"argument past the code, in the buffer", {2, 0, 1, 40}, 0, "interpretloop encountered noop"},
        {"argument past the buffer", {2, 0, 1, 5000}, 0, "illegal kind 2 0 in stnext"},
        {"argument before the buffer", {2, 0, 1, -100}, 0, "illegal kind 2 0 in stnext"},
        {"argument list past the buffer", full, 0, "illegal kind 2 0 in stnext"},
        {"a node leading back to itself", {2, 0, 1, 0}, 0, "illegal kind 2 0 in stnext"},
        {"global past the last", {3, 1025, 0}, 0, "illegal kind 3 1025 in stnext"},
        {"local past the block", {4, 2, 0}, 1, "illegal kind 4 2 in stnext"},
        {"set a variable outside", {5, 16, 2, 5, 8, 1, 2000, 0, 1, 1, 0}, 0, "illegal kind 5 16 in stnext"},
        {"too many function arguments", {5, 6, 40}, 0, "illegal kind 5 6 in stnext"},
        {"kind 0", {0, 0, 0}, 0, "interpretloop encountered noop"},
        {"kind 9", {9, 0, 0}, 0, "Illegal statement type 9"},
        {"if with two arguments", {2, 4, 2, 5, 8, 1, 0, 0, 1, 0, 0}, 0, "illegal kind 2 4 in stnext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = words({4, c.locals});
        auto code = words(c.code);
        b.insert(b.end(), code.begin(), code.end());
        writeBytes(1, b);
        put(2, seq({call(1), set(5, num(1))}));  // a caller below must stop as well
        // The script state is shared by all rows, so what an earlier row left must not count for
        // this one.
        ss.globals[5] = 0;
        ss.lastError.clear();
        ASSERT_EQ(start(2), 1);
        frames(1);
        EXPECT_EQ(ss.lastError, c.error);
        EXPECT_EQ(ss.nowScript, -1);
        // Still 0: the caller did not go on to its own assignment after the call failed.
        EXPECT_EQ(global(5), 0);
        EXPECT_EQ(ss.stack.position, 0);
    }
}

TEST_F(ScriptMemory, AScriptThatNeverWaitsIsStopped) {
    // A tenth of a second keeps the test short; the wording of the message does not follow this
    // setting.
    ss.runawayMicros = 100'000;
    put(1, whileLoop(num(1), inc(0, num(1))));
    start(1);
    frames(1);
    EXPECT_EQ(ss.lastError, "script 1 ran 10 seconds without a wait");
    EXPECT_EQ(ss.nowScript, -1);
    // The loop really ran before it was stopped.
    EXPECT_NE(global(0), 0);
    // Error screens on the way are no waits.
    ss.runawayMicros = 5'000;
    put(2, whileLoop(num(1), math(3, num(1), num(0))));
    start(2);
    frames(1);
    EXPECT_EQ(ss.lastError, "script 2 ran 10 seconds without a wait");
    EXPECT_EQ(ss.nowScript, -1);
}

}  // namespace
}  // namespace qx::test

namespace qx::test {
namespace {

// A window that the player has just closed.
struct ClosedWindow : Backend {
    std::uint64_t now = 0;
    void present(const std::uint8_t*, const std::uint8_t*) override {}
    // Each reading moves the clock on by 10 microseconds, so time passes for a loop that watches
    // it, without real waiting.
    std::uint64_t nowMicros() override { return now += 10; }
    void sleepUntilMicros(std::uint64_t t) override { now = t; }
    double secondsSinceMidnight() override { return 0; }
    bool simulated() const override { return false; }
    void pollEvents(std::vector<InputEvent>&) override { ++polls; }
    bool readJoystick(int, JoystickReading&) override { return false; }
    bool closeRequested() override { return true; }
    void setAudioSource(AudioSource*) override {}
    bool setAudioOut(const std::string&, std::string&) override { return true; }
    int audioSampleRate() const override { return kAudioSampleRate; }
    int polls = 0;
};

TEST(ScriptWindow, ClosingTheWindowEndsAScriptThatNeverWaits) {
    TempDir dir;
    ClosedWindow window;
    auto game = std::make_unique<Game>();
    Game& g = *game;
    // The game keeps a pointer to the window, which is declared before it and so outlives it.
    g.pf.backend = &window;
    g.paths.workDir = dir.path;
    openSpillStack(g.script.stack, dir.file("stack.tmp"));
    ScriptFile f;
    f.root = whileLoop(num(1), inc(0, num(1)));
    const authoring::Bytes b = authoring::encodeScriptFile(f);
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete before startScript reads it.
    std::ofstream(dir.file("1.VKX"), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    ASSERT_EQ(startScript(g, 1, 0, true, "test"), 1);
    // The script has no end and no wait, so the request to exit has to come from inside the
    // running loop.
    EXPECT_THROW(runScripts(g), ExitRequest);
    // The events were polled while the script ran, not only between frames.
    EXPECT_GT(window.polls, 0);
    closeSpillStack(g.script.stack);
}

}  // namespace
}  // namespace qx::test
