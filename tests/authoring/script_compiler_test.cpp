// The script language: what it compiles to, its mistakes, and round trips through the disassembler.
#include <gtest/gtest.h>

#include "script/bytecode.h"
#include "script/compiler.h"

namespace qx::authoring {
namespace {

// Checks the script language from source text to bytes and back. compile() runs one source and
// gathers the outcome, decoded() turns a script's bytes into a tree, and same() compares that tree
// with one built by num(), math() and seq(). The round trips go the other way: bytes are
// disassembled, the text is compiled again, and the new bytes must equal the old. For code that
// nobody would write by hand, rawScript() and its two chain builders make the bytes directly.
// Scripts that compile are kept even when ok is false, which the tests on follow-on mistakes rely
// on.
struct Compiled {
    bool ok = false;
    std::map<int, Bytes> scripts;
    std::vector<std::string> errors;
};

// The source is always called town.qs, so each message expected below starts with that name, then
// line and column, both counted from 1.
Compiled compile(const std::string& text, const std::map<std::string, int>& predefined = {}) {
    Compiled c;
    c.ok = compileScripts({{"town.qs", text}}, predefined, c.scripts, c.errors);
    return c;
}

// A failed decode is recorded as a test failure but does not stop the test, so the caller goes on
// with whatever f holds by then.
ScriptFile decoded(const Bytes& b) {
    ScriptFile f;
    std::string error;
    EXPECT_TRUE(decodeScriptFile(b, f, error)) << error;
    return f;
}

// A number node carries its value in id and has no arguments; the other builders put an operator
// or flow code there.
ScriptNode num(int v) { return {kind::number, v, {}}; }
ScriptNode math(int id, ScriptNode a, ScriptNode b) { return {kind::math, id, {std::move(a), std::move(b)}}; }
ScriptNode seq(std::vector<ScriptNode> a) { return {kind::flow, flow::sequence, std::move(a)}; }

// Comparing the argument counts first keeps b.args[k] in range in the loop. A sharedRef node is
// compared by kind and id alone, not by the node it stands for.
bool same(const ScriptNode& a, const ScriptNode& b) {
    if (a.kind != b.kind || a.id != b.id || a.args.size() != b.args.size()) return false;
    for (std::size_t k = 0; k < a.args.size(); ++k)
        if (!same(a.args[k], b.args[k])) return false;
    return true;
}

TEST(ScriptCompiler, StatementsBecomeTheTreesTheInterpreterWalks) {
    // Slots are numbered with the parameter first: who is 0, i is 1, total is 2. Only total has a
    // starting value, so the local line yields a single assignment, and START is already replaced
    // by 2 in it.
    const Compiled c = compile(R"(
        const START = 2
        global gold = 12
        script 4 helper(a, b) = a - b
        script 5 walk(who) {
            local i, total = START
            for i = 1 to 3 { total += i * 2 }
            gold = helper(total, -1)
            if who == 0 and not total { stepHero(0, 1, 2) } else if who { return 1 }
            while i > 0 { i -= 1 }
        }
    )");
    // The text after << is evaluated only when the check fails, so front() is not called on the
    // empty error list of a good compile.
    ASSERT_TRUE(c.ok) << c.errors.front();
    const ScriptFile f = decoded(c.scripts.at(5));
    // The parameter counts among the locals: who, i and total make 3, of which 1 is a parameter.
    EXPECT_EQ(f.locals, 3);
    EXPECT_EQ(f.params, 1);
    EXPECT_EQ(f.name, "walk");
    const ScriptNode local1{kind::local, 1, {}}, local2{kind::local, 2, {}}, local0{kind::local, 0, {}};
    // An assignment names its target by a number: local n is -(n + 1), so total in slot 2 is -3
    // and i in slot 1 is -2, while a global keeps its own number, 12 for gold. The for loop holds
    // target, start, end, step and body, with step 1 filled in. "not total" becomes total == 0,
    // and an else if is an ifElse inside the else branch, closed by an empty sequence.
    const ScriptNode expected = seq({
        math(16, num(-3), num(2)),
        {kind::flow, flow::forLoop, {num(-2), num(1), num(3), num(1), seq({math(17, num(-3), math(4, local1, num(2)))})}},
        math(16, num(12), {kind::call, 4, {local2, num(-1)}}),
        {kind::flow, flow::ifElse, {math(9, math(10, local0, num(0)), math(10, local2, num(0))),
                                    seq({{kind::command, 10, {num(0), num(1), num(2)}}}),
                                    {kind::flow, flow::ifElse, {local0, seq({{kind::flow, flow::ret, {num(1)}}}), seq({})}}}},
        {kind::flow, flow::whileLoop, {math(13, local1, num(0)), seq({math(18, num(-2), num(1))})}},
    });
    EXPECT_TRUE(same(f.root, expected));
    // A script written with = has the expression itself as its root, with no sequence around it.
    EXPECT_TRUE(same(decoded(c.scripts.at(4)).root, math(5, {kind::local, 0, {}}, {kind::local, 1, {}})));
}

TEST(ScriptCompiler, OperatorsGroupAsInArithmetic) {
    // One line sets every level against its neighbour, from loosest to tightest: or, xor, and,
    // comparisons, + and -, * and %, then **, which groups from the right. The minus of -4 belongs
    // to the number, so no node is made for it.
    const Compiled c = compile("script 1 s() = 1 + 2 * 3 ** 2 ** 2 - -4 % 5 == 6 or 7 xor 8 and 9 < 10");
    ASSERT_TRUE(c.ok) << c.errors.front();
    // ((1 + 2 * 3 ** (2 ** 2)) - (-4 % 5) == 6) or (7 xor (8 and (9 < 10)))
    const ScriptNode left = math(10, math(5, math(6, num(1), math(4, num(2), math(1, num(3), math(1, num(2), num(2))))),
                                        math(2, num(-4), num(5))),
                                 num(6));
    const ScriptNode right = math(7, num(7), math(9, num(8), math(12, num(9), num(10))));
    EXPECT_TRUE(same(decoded(c.scripts.at(1)).root, math(8, left, right)));
}

// Only the first message is compared, so its place in the list matters too. In the '$' case b is
// undeclared at column 3, yet the bad character at column 9 comes first. A block without its end
// is reported at its opening brace, not at the end of the text.
TEST(ScriptCompiler, MistakesNameFileLineAndReason) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"script 1 a() {\n  x = 1\n}", "town.qs:2:3: 'x' is not declared (local x declares it)"},
        {"script 1 a() {\n  stepHero(0, 1)\n}", "town.qs:2:3: stepHero takes 3 arguments, not 2"},
        {"script 1 a() {\n  fly(0)\n}", "town.qs:2:3: 'fly' is neither a command nor a script"},
        {"script 1 a() {}\nscript 1 b() {}", "town.qs:2:1: script 1 is already defined at town.qs:1:1"},
        {"script 1 a() {\n  return 40000\n}", "town.qs:2:10: the number 40000 is outside -32768..32767"},
        {"global g = 1025", "town.qs:1:12: a global number 1025 is outside 0..1024"},
        {"const K = 3\nscript 1 a() {\n  K = 4\n}", "town.qs:3:3: 'K' is a constant and cannot change"},
        {"script 1 a(b) {}\nscript 2 c() {\n  a(1, 2)\n}", "town.qs:3:3: a takes 1 argument, not 2"},
        {"script 1 a() {\n  if 1 { }\n  else { }\n  2 3\n}", "town.qs:4:5: expected the end of the statement, found '3'"},
        {"script 1 a() {\n  local if\n}", "town.qs:2:9: 'if' cannot be a local's name"},
        {"script 1 while() {}", "town.qs:1:10: 'while' is a word of the language or a command and cannot be a name"},
        {"script 1 a() {\n  b = 1 $ 2\n}", "town.qs:2:9: unexpected character '$'"},
        {"script 1 a() {\n", "town.qs:1:14: this block has no closing '}'"},
        {"script 1 a() {\n  x = tag.missing\n}", "town.qs:2:3: 'x' is not declared (local x declares it)"},
    };
    for (const Case& k : cases) {
        const Compiled c = compile(k.source);
        EXPECT_FALSE(c.ok) << k.source;
        ASSERT_FALSE(c.errors.empty()) << k.source;
        EXPECT_EQ(c.errors.front(), k.error) << k.source;
    }
}

