// The life of the program: the start-up sequence, the clean exit and the restart.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "menus/widgets.h"
#include "core/game.h"
#include "script/memory.h"
#include "shell/save_file.h"
#include "shell/save_states.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "tools/error_screen.h"
#include "tools/file_browser.h"
#include "tools/joystick_calibration.h"
#include "world/encounters.h"
#include "platform/native_files.h"
#include "platform/safe_files.h"
#include "platform/verbose.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

// Step 2: every program-wide array and scalar as at the first start (the platform, the paths and
// the random source stay).
void clearGameState(Game& g) {
    g.gen = GeneralData{};
    g.tags = Tags{};
    g.map = MapState{};
    g.party = PartyState{};
    g.inv = Inventory{};
    g.box = TextBoxState{};
    g.script = ScriptState{};
    std::fill(g.recordBuffer.begin(), g.recordBuffer.end(), Word{0});
    g.masterPalette.fill(0);
    g.font.fill(0);
    g.spritePalettes.fill(0);
    g.encounterWeights.fill(0);
    g.currentMap = g.cameraX = g.cameraY = g.battleCountdown = g.textBoxShowing = g.frameToggle = 0;
    g.fadeInPending = g.partyWiped = g.quitRequested = g.afterBattle = g.battleResult = g.currentSong = 0;
    g.noticeText.clear();
    g.noticeFrames = 0;
    g.valueText.clear();
    g.tagDisplay = g.scriptDisplay = g.walkThroughWalls = g.loadedGame = g.forceStepEffects = 0;
    g.titleCursor = 0;
}

// Step 10: the display, the font, the keyboard and the music player.
void setUpPlatform(Game& g) {
    Platform& pf = g.pf;
    enterPlanarVideo(pf);
    bindPageFileBuffer(g.pageFile, g.recordBuffer, 200, 0);
    bindFont(pf, g.font.data());
    setTextColours(pf, 15, 0);
    installMusicTimer(pf);
    resetSynth(pf);
    g.playerVolume = getMusicVolume(pf);
    setMusicVolume(pf, 0);
}

// Step 11: the default control keys and joystick thresholds.
void loadDefaultControls(Input& in) {
    static constexpr Word kKeys[13] = {72, 80, 75, 77, 57, 28, 29, 1, 56, 1, 15, 36, 51};
    for (int i = 0; i < 13; ++i) in.keyTable[static_cast<std::size_t>(i)] = kKeys[i];
    in.joystick[9] = 150;
    in.joystick[10] = 650;
    in.joystick[11] = 150;
    in.joystick[12] = 650;
}

// Step 14: the loading notice, drawn straight onto the displayed page.
void showLoadingNotice(Game& g) {
    Platform& pf = g.pf;
    if (g.paths.gameGiven == 0) {
        fillBox(pf, 4, 3, 312, 14, 9, g.shownPage);
        fillBox(pf, 5, 4, 310, 12, 1, g.shownPage);
    }
    const std::string text = "Loading...";
    edgePrint(pf, text, centreTextX(text, 160), 6, 15, g.shownPage);
    showPage(pf, g.shownPage);
}

// The shutdown the restart and a failed start share: music off, volume back, text mode back.
void shutDownPlatform(Game& g) {
    Platform& pf = g.pf;
    removeMusicTimer(pf);
    setMusicVolume(pf, g.playerVolume);
    restoreVideoMode(pf);
}

// Runs `step` of the way out; a further request to leave (a closed window) does not stop the rest.
template <class Step>
void leaving(Step&& step) {
    try {
        step();
    } catch (const ExitRequest&) {
    }
}

// Where this game's saves are read and written; said on the terminal when that is not beside the
// game file for lack of a writable folder.
void findSaveFile(Paths& p) {
    const SavePlace place = chooseSavePlace(p.gameFile, p.saveDir, userDataHome(), environmentValue("HOME"));
    p.saveFile = place.file;
    p.saveFileBeside = place.beside;
    if (!place.beside.empty()) sayOnTerminal(place.note);
}

}  // namespace

