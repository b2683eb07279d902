// A game in a folder the player cannot write: its saves go to the user's data directory and load
// from there. The player runs as an ordinary user for this (a child process that gives up root).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/calls.h"
#include "core/game.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

constexpr int kCannotDropRoot = 77;

// In the child: saves slot 1 with some money, starts afresh, loads it; then a save over the file
// made read-only must fail. The exit status says which
// step went wrong (0 when none did).
int saveAndLoadAsUser(Game& g, const std::string& gameFile) {
    StartOptions opts;
    opts.commandLine = gameFile;
    opts.seedGiven = true;
    startUp(g, opts, true);
    prepareNewGame(g);
    g.inv.money = 321;
    if (!saveGame(g, 1)) return 1;
    resetGame(g);
    if (g.inv.money != 0) return 2;
    if (!usedSaveSlots(g)[1]) return 3;
    loadGame(g, 1);
    if (g.inv.money != 321) return 4;
    // A save file made read-only is left alone.
    ::chmod(g.paths.saveFile.c_str(), 0444);
    g.inv.money = 5;
    if (saveGame(g, 1)) return 5;
    loadGame(g, 1);
    if (g.inv.money != 321) return 6;
    finishCleanExit(g);
    return 0;
}

TEST(SavePlace, AReadOnlyGameFolderSavesIntoTheDataDirectory) {
    test::TempDir dir;
    const std::string games = dir.file("games"), data = dir.file("data"), temp = dir.file("tmp");
    fs::create_directories(games);
    fs::create_directories(data);
    fs::create_directories(temp);
    const std::string gameFile = games + "/quest.rpg";
    test::writeGame(test::defaultGame(), gameFile);
    ::chmod(dir.path.c_str(), 0755);
    ::chmod(data.c_str(), 0777);
    ::chmod(temp.c_str(), 0777);
    ::chmod(gameFile.c_str(), 0644);
    ::chmod(games.c_str(), 0555);
    test::HeadlessGame hg{"", dir};

    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(kCannotDropRoot);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("TEMP", temp.c_str(), 1);
        ::_exit(saveAndLoadAsUser(*hg.game, gameFile));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(games.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotDropRoot) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(data + "/quendrix/saves/quest.sav"));
    EXPECT_FALSE(fs::exists(games + "/quest.sav"));
}

}  // namespace
}  // namespace qx