// One mistake is told once: what depends on the broken declaration is neither compiled nor reported,
// and the scripts after it still compile.
TEST(ScriptCompiler, AMistakeBringsNoFollowOnMistakes) {
    struct Case {
        const char* what;
        std::string source;
        std::vector<std::string> errors;  // all of them
        std::vector<int> compiled;        // the scripts that still compile
    };
    const Case cases[] = {
        {"a missing }",
         "script 1 a() {\n  if 1 {\n    pauseFrames(1)\n}\nscript 2 b() {\n  pauseFrames(2)\n}\nscript 3 c() { b() }\n",
         {"town.qs:1:14: this block has no closing '}' before the next declaration (line 5)"},
         {2, 3}},
        {"a } too many",
         "script 1 a() {\n  pauseFrames(1)\n  }\n  pauseFrames(2)\n  pauseFrames(3)\n}\nscript 2 b() { a() }\n",
         {"town.qs:4:3: expected script, global or const, found 'pauseFrames'"},
         {1, 2}},
        {"a broken header",
         "script 1 a(x, x) {}\nscript 2 b() { a(1) }\nscript 3 c() { pauseFrames(1) }\n",
         {"town.qs:1:15: argument 'x' is named twice"},
         {3}},
        {"a broken constant",
         "const A = 40000\nconst B = A\nscript 1 a() { pauseFrames(B) }\nscript 2 b() { return A }\n",
         {"town.qs:1:11: a constant 40000 is outside -32768..32767"},
         {}},
        {"a broken global",
         "global g = 5000\nscript 1 a() { g = 1 }\nscript 2 b() = g\n",
         {"town.qs:1:12: a global number 5000 is outside 0..1024"},
         {}},
    };
    for (const Case& k : cases) {
        const Compiled c = compile(k.source);
        EXPECT_FALSE(c.ok) << k.what;
        // The whole list is compared here, so a second message fails the case even when the first
        // is right.
        EXPECT_EQ(c.errors, k.errors) << k.what;
        std::vector<int> compiled;
        // A std::map is walked in key order, so the numbers come out ascending, as the cases list
        // them.
        for (const auto& [n, bytes] : c.scripts) compiled.push_back(n);
        EXPECT_EQ(compiled, k.compiled) << k.what;
    }
    // A script whose header is broken is still known by its name.
    std::map<int, Bytes> out;
    std::vector<std::string> errors;
    std::map<std::string, int> names;
    // names is filled although the compile fails, which lets a caller still link the name opening
    // to 7.
    EXPECT_FALSE(compileScripts({{"town.qs", "script 7 opening(x, x) {}\n"}}, {}, out, errors, &names));
    EXPECT_EQ(names, (std::map<std::string, int>{{"opening", 7}}));
    // The builder's names it could not all read: one it lacks is not the script's mistake.
    errors.clear();
    // The last argument lists prefixes whose names may be incomplete. box.lost matches "box." and
    // passes without a message; tag.lost matches none and is reported.
    EXPECT_FALSE(compileScripts({{"town.qs", "script 1 a() { queueTextBox(box.lost) }\nscript 2 b() { queueTextBox(tag.lost) }\n"}},
                                {}, out, errors, nullptr, {"box."}));
    EXPECT_EQ(errors, (std::vector<std::string>{"town.qs:2:29: 'tag.lost' is not defined"}));
}

