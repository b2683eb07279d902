// Start-up pieces on their own: paths, the working directory, the command line, the game file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "core/game.h"
#include "shell/save_file.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Builds the made-up surroundings that preparePaths is given here. The temporary and current
// directories are both the test's own folder, so the scratch directories it makes land there and
// can be counted. The tmpdir field stays unset for the fallback test to fill. The executable is a
// path that need not exist, since the tests look only at how its text is split.
Environment envIn(const TempDir& dir, const std::string& exe = "/opt/qx/quendrix") {
    Environment env;
    env.temp = dir.path;
    env.executable = exe;
    env.currentDir = dir.path;
    return env;
}

TEST(PreparePaths, MakesAFreshPrivateScratchDirectoryPerRun) {
    TempDir dir;
    Paths a, b;
    std::string error;
    ASSERT_TRUE(preparePaths(a, envIn(dir), error)) << error;
    ASSERT_TRUE(preparePaths(b, envIn(dir), error)) << error;
    EXPECT_NE(a.tempDir, b.tempDir);
    // rfind with position 0 can match only at the very start, so this asks whether the path begins
    // with the prefix.
    EXPECT_EQ(a.tempDir.rfind(dir.path + "/quendrix-", 0), 0u) << a.tempDir;
    EXPECT_EQ(a.tempDir.back(), '/');
    EXPECT_EQ(a.workDir, a.tempDir + "playing.tmp");
    auto perms = fs::status(a.tempDir).permissions();
    // The mask keeps the permission bits proper, and equality with owner_all means that group and
    // others have no access at all.
    EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_all);

    // A restart keeps the directory of the first start.
    std::string first = a.tempDir;
    ASSERT_TRUE(preparePaths(a, envIn(dir), error));
    EXPECT_EQ(a.tempDir, first);
}

TEST(PreparePaths, FallsBackFromTempToTmpdir) {
    TempDir dir;
    Environment env = envIn(dir);
    env.temp.clear();
    env.tmpdir = dir.path;
    Paths p;
    std::string error;
    ASSERT_TRUE(preparePaths(p, env, error));
    EXPECT_EQ(p.tempDir.rfind(dir.path + "/", 0), 0u);

    // tmpdir still names a good directory here, so this shows that the fallback is for an empty
    // temp only: one that is set but missing is an error, and the message has to name it.
    env.temp = dir.path + "/does-not-exist";
    Paths q;
    EXPECT_FALSE(preparePaths(q, env, error));
    EXPECT_NE(error.find("does-not-exist"), std::string::npos);
}

