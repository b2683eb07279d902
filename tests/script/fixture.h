// Scripts run in a headless game in this process: script files written into the working
// directory, started and run frame by frame.
#pragma once

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/calls.h"
#include "core/game.h"
#include "script/bytecode.h"
#include "script/memory.h"
#include "support/scenario.h"

namespace qx::test {

using authoring::ScriptFile;
using authoring::ScriptNode;
namespace kind = authoring::kind;

// A node is its kind, an id and its arguments. Numbers and variables have no arguments, and their
// value or index stands in the place of the id.
inline ScriptNode num(int v) { return {kind::number, v, {}}; }
inline ScriptNode glob(int i) { return {kind::global, i, {}}; }
inline ScriptNode loc(int i) { return {kind::local, i, {}}; }
inline ScriptNode math(int id, ScriptNode a, ScriptNode b) { return {kind::math, id, {std::move(a), std::move(b)}}; }
inline ScriptNode cmd(int id, std::vector<ScriptNode> args = {}) { return {kind::command, id, std::move(args)}; }
inline ScriptNode call(int id, std::vector<ScriptNode> args = {}) { return {kind::call, id, std::move(args)}; }
inline ScriptNode seq(std::vector<ScriptNode> body) { return {kind::flow, 0, std::move(body)}; }
inline ScriptNode ret(ScriptNode v) { return {kind::flow, 3, {std::move(v)}}; }
inline ScriptNode ifElse(ScriptNode c, ScriptNode t, ScriptNode e) { return {kind::flow, 4, {std::move(c), std::move(t), std::move(e)}}; }
// The loop variable is passed as a plain number in the numbering of set, not as a read of the
// variable: -1 means local 0, 0 means global 0.
inline ScriptNode forLoop(int var, ScriptNode from, ScriptNode to, ScriptNode step, ScriptNode body) {
    return {kind::flow, 7, {num(var), std::move(from), std::move(to), std::move(step), std::move(body)}};
}
inline ScriptNode whileLoop(ScriptNode c, ScriptNode body) { return {kind::flow, 10, {std::move(c), std::move(body)}}; }
// Variable numbers: global n, or local k as -k - 1.
inline ScriptNode set(int var, ScriptNode v) { return math(16, num(var), std::move(v)); }
inline ScriptNode inc(int var, ScriptNode v) { return math(17, num(var), std::move(v)); }

// Enough key taps for every error screen a test shows.
inline std::string manyTaps() {
    std::string s;
    for (int f = 0; f < 3000; ++f) s += std::to_string(f) + " tap Z\n";
    return s;
}

// The order of the members matters: the game is built with the directory, and the two references
// point into the game. The directory is destroyed last.
struct ScriptTest : ::testing::Test {
    TempDir dir;
    HeadlessGame hg{manyTaps(), dir};
    Game& g = *hg.game;
    ScriptState& ss = g.script;

    ScriptTest() {
        g.paths.workDir = dir.path;
        g.paths.tempDir = dir.path + "/";
        // Must be open before scripts run: a stack without its file drops what is pushed and gives
        // back 0.
        openSpillStack(ss.stack, dir.file("stack.tmp"));
        buildFontFromRom(g.font.data());
        bindFont(g.pf, g.font.data());
    }
    void writeBytes(int n, const authoring::Bytes& b) {
        std::ofstream out(dir.file(std::to_string(n) + ".VKX"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Writes the tree as n.VKX in the working directory, in place of an earlier script n, so a
    // test can use one number for case after case.
    void put(int n, ScriptNode root, int locals = 0) {
        ScriptFile f;
        f.locals = locals;
        f.root = std::move(root);
        writeBytes(n, authoring::encodeScriptFile(f));
    }
    // Starts the script in the slot above the running ones; nowScript is -1 when there are none,
    // which gives slot 0. The result is 1 for a started script, 2 when it was running already and
    // was not started again, 0 when loading failed.
    int start(int n) { return startScript(g, n, ss.nowScript + 1, true, "test"); }
    // Runs the scripts alone, without the map frame around them that PlayedGame plays.
    void frames(int k) {
        for (int i = 0; i < k; ++i) runScripts(g);
    }
    Word global(int i) const { return ss.globals[static_cast<std::size_t>(i)]; }
};

}  // namespace qx::test