TEST(ScriptCompiler, TheBuildersNamesAreConstants) {
    // The predefined name is used twice, once directly and once through a constant of the script,
    // and both must end as the plain number 7.
    const Compiled c = compile("const HELLO = box.greeting\nscript 1 a() { queueTextBox(box.greeting); queueTextBox(HELLO) }",
                               {{"box.greeting", 7}});
    ASSERT_TRUE(c.ok) << c.errors.front();
    EXPECT_TRUE(same(decoded(c.scripts.at(1)).root, seq({{kind::command, 11, {num(7)}}, {kind::command, 11, {num(7)}}})));
}

TEST(ScriptCompiler, ALongScriptThatWouldNotFitIsRefused) {
    std::string body;
    // Each line costs 8 words: 4 for the command node with its one argument, 3 for the number, and
    // 1 for its place in the sequence. With the 3 words that open the sequence, 700 * 8 + 3 =
    // 5603. Equal nodes are therefore not merged by themselves; sharing has to be written with
    // @names.
    for (int k = 0; k < 700; ++k) body += "  pauseFrames(1)\n";
    const Compiled c = compile("script 1 a() {\n" + body + "}");
    ASSERT_FALSE(c.ok);
    EXPECT_EQ(c.errors.front(), "town.qs:1:1: script a is 5603 words of code, at most 4095 fit");
}