TEST(PreparePaths, ProgramNameAndDirectories) {
    struct Case {
        std::string exe, dir, name;
    };
    // The name is the last path component without its extension, in capitals: "/games/War.Exe"
    // gives "/games/" and "WAR". In "/a.b/quest.bin" the directory has a dot too, which must not
    // be taken for the start of the extension.
    const Case cases[] = {
        {"/opt/qx/quendrix", "/opt/qx/", "QUENDRIX"},
        {"/games/war", "/games/", "WAR"},
        {"/games/War.Exe", "/games/", "WAR"},
        {"/a.b/quest.bin", "/a.b/", "QUEST"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Paths p;
        std::string error;
        ASSERT_TRUE(preparePaths(p, envIn(dir, c.exe), error));
        EXPECT_EQ(p.programDir, c.dir) << c.exe;
        EXPECT_EQ(p.programName, c.name) << c.exe;
        // The current directory went in without a final slash and comes back with one.
        EXPECT_EQ(p.currentDir, dir.path + "/");
    }
}

TEST(PrepareWorkDir, EmptiesALeftOverDirectoryWithoutRemovingIt) {
    TempDir dir;
    Paths p;
    p.workDir = dir.file("playing.tmp");
    ASSERT_TRUE(prepareWorkDir(p));
    ASSERT_TRUE(fs::is_directory(p.workDir));

    test::writeTextFile(p.workDir + "/OLD.GEN", "x");
    fs::create_directory(p.workDir + "/sub");
    ASSERT_TRUE(prepareWorkDir(p));
    // Only the plain file went; a subdirectory is left where it is, even an empty one.
    EXPECT_EQ(test::listDir(p.workDir), std::vector<std::string>{"sub"});
}

TEST(CommandLine, RoundTripsThroughTheClineFile) {
    TempDir dir;
    Paths p;
    p.tempDir = dir.path + "/";
    // Line breaks and carriage returns are part of a file name as much as any other byte.
    for (const char* line : {"/games/my game.rpg", "", "/games/a\nb.rpg", "two\r\nlines\r\n.rpg", "cr\r", "lf\n"}) {
        // Each pass writes over the file of the pass before, so the empty line after "/games/my
        // game.rpg" also shows that nothing of a longer line is left behind.
        writeCommandLine(p, line);
        EXPECT_EQ(readCommandLine(p), line);
    }
}

TEST(CommandLine, KeyOnlyWordInAnyCaseAndNothingElse) {
    // The whole line has to be the word with one leading slash or dash: a space before it or
    // anything after it makes it an ordinary command line.
    const std::pair<const char*, bool> cases[] = {
        {"/keyonly", true}, {"-keyonly", true}, {"/KEYONLY", true}, {"-KeyOnly", true},
        {"/keyonly x", false}, {" /keyonly", false}, {"keyonly", false}, {"", false},
    };
    for (auto [line, expected] : cases) EXPECT_EQ(isKeyOnly(line), expected) << line;
}

TEST(StartUpPalette, EntriesOneToFifteenFromTheirBits) {
    std::array<Word, 768> pal{};
    startUpPalette(pal.data());
    // The palette is flat, three words to an entry, so entry 9 is words 27 to 29.
    auto entry = [&](int i) { return std::array<Word, 3>{pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]}; };
    EXPECT_EQ(entry(0), (std::array<Word, 3>{0, 0, 0}));
    EXPECT_EQ(entry(1), (std::array<Word, 3>{0, 0, 32}));
    EXPECT_EQ(entry(7), (std::array<Word, 3>{32, 32, 32}));
    // 9 is 8 + 1: bit 0 gives 32 in the third component, as in entry 1, and bit 3 adds 16 to all
    // three, which makes 16, 16, 48. With all four bits set, entry 15 gets 32 + 16 = 48
    // throughout.
    EXPECT_EQ(entry(9), (std::array<Word, 3>{16, 16, 48}));
    EXPECT_EQ(entry(15), (std::array<Word, 3>{48, 48, 48}));
    EXPECT_EQ(entry(16), (std::array<Word, 3>{0, 0, 0}));
}

TEST(FindGameFile, FromTheCommandLineOrTheProgramName) {
    TempDir dir;
    test::writeTextFile(dir.file("war.rpg"), "x");
    test::writeTextFile(dir.file("QUEST.RPG"), "x");
    test::writeTextFile(dir.file("notes.txt"), "x");
    struct Case {
        std::string line, programName, expected;
        int gameGiven;
        bool why;  // a message about the command line
    };
    // The command line is tried first, then the program's own name, matched without regard to case
    // ("WAR" finds war.rpg). A file that exists but lacks the game extension, such as notes.txt,
    // counts as little as a missing one. The message is given only when no game is found in the
    // end: "missing.rpg" under the name WAR plays war.rpg and says nothing.
    const Case cases[] = {
        {"war.rpg", "QUENDRIX", dir.file("war.rpg"), 1, false},        // relative: the current directory
        {dir.file("QUEST.RPG"), "QUENDRIX", dir.file("QUEST.RPG"), 1, false},
        {"missing.rpg", "QUENDRIX", "", 0, true},
        {"notes.txt", "QUENDRIX", "", 0, true},
        {"", "QUENDRIX", "", 0, false},
        {"/keyonly", "QUENDRIX", "", 0, false},
        {"", "WAR", dir.file("war.rpg"), 1, false},                      // named after a game beside it
        {"/keyonly", "QUEST", dir.file("QUEST.RPG"), 1, false},
        {"missing.rpg", "WAR", dir.file("war.rpg"), 1, false},
        {"", "NOSUCH", "", 0, false},
    };
    for (const Case& c : cases) {
        // A new Paths for each case, so that gameGiven from the case before cannot pass for this
        // one's result.
        Paths p;
        p.currentDir = dir.path + "/";
        p.programDir = dir.path + "/";
        p.programName = c.programName;
        p.commandLine = c.line;
        std::string why;
        EXPECT_EQ(findGameFile(p, why), c.expected) << c.line << " / " << c.programName;
        EXPECT_EQ(p.gameGiven, c.gameGiven) << c.line;
        EXPECT_EQ(!why.empty(), c.why) << c.line << ": " << why;
    }
}