void startUp(Game& g, const StartOptions& opts, bool firstStart) {
    Platform& pf = g.pf;
    Paths& p = g.paths;
    std::string error;
    // 1.
    if (firstStart) {
        if (!preparePaths(p, readEnvironment(), error)) throw StartFailure{error};
        p.screenshotDir = opts.screenshotDir;
        p.saveDir = opts.saveDir;
        writeCommandLine(p, opts.commandLine);
    }
    // 2. The platform's own keyboard handler needs no saving here.
    clearGameState(g);
    // 3.
    if (!preparePaths(p, readEnvironment(), error)) throw StartFailure{error};
    // 4.
    if (!prepareWorkDir(p)) throw StartFailure{"cannot create the working directory " + p.workDir};
    // 5.
    p.commandLine = readCommandLine(p);
    // 6.
    g.keyOnly = isKeyOnly(p.commandLine) ? 1 : 0;
    pf.input.joyPresent.fill(0);
    if (!g.keyOnly)
        for (int j = 0; j < 2; ++j) pf.input.joyPresent[static_cast<std::size_t>(j)] = static_cast<Word>(pollJoystick(pf, pf.input.joystick.data(), j));
    // 7.
    g.shownPage = 0;
    g.drawPage = 1;
    if (!opts.seedGiven) seedRandom(g.rng, static_cast<std::uint64_t>(pf.backend->secondsSinceMidnight() * 1000.0));
    // 8.
    startUpPalette(g.masterPalette.data());
    // 9.
    if (!loadMemoryImage(p.programDir + "quendrix.fnt", g.font.data(), g.font.size() * sizeof(Word)))
        buildFontFromRom(g.font.data());
    // 10.
    setUpPlatform(g);
    // 11.
    loadDefaultControls(pf.input);
    // The recalibrate key opens the calibration screen, unless the joysticks are not to be read.
    if (g.keyOnly) pf.recalibrateJoystick = nullptr;
    else pf.recalibrateJoystick = [&g] { calibrateJoystick(g); };
    pf.frameEnded = [&g] { serviceStates(g); };
    pf.optionsScreen.readSlot = [&g](int slot, StateSlotView& view) { return describeStateSlot(g, slot, view); };
    forgetStates(pf.states.rewind);
    // 12., 13.
    p.gameFile = findGameFile(p, error);
    if (p.gameFile.empty() && !error.empty()) {
        // A game file named on the command line that cannot be played is an error, not a reason
        // to browse: a script that names a missing file must not sit in the browser.
        shutDownPlatform(g);
        throw StartFailure{error};
    }
    for (;;) {
        if (p.gameFile.empty()) p.gameFile = runFileBrowser(g, "*.rpg", p.tempDir, true);
        if (p.gameFile.empty()) cleanExit(g);
        const std::string problem = gameFileProblem(p.gameFile);
        if (problem.empty()) break;
        // A file that cannot be unpacked at all is said to be so. Named on the command line there
        // is nothing to play; chosen in the browser, the error screen says why, then the browser
        // comes back for another choice.
        if (p.gameGiven == 1) {
            shutDownPlatform(g);
            throw StartFailure{problem};
        }
        showError(g, problem);
        p.gameFile.clear();
    }
    findSaveFile(p);
    pf.screenshotStem = screenshotStem(p.gameFile, p.screenshotDir);
    if (!p.saveDir.empty() && !makeDirectories(p.saveDir, error)) {
        shutDownPlatform(g);
        throw StartFailure{"option --save-dir: " + error};
    }
    // 14.
    showLoadingNotice(g);
    // 15.
    if (!unpackGame(g, error)) {
        shutDownPlatform(g);
        throw StartFailure{error};
    }
    // 16.
    fadePaletteToColour(pf, g.fadeScratch.data(), 0, 0, 0);
    g.fadeInPending = 1;
    // 17., 18.
    loadCoreLumps(g);
    // 19.
    checkFileVersion(g, g.gen[GeneralData::fileVersion]);
    // 20.
    bindFont(pf, g.font.data());
    loadEncounterWeights(g);
}

int runPlayer(Game& g, const StartOptions& opts) {
    bool firstStart = true;
    for (;;) {
        try {
            startUp(g, opts, firstStart);
            // 21.
            runTitleLoop(g, firstStart ? opts.author : AuthorStart{});
        } catch (const RestartRequest&) {
            Platform& pf = g.pf;
            leaving([&] {
                setMusicVolumeTarget(pf, 0);
                fadePaletteToColour(pf, g.fadeScratch.data(), 0, 0, 0);
            });
            shutDownPlatform(g);
            firstStart = false;
        } catch (const ExitRequest& e) {
            finishCleanExit(g);
            return e.status;
        } catch (const ErrorExit&) {
            // The message reached standard error when the screen appeared; the directory stays, and
            // without its lock file later players leave it alone too.
            releaseFileLock(g.paths.scratchLock, true);
            sayOnTerminal("ended at the error screen; the unpacked game was left in " + g.paths.workDir);
            return 1;
        } catch (const AuthorStartFailure& e) {
            sayOnTerminal(e.message);
            leaving([&] { finishCleanExit(g); });
            return 2;
        } catch (const StartFailure& e) {
            sayOnTerminal(e.message);
            removeScratchDir(g.paths);
            return 1;
        }
    }
}

void cleanExit(Game& g) {
    g.pf.exiting = true;
    throw ExitRequest{0};
}

void restartProgram(Game& g) {
    if (g.paths.gameGiven == 1) cleanExit(g);
    throw RestartRequest{};
}

void finishCleanExit(Game& g) {
    Platform& pf = g.pf;
    pf.exiting = true;
    Paths& p = g.paths;
    // 1. The foe map is read whole when a map loads: no file stays open.
    // 2.
    leaving([&] {
        setMusicVolumeTarget(pf, 0);
        if (g.quitRequested == 0) fadePaletteToColour(pf, g.fadeScratch.data(), 0, 0, 0);
    });
    // 3., 5., 7. The working directory, the script stack file and the command-line file all live in
    // the private scratch directory, which goes with them.
    std::error_code ec;
    if (!p.workDir.empty() && fs::is_directory(nativePath(p.workDir), ec)) {
        std::ofstream(nativePath(p.workDir + "/kill.me"), std::ios::binary) << "deletan por favor\r\n";
    }
    closeSpillStack(g.script.stack);
    removeScratchDir(p);
    // 4. The keyboard handler belongs to the platform layer. 6., 8.
    removeMusicTimer(pf);
    resetSynth(pf);
    setMusicVolume(pf, g.playerVolume);
    restoreVideoMode(pf);
}

void removeScratchDir(Paths& p) {
    releaseFileLock(p.scratchLock, false);
    if (p.tempDir.empty()) return;
    // Only ever the directory this run made.
    fs::path dir = nativePath(p.tempDir).parent_path();
    if (utf8Path(dir.filename()).rfind("quendrix-", 0) != 0) return;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace qx
