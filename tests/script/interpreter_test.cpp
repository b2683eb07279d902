// The interpreter on hand-built code trees: values, flow constructs, arithmetic, calls.
#include "script/fixture.h"

namespace qx::test {
namespace {

using Interpreter = ScriptTest;

TEST_F(Interpreter, ARootNumberEndsAtOnceAndACallerSeesOnlyWhatReturnGave) {
    put(5, num(5));
    // Script 6 shows that return just stores the value: the caller gets 7, and the set after the
    // return still puts 9 into global 3.
    put(6, seq({ret(num(7)), set(3, num(9))}));  // return does not end the script
    // Script 5 has a number as its root but no return, so its call yields 0, not 5.
    put(1, seq({set(0, call(5)), set(1, call(6)), set(2, num(1))}));
    ASSERT_EQ(start(1), 1);
    frames(1);
    EXPECT_EQ(ss.nowScript, -1);
    EXPECT_EQ(global(0), 0);
    EXPECT_EQ(global(1), 7);
    EXPECT_EQ(global(3), 9);
    EXPECT_EQ(global(2), 1);
    EXPECT_EQ(ss.lastError, "");
}

TEST_F(Interpreter, IfEvaluatesOneBranchAndYieldsZero) {
    // Condition 0 takes the else branch, so global 2 gets 12 and global 1 stays 0. Condition -1
    // counts as true, so global 4 gets 13. Globals 0 and 3 take the value of the if itself, which
    // is 0 whichever branch ran.
    put(1, seq({set(0, ifElse(num(0), set(1, num(11)), set(2, num(12)))),
                set(3, ifElse(num(-1), set(4, num(13)), set(5, num(14))))}));
    start(1);
    frames(1);
    EXPECT_EQ(global(0), 0);
    EXPECT_EQ(global(1), 0);
    EXPECT_EQ(global(2), 12);
    EXPECT_EQ(global(3), 0);
    EXPECT_EQ(global(4), 13);
    EXPECT_EQ(global(5), 0);
}

TEST_F(Interpreter, ForCountsUpDownOrNeverAndWhileMayNeverRun) {
    // Counting 1 to 3 builds the trace 1, 12, 123 and leaves the variable one step past the end,
    // at 4. From 3 to 1 with step 1 the body does not run, but the variable has been set to 3.
    // With step -1 the trace is 321 and the variable ends at 0.
    struct Case {
        int from, to, step;
        int trace;      // the loop values, as decimal digits
        int after;      // the variable after the loop
    } cases[] = {{1, 3, 1, 123, 4}, {3, 1, 1, 0, 3}, {3, 1, -1, 321, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 100 + c.to * 10 + c.step);
        // The trace is built up from global 1, so the digits of the case before must be cleared.
        ss.globals.fill(0);
        // global 1 = global 1 * 10 + local 0, for local 0 = from .. to; global 2 = local 0
        put(1, seq({forLoop(-1, num(c.from), num(c.to), num(c.step), set(1, math(6, math(4, glob(1), num(10)), loc(0)))),
                    set(2, loc(0))}),
            1);
        start(1);
        frames(1);
        EXPECT_EQ(global(1), c.trace);
        EXPECT_EQ(global(2), c.after);
    }
    ss.globals.fill(0);
    put(2, set(0, whileLoop(num(0), set(1, num(5)))));
    start(2);
    frames(1);
    EXPECT_EQ(global(0), 0);
    EXPECT_EQ(global(1), 0);
    // A counted while: local 0 from 0 while below 4.
    put(3, seq({whileLoop(math(12, loc(0), num(4)), inc(-1, num(1))), set(7, loc(0))}), 1);
    start(3);
    frames(1);
    EXPECT_EQ(global(7), 4);
    EXPECT_EQ(ss.lastError, "");
}

TEST_F(Interpreter, ArithmeticWrapsInSixteenBitsAndDivisionByZeroGoesOn) {
    // Division cuts towards zero, so -7 / 2 is -3, and the remainder takes the sign of the left
    // operand: -1. A product keeps its low sixteen bits: 300 * 300 = 90000, less 65536 is 24464.
    // Comparisons give -1 for true. -32768 / -1 would be 32768, which wraps back to -32768.
    struct Case {
        int fn, a, b, result;
    } cases[] = {
        {3, -7, 2, -3},   {2, -7, 2, -1},        {2, 7, -2, 1},      {6, 32767, 1, -32768}, {5, -32768, 1, 32767},
        {4, 300, 300, 24464}, {1, 2, 10, 1024},  {7, 12, 10, 6},     {8, 12, 3, 15},        {9, 12, 10, 8},
        {10, 4, 4, -1},   {11, 4, 4, 0},         {12, 3, 4, -1},     {13, 3, 4, 0},         {14, 4, 4, -1},
        {15, 3, 4, 0},    {3, -32768, -1, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fn);
        put(1, set(0, math(c.fn, num(c.a), num(c.b))));
        start(1);
        frames(1);
        EXPECT_EQ(global(0), c.result);
    }
    put(2, seq({set(0, math(3, num(5), num(0))), set(1, num(8))}));
    start(2);
    frames(1);
    EXPECT_EQ(ss.lastError, "division by zero");
    EXPECT_EQ(global(0), 0);  // the value its last argument left
    EXPECT_EQ(global(1), 8);
    // An unknown function id reports its error and, like the division, lets the script go on to
    // the next statement.
    put(3, seq({math(19, num(1), num(2)), set(1, num(9))}));
    start(3);
    frames(1);
    EXPECT_EQ(ss.lastError, "unsupported math");
    EXPECT_EQ(global(1), 9);
}

TEST_F(Interpreter, RandomStaysWithinItsBounds) {
    // Draws 200 numbers from -2 to 3. Function 12 is "less than" and 13 "greater than"; a draw
    // outside either bound sets global 1, which otherwise keeps its 0.
    put(1, forLoop(-1, num(1), num(200), num(1), seq({set(0, math(0, num(-2), num(3))),
                                                       ifElse(math(12, glob(0), num(-2)), set(1, num(1)), num(0)),
                                                       ifElse(math(13, glob(0), num(3)), set(1, num(1)), num(0))})),
        1);
    start(1);
    frames(1);
    EXPECT_EQ(global(1), 0);
}

TEST_F(Interpreter, ATenLevelCallChainUsesTenSlotsAndReturnsDownwards) {
    // script 1 (n): if n > 1 then return call 1 (n - 1) + 1 else wait a frame, return 1
    put(1, ifElse(math(13, loc(0), num(1)), ret(math(6, call(1, {math(5, loc(0), num(1))}), num(1))),
                  seq({cmd(1, {num(1)}), ret(num(1))})),
        1);
    // The copies get n = 10 down to 1. The innermost waits a frame with the whole chain still
    // loaded; in the next frame it returns 1, and the nine copies above it in the call add 1 to
    // make 10.
    put(2, set(0, call(1, {num(10)})));
    start(2);
    frames(1);
    // Slots count from 0, so eleven scripts end at slot 10.
    EXPECT_EQ(ss.nowScript, 10);  // script 2 and ten copies of script 1
    frames(1);
    EXPECT_EQ(ss.nowScript, -1);
    EXPECT_EQ(global(0), 10);
}

TEST_F(Interpreter, ArgumentsGoIntoTheCalleesLocals) {
    // The order shows in the difference: 9 - 4 is 5, and 1 - 2 is -1. The script declares two
    // locals, so there is no place for the 3.
    put(1, ret(math(5, loc(0), loc(1))), 2);
    put(2, seq({set(0, call(1, {num(9), num(4)})), set(1, call(1, {num(1), num(2), num(3)}))}));  // a third is dropped
    start(2);
    frames(1);
    EXPECT_EQ(global(0), 5);
    EXPECT_EQ(global(1), -1);
}

TEST_F(Interpreter, ACallOfAMissingScriptSaysSoAndYieldsItsLastArgument) {
    put(1, seq({set(0, call(9, {num(4)})), set(1, num(1))}));
    start(1);
    frames(1);
    EXPECT_EQ(ss.lastError, "failed to unlump 9.vkx");
    EXPECT_EQ(global(0), 0);  // the empty script ran and returned nothing
    EXPECT_EQ(global(1), 1);
}

}  // namespace
}  // namespace qx::test