TEST(FindGameFile, TheGameExtensionInAnyCase) {
    // The ending alone decides: a bare ".rpg" counts, while "rpg" without its dot does not.
    const std::pair<const char*, bool> cases[] = {
        {"a.rpg", true}, {"A.RPG", true}, {"x/b.Rpg", true}, {".rpg", true}, {"a.rpgx", false}, {"rpg", false}, {"", false},
    };
    for (auto [name, expected] : cases) EXPECT_EQ(hasGameExtension(name), expected) << name;
}

// What cannot be unpacked at all is named for what it is, not left to the lumps it lacks.
TEST(GameFileProblem, SaysWhyAFileCannotBePlayed) {
    TempDir dir;
    test::writeGame(test::defaultGame(), dir.file("good.rpg"));
    test::writeTextFile(dir.file("empty.rpg"), "");
    test::writeTextFile(dir.file("text.rpg"), "not a game at all");
    // A copy of the good game, so that its permissions are the only thing that can be wrong with
    // it.
    fs::copy_file(dir.file("good.rpg"), dir.file("locked.rpg"));
    fs::permissions(dir.file("locked.rpg"), fs::perms::none);
    fs::create_directory(dir.file("folder.rpg"));
    const bool root = ::geteuid() == 0;  // reads what it likes
    struct Case {
        const char* name;
        std::string before, after;  // the message: before + the file's path + after; none when both empty
    };
    // The endings for the missing and the locked file are the system's own texts for ENOENT and
    // EACCES.
    const Case cases[] = {
        {"good.rpg", "", ""},
        {"empty.rpg", "the game file is empty: ", ""},
        {"text.rpg", "cannot unpack the game file ", ": damaged or not a game"},
        {"folder.rpg", "cannot unpack the game file ", ": not a plain file"},
        {"missing.rpg", "cannot read the game file ", ": No such file or directory"},
        {"locked.rpg", root ? "" : "cannot read the game file ", root ? "" : ": Permission denied"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        EXPECT_EQ(gameFileProblem(path), c.before.empty() ? "" : c.before + path + c.after) << c.name;
    }
}

TEST(SaveFile, LiesNextToTheGameFile) {
    // Only the extension changes: the rest keeps its case, and a relative name stays relative.
    EXPECT_EQ(saveFileName("/games/QUEST.RPG"), "/games/QUEST.sav");
    EXPECT_EQ(saveFileName("war.rpg"), "war.sav");
}

TEST(RemoveScratchDir, RemovesOnlyADirectoryThisProgramMade) {
    TempDir dir;
    Paths ours;
    std::string error;
    ASSERT_TRUE(preparePaths(ours, envIn(dir), error));
    // With a file inside, the directory cannot be removed as an empty one; its contents have to go
    // first.
    test::writeTextFile(ours.tempDir + "cline.___", "x");
    removeScratchDir(ours);
    EXPECT_FALSE(fs::exists(ours.tempDir));

    // This Paths is filled by hand and never went through preparePaths, so naming a directory in
    // tempDir must not be enough to have it deleted.
    Paths other;
    other.tempDir = dir.path + "/";
    removeScratchDir(other);
    EXPECT_TRUE(fs::exists(dir.path));
}

// At start-up the scratch directories of players that are gone go; those of live players, and
// whatever merely looks like one, stay.
TEST(PreparePaths, RemovesTheScratchDirectoriesOfPlayersThatAreGone) {
    TempDir dir;
    // Lays out what a run leaves behind: a work directory with a file in it and, if asked for, a
    // lock file that no process holds.
    auto scratch = [&](const std::string& name, bool lockFile) {
        fs::create_directories(dir.file(name + "/playing.tmp"));
        test::writeTextFile(dir.file(name + "/playing.tmp/QUEST.GEN"), "x");
        if (lockFile) test::writeTextFile(dir.file(name + "/player.lock"), "");
    };
    scratch("quendrix-dead01", true);      // killed: its lock file held by no one
    scratch("quendrix-nolock", false);     // no lock file: an older player's, or one being made
    scratch("quendrix-toolong1", true);    // not a name of ours
    scratch("other-dead02", true);
    scratch("linked", true);
    // The decoys from here on have six characters after "quendrix-", as dead01 has, so the name
    // alone does not rule them out. This one is a link to a directory with a free lock: following
    // it would delete files elsewhere.
    fs::create_directory_symlink(dir.file("linked"), dir.file("quendrix-linkdd"));
    test::writeTextFile(dir.file("quendrix-afile0"), "");
    fs::create_directory(dir.file("quendrix-lockdr"));
    fs::create_directory(dir.file("quendrix-lockdr/player.lock"));

    // A live player holding its lock, as a player in the middle of its run does.
    Paths live;
    std::string error;
    // The child writes its byte only after preparePaths has succeeded, so once the read below
    // returns, its directory exists and its lock is held.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t player = fork();
    ASSERT_GE(player, 0);
    if (player == 0) {
        if (!preparePaths(live, envIn(dir), error) || ::write(ready[1], "x", 1) != 1) _exit(1);
        for (;;) pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(dir.path)) before.insert(e.path().filename().string());
    // The child's own preparePaths may already have cleared this one away; erasing a name that is
    // not in the set does nothing.
    before.erase("quendrix-dead01");

    Paths p;
    ASSERT_TRUE(preparePaths(p, envIn(dir), error)) << error;
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(dir.path)) after.insert(e.path().filename().string());
    // The new directory of this start is left out of the comparison. tempDir ends in a slash, so
    // parent_path only drops the slash and filename then gives the directory's name.
    after.erase(fs::path(p.tempDir).parent_path().filename().string());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(fs::exists(dir.file("linked/player.lock")));

    // Once killed, its directory goes with the next start.
    kill(player, SIGKILL);
    // SIGKILL leaves the child no chance to clean up, and waiting for it makes sure that it is
    // gone, and its lock with it, before the directories are searched.
    waitpid(player, nullptr, 0);
    EXPECT_EQ(removeScratchDirsOfGonePlayers(dir.path), 1);
    std::set<std::string> last;
    for (const auto& e : fs::directory_iterator(dir.path)) last.insert(e.path().filename().string());
    // The sizes match because one name was exchanged for another: "after" has the killed player's
    // directory but not this one's, and "last" has it the other way round.
    EXPECT_EQ(last.size(), after.size());  // the live player's went, this one's stays
    EXPECT_TRUE(fs::exists(p.tempDir));
    removeScratchDir(p);
}

TEST(Random, SameSeedSameDrawsAndAllInRange) {
    Random a, b;
    seedRandom(a, 1);
    seedRandom(b, 1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        double x = random01(a);
        // Every draw from a is paired with one of the same kind from b; an unpaired draw would put
        // the two sequences out of step for the rest of the loop.
        EXPECT_EQ(x, random01(b));
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        int n = randomInt(a, 7);
        EXPECT_EQ(n, randomInt(b, 7));
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 7);
        seen.insert(n);
    }
    // All of 0 to 6 turned up in the 2000 draws, so no value of the range is out of reach.
    EXPECT_EQ(seen.size(), 7u);
    Random c;
    seedRandom(c, 2);
    // Seeding a again takes it back to the start of its sequence, so the first draws of seeds 1
    // and 2 are what is compared.
    seedRandom(a, 1);
    EXPECT_NE(random01(a), random01(c));
    // An empty range gives 0.
    EXPECT_EQ(randomInt(a, 0), 0);
}

}  // namespace
}  // namespace qx
