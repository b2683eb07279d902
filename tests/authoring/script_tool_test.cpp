// quendrix-script on the command line: compiling to script files, printing them back, mistakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archive/scratch_dir.h"
#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;

// Runs the built command-line tool on small files in a scratch directory and checks its exit
// status, the files it writes and the text it prints.
qx::test::CommandResult script(const std::string& args) { return qx::test::runCommand(std::string(QX_SCRIPT_TOOL) + " " + args); }

TEST(ScriptTool, CompilesPrintsBackAndNamesMistakes) {
    qx::test::ScratchDir dir;
    std::ofstream(dir / "a.qs") << "script 4 hello(who) {\n  if who { queueTextBox(2) }\n}\n";
    std::ofstream(dir / "bad.qs") << "script 5 oops() {\n  pauseFrames()\n}\n";
    fs::create_directory(dir / "out");
    EXPECT_EQ(script("compile " + (dir / "a.qs") + " -o " + (dir / "out")).status, 0);
    // The output file is named after the script's number, 4, not after a.qs.
    ASSERT_TRUE(fs::exists(dir / "out/4.vkx"));
    const qx::test::CommandResult printed = script("disassemble " + (dir / "out/4.vkx"));
    EXPECT_EQ(printed.status, 0);
    // The parameter who comes back as arg0, while the script keeps its name.
    EXPECT_EQ(printed.out, "script 4 hello(arg0) {\n    if arg0 {\n        queueTextBox(2)\n    }\n}\n\n");
    const qx::test::CommandResult bad = script("compile " + (dir / "bad.qs") + " -o " + (dir / "out"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("bad.qs:2:3: pauseFrames takes 1 argument, not 0"), std::string::npos) << bad.out;
    // A wrong command line gives status 2; a mistake in a script or a file that cannot be read
    // gives 1.
    EXPECT_EQ(script("").status, 2);
    EXPECT_EQ(script("compile " + (dir / "a.qs")).status, 2);  // no -o
    EXPECT_EQ(script("disassemble " + (dir / "none.vkx")).status, 1);
}

}  // namespace