// Compile, disassemble, compile again: the same bytes.
TEST(ScriptCompiler, DisassembledScriptsCompileToTheSameBytes) {
    // The source gathers forms that are easy to lose in printing: negative steps, brackets that
    // matter, a block used as a value, nodes given by raw number, and a shared value.
    const char* sources[] = {
        R"(global flag = 3
           script 9 everything(a, b, c) {
               local i, j
               for i = a to b step -2 { j += i; flag -= 1 }
               for global[7] = 1 to 2 { }
               if a { b = 1 } else if b { c = 2 } else { c = 3 }
               if (a + b) * c - (a - (b - c)) > 2 ** (3 ** 2) { }
               while not a { awaitKeyPress(-1); pauseFrames(2) }
               j = random(1, 6) + script[4](1) - everything(1) % -32768
               { nested(); }
               return { 5 }
               command(27)
               math(16, 2000, 1)
               flow(4, 1, 2, 3)
               node(0, 5)
               local[40] = global[1024] xor 1 or 2 and 3
           }
           script 4 nested() = 5
           script 6 empty() {}
           script 7 valued(a) = command(5, { local b, c; b = a; c = b + @x * @x })
           with @x = 1)",
    };
    for (const char* source : sources) {
        const Compiled first = compile(source);
        ASSERT_TRUE(first.ok) << first.errors.front();
        // Each script is printed and compiled on its own, without the others or the global line,
        // so calls and globals must be written in a form that needs no declaration from elsewhere.
        for (const auto& [n, bytes] : first.scripts) {
            std::string text, error;
            ASSERT_TRUE(disassembleScript(n, bytes, text, error)) << error;
            const Compiled again = compile(text);
            ASSERT_TRUE(again.ok) << again.errors.front() << "\n" << text;
            EXPECT_EQ(again.scripts.at(n), bytes) << text;
        }
    }
}

// A script file of raw code words, with the header the compiler writes for a script named s.
Bytes rawScript(const std::vector<int>& words) {
    Bytes b = {10, 0, 0, 0, 0, 0, 1, 0, 's', 0};
    for (int w : words) {
        b.push_back(static_cast<std::uint8_t>(w & 0xFF));
        b.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
    }
    return b;
}

// n nodes, each an add whose two arguments are both the next node; the last a number. Written out
// in full the tree has 2^n leaves.
Bytes sharedChain(int n) {
    std::vector<int> w;
    for (int k = 0; k < n; ++k) w.insert(w.end(), {kind::math, 6, 2, 5 * (k + 1), 5 * (k + 1)});
    w.insert(w.end(), {kind::number, 7, 0});
    return rawScript(w);
}

// n one-argument nodes, each the argument of the one before (a chain n deep), ending on a number.
Bytes deepChain(int n) {
    std::vector<int> w;
    for (int k = 0; k < n; ++k) w.insert(w.end(), {k % 2 ? kind::command : kind::math, 5 + k % 3, 1, 4 * (k + 1)});
    w.insert(w.end(), {kind::number, 1, 0});
    return rawScript(w);
}

// Nodes reached from several places, and trees nested far deeper than anyone writes, come out as
// text that grows with the code, and go back to the same bytes.
TEST(ScriptCompiler, SharedAndDeepCodeDisassemblesInTextTheSizeOfTheCode) {
    struct Case {
        const char* what;
        Bytes file;
        bool fits;  // within the code memory of one script, so that it compiles back
    };
    const Case cases[] = {
        {"40 nodes each sharing the next", sharedChain(40), true},
        {"a chain of 1000 nodes", deepChain(1000), true},
        {"a chain of 2000 nodes", deepChain(2000), false},
    };
    for (const Case& k : cases) {
        std::string text, error;
        ASSERT_TRUE(disassembleScript(3, k.file, text, error)) << k.what << ": " << error;
        // For the 40 sharing nodes the file is 416 bytes, which allows 1664 characters; writing
        // each shared node out at each use would need 2^40 leaves.
        EXPECT_LE(text.size(), 4 * k.file.size()) << k.what << "\n" << text.substr(0, 2000);
        // The compiler refuses nesting beyond 256 levels, so a chain of 1000 nodes can come back
        // only if its text is broken into pieces that are not nested in each other.
        const Compiled again = compile(text);
        if (!k.fits) {
            ASSERT_FALSE(again.ok) << k.what;
            // The chain of 2000 must fail for its size. A message about nesting would mean that
            // the printed text itself was too deep.
            EXPECT_NE(again.errors.front().find("words of code, at most 4095 fit"), std::string::npos) << again.errors.front();
            continue;
        }
        ASSERT_TRUE(again.ok) << k.what << ": " << again.errors.front() << "\n" << text.substr(0, 2000);
        EXPECT_EQ(again.scripts.at(3), k.file) << k.what << "\n" << text.substr(0, 2000);
    }
    const ScriptFile f = decoded(sharedChain(40));
    // Nodes 1 to 39 and the final number are each reached twice, which makes 40. The root at word
    // 0 is reached by nothing, so the first shared node is the one at word 5.
    EXPECT_EQ(f.shared.size(), 40u);
    EXPECT_EQ(f.sharedAt.front(), 5);  // words from the start of the code
}

