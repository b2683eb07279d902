// Start-up, the command line, the working directory, and the two ways the program ends.
#pragma once

#include <cstdint>
#include <string>

#include "shell/author_start.h"
#include "words.h"

namespace qx {

struct Game;
struct Paths;

// What main hands to start-up besides the game state.
struct StartOptions {
    std::string commandLine;  // what is left of the command line once the options are taken off
    bool seedGiven = false;   // --seed given: step 7 keeps that seed instead of the time of day
    std::string screenshotDir;
    std::string saveDir;      // --save-dir: saved games go there instead of beside the game file
    AuthorStart author;       // --new-game, --load-slot, --start-map, --start-pos, --battle
};

// The player cannot run at all (no usable game file): main prints the message, status 1.
struct StartFailure {
    std::string message;
};
// The title screen or title menu asked for a restart (another game from the file browser).
struct RestartRequest {};

// The environment start-up reads, so that tests can give their own.
struct Environment {
    std::string temp, tmpdir;  // TEMP and TMPDIR ("" = unset)
    std::string executable;    // full path of the running program
    std::string currentDir;    // working directory at start
};
Environment readEnvironment();

// Step 3: programDir, programName, currentDir, and the private scratch directory of this run
// (created afresh with mode 0700 under TEMP, else TMPDIR, else /tmp, and held by its lock; those of
// players that are gone go first). Returns false with a message when no scratch directory can be
// made.
bool preparePaths(Paths& p, const Environment& env, std::string& error);
// The scratch directories in `base` of players of this user that are gone: each live player holds
// the lock of "player.lock" in its own, so one whose lock can be taken (by a player killed without
// its clean exit) is removed with everything in it. A directory without that file, or not a plain
// directory of this user, is left alone. Returns how many were removed.
int removeScratchDirsOfGonePlayers(const std::string& base);
// Step 1: the command line into tempDir + "cline.___"; step 5 reads it back whole, line breaks
// within it included.
void writeCommandLine(const Paths& p, const std::string& commandLine);
std::string readCommandLine(const Paths& p);
// Step 4: empty the working directory or create it.
bool prepareWorkDir(Paths& p);
// Step 6: "/keyonly" or "-keyonly" in any letter case, and nothing else on the line.
bool isKeyOnly(const std::string& commandLine);
// Step 8: master-palette entries 1..15 readable before the game's palette is loaded.
void startUpPalette(Word* palette768);
// Step 12: the game file from the command line or from the program's name. Empty when neither
// names a usable file; `why` then says what was wrong with the command line, if anything.
std::string findGameFile(Paths& p, std::string& why);
// Why the game file cannot be played at all (it cannot be read, is empty, or is damaged from its
// start), as a message naming it; empty when it can be unpacked.
std::string gameFileProblem(const std::string& gameFile);
// True when the extension of a file name is ".rpg", in any letter case.
bool hasGameExtension(const std::string& name);
// Step 15: unpack the game file and its script lump into the working directory, form lumpBase.
// False with a message when a lump could not be written whole (a full disk).
bool unpackGame(Game& g, std::string& problem);
// Step 17: master palette, font and general data through the guarded loader.
void loadCoreLumps(Game& g);
// Step 19: the notice for a game file of another format version. Returns the version unchanged.
int checkFileVersion(Game& g, int version);

// Steps 2..20 (step 1 too at the first start). Throws StartFailure when there is nothing to play.
void startUp(Game& g, const StartOptions& opts, bool firstStart);
// Starts up and runs the title loop until the program ends; returns the exit status.
int runPlayer(Game& g, const StartOptions& opts);

// The clean exit: never returns (throws ExitRequest); main runs finishCleanExit.
[[noreturn]] void cleanExit(Game& g);
void finishCleanExit(Game& g);
// Back to the very beginning when the game came from the file browser, else the clean exit.
[[noreturn]] void restartProgram(Game& g);
// Removes the private scratch directory with everything in it.
void removeScratchDir(Paths& p);

}  // namespace qx
