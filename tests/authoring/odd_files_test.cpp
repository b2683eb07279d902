// The tools take only regular files: a device, a FIFO or a directory in place of a game file, a
// manifest, a map, a picture or a song is refused at once with its path and the reason, and a
// game file is written whole or not at all.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "build_fixture.h"
#include "lumps/game_file.h"
#include "support/scenario.h"

namespace qx::build::test {
namespace {

namespace fs = std::filesystem;

using ToolRun = qx::test::CommandResult;

// A tool run that may not hang: it is ended after 20 seconds (status 124).
ToolRun runTool(const std::string& tool, const std::string& args) { return qx::test::runCommand("timeout 20 " + tool + " " + args); }

TEST(OddFiles, TheLumpToolReadsOnlyRegularFiles) {
    const std::string dir = fs::temp_directory_path() / ("qx-odd-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string fifo = dir + "/pipe.rpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path, reason;
    };
    for (const Case& c : {Case{"/dev/zero", "is not a regular file"}, Case{fifo, "is not a regular file"}, Case{dir, "is a directory"}}) {
        for (const char* command : {"list", "check"}) {
            ToolRun r = runTool(QX_LUMP_TOOL, std::string(command) + " " + c.path);
            EXPECT_EQ(r.status, 1) << command << " " << c.path << "\n" << r.out;
            EXPECT_NE(r.out.find(c.path + ": cannot be read: " + c.reason), std::string::npos) << r.out;
        }
        ToolRun ex = runTool(QX_LUMP_TOOL, "extract " + c.path + " -d " + dir + "/out");
        EXPECT_EQ(ex.status, 1) << c.path << "\n" << ex.out;
    }
    fs::remove_all(dir);
}

// A name with a byte a terminal takes as a command is listed escaped.
TEST(OddFiles, ListShowsOddBytesOfNamesEscaped) {
    const std::string dir = fs::temp_directory_path() / ("qx-odd-list-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string name = "A\x9B" "2J";
    authoring::Bytes bytes(name.begin(), name.end());
    bytes.insert(bytes.end(), {0, 0, 0, 1, 0, 7});
    std::ofstream(dir + "/odd.rpg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
    ToolRun r = runTool(QX_LUMP_TOOL, "list " + dir + "/odd.rpg");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("A\\x9B2J"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x9B'), std::string::npos) << r.out;
    fs::remove_all(dir);
}

// pack on a full disk: the old game file stays whole and nothing is left beside it.
TEST(OddFiles, PackOnAFullDiskLeavesTheOldGameFile) {
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespaces here";
    const std::string dir = fs::temp_directory_path() / ("qx-odd-pack-" + std::to_string(::getpid()));
    fs::create_directories(dir + "/lumps");
    fs::create_directories(dir + "/small");
    std::ofstream(dir + "/lumps/BIG.DAT", std::ios::binary) << std::string(200000, 'x');
    std::ofstream(dir + "/run.sh") << "mount -t tmpfs -o size=100k tmpfs " << dir << "/small || exit 99\n"
                                   << "printf old > " << dir << "/small/game.rpg\n"
                                   << QX_LUMP_TOOL << " pack " << dir << "/lumps -o " << dir << "/small/game.rpg\n"
                                   << "status=$?\necho \"left: [$(ls -A " << dir << "/small)] [$(cat " << dir
                                   << "/small/game.rpg)]\"\nexit $status\n";
    ToolRun r = runTool("unshare", "-rm sh " + dir + "/run.sh");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("game.rpg: cannot be written: cannot write " + dir + "/small/game.rpg: No space left on device"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("left: [game.rpg] [old]"), std::string::npos) << r.out;
    fs::remove_all(dir);
}

// A FIFO in place of any file of a project, or a directory in place of a song, is a mistake of
// the project, found at once.
class OddProjectFiles : public BuildProject {};

TEST_F(OddProjectFiles, AreReportedWithTheirPaths) {
    manifest += "\n[[songs]]\nfile = \"music/theme.song\"\n";
    struct Case {
        const char* what;
        std::string file, expected;
    };
    const Case cases[] = {
        {"manifest", "game.toml", "game.toml: cannot be read: is not a regular file"},
        {"map", "maps/town.toml", "maps/town.toml: cannot be read: is not a regular file"},
        {"picture", "pictures/tiles.png", "cannot read image"},
        {"song", "music/theme.song", "cannot read song file music/theme.song: is not a regular file"},
    };
    for (const Case& c : cases) {
        writeDefaults();
        manifest += "\n[[songs]]\nfile = \"music/theme.song\"\n";
        write("music/theme.song", "tempo 120\nvoice 0 clarinet\n0: c4/4\n");
        write("game.toml", manifest);
        fs::remove(dir / c.file);
        ASSERT_EQ(::mkfifo((dir / c.file).c_str(), 0600), 0) << c.what;
        messages.clear();
        // Not through build(), which would write the manifest again.
        ToolRun r = runTool(QX_BUILD_TOOL, dir.string() + " -o " + out.string());
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.what << "\n" << r.out;
        fs::remove(dir / c.file);
    }
    writeDefaults();
    manifest += "\n[[songs]]\nfile = \"music/theme.song\"\n";
    fs::create_directories(dir / "music/theme.song");
    EXPECT_FALSE(build());
    EXPECT_NE(allMessages().find("cannot read song file music/theme.song: is a directory"), std::string::npos) << allMessages();
}

}  // namespace
}  // namespace qx::build::test