// Shared values written by hand: the code holds the node once; each use leads to it.
TEST(ScriptCompiler, SharedValuesAreWrittenOnceInTheCode) {
    const Compiled c = compile("script 2 twice() = @sum * @sum\nwith @sum = heroTileX(0) + @one\nwith @one = 1\n");
    ASSERT_TRUE(c.ok) << c.errors.front();
    // the header with the name, then mul, add, heroTileX and the numbers 0 and 1, once each
    const ScriptFile f = decoded(c.scripts.at(2));
    // The header is 8 bytes plus "twice" and its zero, 14 in all. The 20 words of code add 40
    // bytes, so the file has 54.
    EXPECT_EQ(c.scripts.at(2).size(), 14u + 2u * (5 + 5 + 4 + 3 + 3));
    // @sum is used twice and decodes as shared. @one has a single use, so in the bytes it is an
    // ordinary argument and its name leaves no trace.
    ASSERT_EQ(f.shared.size(), 1u);
    EXPECT_EQ(f.root.kind, kind::math);
    EXPECT_EQ(f.root.args[0].kind, kind::sharedRef);
    EXPECT_EQ(f.root.args[1].kind, kind::sharedRef);

    struct Case {
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        {"script 1 a() = @x", "town.qs:1:16: '@x' is not defined (with @x = ... after the script defines it)"},
        {"script 1 a() = @x\nwith @x = 1\nwith @x = 2", "town.qs:3:1: '@x' is defined twice"},
        {"script 1 a() = 1\nwith @x = 1", "town.qs:2:1: '@x' is never used"},
        {"script 1 a() = @x\nwith @x = @y + 1\nwith @y = @x", "town.qs:2:1: '@x' is defined through itself"},
        {"const A = 1\nwith @x = 1", "town.qs:2:1: with belongs right after a script's body"},
        {"script 1 a() = 1\nwith x = 1", "town.qs:2:6: expected a shared value's name (@name) after with, found 'x'"},
        {"script 1 a(@x) = 1", "town.qs:1:12: '@x' is a word of the language or a command and cannot be a name"},
        {"script 1 a() = node(1, 5, 2)", "town.qs:1:20: node(1, ...) takes no arguments: only kinds 2, 5, 6 and 7 have them"},
    };
    for (const Case& k : cases) {
        const Compiled bad = compile(k.source);
        EXPECT_FALSE(bad.ok) << k.source;
        ASSERT_FALSE(bad.errors.empty()) << k.source;
        EXPECT_EQ(bad.errors.front(), k.error) << k.source;
    }
}

