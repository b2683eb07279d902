// quendrix-script on the command line: compiling to script files, printing them back, mistakes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "archive/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct ToolResult {
    int status = -1;
    std::string out;
};

ToolResult script(const std::string& args) {
    ToolResult r;
    FILE* p = popen((std::string(QX_SCRIPT_TOOL) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(ScriptTool, CompilesPrintsBackAndNamesMistakes) {
    qx::test::ScratchDir dir;
    std::ofstream(dir / "a.qs") << "script 4 hello(who) {\n  if who { queueTextBox(2) }\n}\n";
    std::ofstream(dir / "bad.qs") << "script 5 oops() {\n  pauseFrames()\n}\n";
    fs::create_directory(dir / "out");
    EXPECT_EQ(script("compile " + (dir / "a.qs") + " -o " + (dir / "out")).status, 0);
    ASSERT_TRUE(fs::exists(dir / "out/4.vkx"));
    const ToolResult printed = script("disassemble " + (dir / "out/4.vkx"));
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, "script 4 hello(arg0) {\n    if arg0 {\n        queueTextBox(2)\n    }\n}\n\n");
    const ToolResult bad = script("compile " + (dir / "bad.qs") + " -o " + (dir / "out"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("bad.qs:2: pauseFrames takes 1 argument, not 0"), std::string::npos) << bad.out;
    EXPECT_EQ(script("").status, 2);
    EXPECT_EQ(script("compile " + (dir / "a.qs")).status, 2);  // no -o
    EXPECT_EQ(script("disassemble " + (dir / "none.vkx")).status, 1);
}

}  // namespace
