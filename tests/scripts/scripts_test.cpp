// The scripts that build for playing and for testing share the build directory: each states the
// options it needs, so the tests are built again after a build for playing.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qx {
namespace {

using Shell = test::CommandResult;

// Runs a command line in the source directory; its output and exit status.
Shell run(const std::string& command) { return test::runCommand("cd '" + std::string(QX_SOURCE_DIR) + "' && " + command); }

TEST(Scripts, AfterPlayingTheTestBuildBuildsTheTestsAgain) {
    test::TempDir dir;
    const std::string build = dir.file("build");
    Shell play = run("bash scripts/configure.sh play '" + build + "'");
    ASSERT_EQ(play.status, 0) << play.out;
    // Playing builds no tests.
    EXPECT_NE(run("ninja -C '" + build + "' -t query test_platform").status, 0);
    Shell tests = run("bash scripts/configure.sh test '" + build + "'");
    ASSERT_EQ(tests.status, 0) << tests.out;
    // The same directory now builds the test programs from their sources.
    Shell commands = run("ninja -C '" + build + "' -t commands test_platform");
    ASSERT_EQ(commands.status, 0) << commands.out;
    EXPECT_NE(commands.out.find("tests/platform/runtime_keys_test.cpp"), std::string::npos) << commands.out;
    EXPECT_EQ(run("ninja -C '" + build + "' -t query quendrix-bench").status, 0);
}

TEST(Scripts, AnUnknownUseIsRefused) {
    test::TempDir dir;
    Shell r = run("bash scripts/configure.sh plya '" + dir.file("build") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("unknown use"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace qx