// Deep nesting is refused with its line, not followed down until the stack runs out; nesting that
// people write compiles.
TEST(ScriptCompiler, DeepNestingIsRefused) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int k = 0; k < n; ++k) out += s;
        return out;
    };
    // The cases keep pointers into this string, so it has to outlive them.
    const std::string tooDeep = "town.qs:2:*: nested too deeply (at most 256)";  // * stands for the column
    struct Case {
        std::string source;
        const char* error;  // nullptr: compiles
    };
    const Case cases[] = {
        {"script 1 a() {\n return " + repeat("(", 4000) + "1" + repeat(")", 4000) + "\n}", tooDeep.c_str()},
        {"script 1 a() {\n" + repeat("if 1 {\n", 4000) + repeat("}\n", 4000) + "}", "town.qs:129:4: nested too deeply (at most 256)"},
        {"script 1 a() {\n if 1 {} " + repeat("else if 1 {} ", 4000) + "\n}", tooDeep.c_str()},
        {"script 1 a(x) {\n return " + repeat("- ", 4000) + "x\n}", tooDeep.c_str()},
        {"script 1 a(x) {\n return " + repeat("not ", 4000) + "x\n}", tooDeep.c_str()},
        {"script 1 a() {\n return " + repeat("2 ** ", 4000) + "1\n}", tooDeep.c_str()},
        {"script 1 a() {\n return " + repeat("pauseFrames(", 4000) + "1" + repeat(")", 4000) + "\n}", tooDeep.c_str()},
        {"script 1 a() {\n return " + repeat("(", 100) + "1" + repeat(")", 100) + "\n}", nullptr},
        {"script 1 a() {\n" + repeat("if 1 {\n", 60) + repeat("}\n", 60) + "}", nullptr},
    };
    for (const Case& k : cases) {
        const Compiled c = compile(k.source);
        if (k.error == nullptr) {
            EXPECT_TRUE(c.ok) << c.errors.front();
            continue;
        }
        ASSERT_FALSE(c.ok) << k.source.substr(0, 60);
        const std::string want = k.error, got = c.errors.front();
        const std::size_t star = want.find('*');
        if (star == std::string::npos) {
            EXPECT_EQ(got, want) << k.source.substr(0, 60);
            continue;
        }
        const std::string after = want.substr(star + 1);
        // The part before the star must open the message and the part after it must close it.
        // Being longer than the pattern means a column of at least two digits, and it also keeps
        // the start position given to compare from wrapping below zero.
        EXPECT_TRUE(got.rfind(want.substr(0, star), 0) == 0 && got.size() > want.size() &&
                    got.compare(got.size() - after.size(), after.size(), after) == 0)
            << got << " for " << k.source.substr(0, 60);
    }
}

// A flat sum of 100,000 terms is given up on once it is far past what fits.
TEST(ScriptCompiler, AHugeFlatSumIsRefusedOnTheWay) {
    std::string sum = "script 1 a() = 1";
    // Each term adds 8 words, an add node and a number, so the sum passes 16380, four times the
    // limit, after about 2048 of the 100,000 terms. The text has no nesting although its tree
    // leans 100,000 levels to the left, so the message is about size, not depth.
    for (int k = 0; k < 100000; ++k) sum += " + 1";
    const Compiled c = compile(sum);
    ASSERT_FALSE(c.ok);
    EXPECT_EQ(c.errors.front(), "town.qs:1:1: script a is more than 16380 words of code, at most 4095 fit");
}

// A script named as the text names locals (var1) is written under its number, so that it compiles.
TEST(ScriptCompiler, AScriptNamedLikeALocalIsWrittenUnderItsNumber) {
    // The parameter a takes slot 0 and prints as arg0, so b in slot 1 prints as var1, the same as
    // the script's own name.
    const Compiled c = compile("script 8 var1(a) { local b; b = a }");
    ASSERT_TRUE(c.ok) << c.errors.front();
    std::string text, error;
    ASSERT_TRUE(disassembleScript(8, c.scripts.at(8), text, error)) << error;
    EXPECT_EQ(text.rfind("script 8 script8(arg0) {", 0), 0u) << text;
    // Only success is checked, not equal bytes: the file stores the script's name, which is now
    // script8.
    EXPECT_TRUE(compile(text).ok) << text;
}

TEST(ScriptCompiler, TheDisassemblerRefusesDamagedFiles) {
    std::string text, error;
    EXPECT_FALSE(disassembleScript(1, Bytes{4, 0}, text, error));
    // After the 4-byte header comes one node of four words, 2, 0, 1, 0: its single argument points
    // to word 0, the node itself. In the next case that argument is 40, past the end of the four
    // words.
    EXPECT_FALSE(disassembleScript(1, Bytes{4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}, text, error));  // loops to itself
    EXPECT_EQ(error, "node at 0 leads back into itself");
    EXPECT_FALSE(disassembleScript(1, Bytes{4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 40, 0}, text, error));
    EXPECT_EQ(error, "node at 40 lies outside the code");
    // The locals word is stored low byte first, so 0, 0x70 reads as 0x7000, or 28672.
    EXPECT_FALSE(disassembleScript(1, Bytes{4, 0, 0, 0x70, 1, 0, 5, 0, 0, 0}, text, error));
    EXPECT_EQ(error, "declares 28672 locals, at most 2046 fit");
}

}  // namespace
}  // namespace qx::authoring
