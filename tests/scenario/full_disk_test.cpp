// Outputs that cannot be written: a full disk is a small file system of its own (a tmpfs mounted
// in a private mount namespace for the one run), or /dev/full. Nothing fails in silence.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

using Shell = test::CommandResult;

// Runs a shell script in a mount namespace of its own, where it may mount file systems.
Shell runIsolated(const test::TempDir& dir, const std::string& script) {
    test::writeTextFile(dir.file("run.sh"), "set -u\n" + script);
    return test::runCommand("unshare -rm sh " + dir.file("run.sh"));
}

class FullDisk : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string game = dir.file("test.rpg");
    std::string temp = dir.file("temp");
    std::string mount = dir.file("small");

    void SetUp() override {
        if (std::system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespaces here";
        fs::create_directory(temp);
        fs::create_directory(mount);
        test::writeGame(test::defaultGame(), game);
        test::writeTextFile(dir.file("input.txt"), "10 tap ENTER\n60 tap F12\n");
    }
    // The player, headless, with `options`, on `mount` made a tmpfs of `size` ("" for none) and
    // TEMP set to `tempDir`. The script prints what the player left in TEMP.
    Shell play(const std::string& size, const std::string& options, const std::string& tempDir = "") {
        const std::string t = tempDir.empty() ? temp : tempDir;
        std::string script;
        if (!size.empty()) script += "mount -t tmpfs -o " + size + " tmpfs " + mount + " || exit 99\n";
        script += "TEMP=" + t + " " + QX_PLAYER + " --headless --seed 1 --input " + dir.file("input.txt") + " " + options +
                  " " + game + "\nstatus=$?\necho \"left in TEMP: [$(ls -A " + t + ")]\"\nexit $status\n";
        return runIsolated(dir, script);
    }
};

TEST_F(FullDisk, AFrameDumpThatCannotBeWrittenEndsTheRun) {
    // Room for one frame of 192054 bytes, not two.
    Shell r = play("size=300k", "--frames 50 --dump-frames " + mount);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("quendrix: cannot write the frame dump " + mount + "/frame-000001.bmp: No space left on device"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("left in TEMP: []"), std::string::npos) << r.out;
}

TEST_F(FullDisk, ARecordingOrMusicThatCannotBeWrittenEndsTheRun) {
    struct Case {
        const char* option;
        const char* message;
    };
    for (const Case& c : {Case{"--record /dev/full", "quendrix: cannot write the record file /dev/full: No space left on device"},
                          Case{"--audio-out /dev/full", "quendrix: cannot write the music file /dev/full: No space left on device"}}) {
        Shell r = play("", std::string("--frames 50 ") + c.option);
        EXPECT_EQ(r.status, 1) << c.option << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("left in TEMP: []"), std::string::npos) << r.out;
    }
}

TEST_F(FullDisk, AnOutputDirectoryThatCannotBeWrittenIsABadCommandLine) {
    for (const char* option : {"--dump-frames ", "--screenshot-dir "}) {
        Shell r = play("ro", "--frames 5 " + std::string(option) + mount);
        EXPECT_EQ(r.status, 2) << option << "\n" << r.out;
        EXPECT_NE(r.out.find("directory " + mount + ": Read-only file system"), std::string::npos) << r.out;
    }
}

TEST_F(FullDisk, AScreenshotThatCannotBeWrittenIsReportedAndPlayGoesOn) {
    Shell r = play("size=100k", "--frames 80 --screenshot-dir " + mount);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("quendrix: cannot write the screenshot " + mount + "/test0.bmp: No space left on device"),
              std::string::npos) << r.out;
}

TEST_F(FullDisk, AGameThatCannotBeUnpackedWholeIsNeverPlayed) {
    // The scratch directory is made, but the game's pictures do not fit beside it.
    Shell r = play("size=100k", "--frames 50", mount);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("quendrix: cannot unpack the game file " + game + ": cannot write "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("No space left on device"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("left in TEMP: []"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace qx
