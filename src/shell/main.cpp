// quendrix: the game player.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/harness.h"
#include "platform/native_files.h"
#include "platform/terminal.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "platform/signals.h"
#include "platform/safe_files.h"
#include "core/game.h"
#include "shell/startup.h"
#include "platform/verbose.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace {

void printUsage(std::ostream& out) {
    out << "Usage: quendrix [OPTION...] [GAME.RPG | -keyonly | /keyonly]\n"
           "Plays a game file. Without one, a game file named after the program beside it is played,\n"
           "or a file browser lists the game files of the current directory.\n"
           "\"-keyonly\" or \"/keyonly\" leaves the joysticks unread.\n\n"
           "Options:\n"
           "  --help                show this help and exit\n"
           "  --version             show the version and exit\n"
        << qx::runOptionsHelp()
        << "\nKeys of the game (the settings file remaps them):\n"
           "  arrows                walk, move a cursor\n"
           "  Space, Enter, Ctrl    use: talk, take a choice; on the title screen, go on\n"
           "  Esc, Alt              cancel; on the map, the party menu; on the title screen, end the\n"
           "                        program (or go back to the file browser)\n"
           "  F1, F2, F3            on the map, the mini-map, save into the quick slot (4), load it\n"
           "                        (where the game allows its debug keys, as F4 to F11 do)\n"
           "  Page Up + Page Down + Esc   end the program at once\n"
           "\nKeys in a window:\n"
           "  Alt+Enter             fullscreen on or off (neither key reaches the game)\n"
           "  F12                   a screenshot, next to the game file (or into --screenshot-dir)\n"
           "  Alt+F12               a PNG screenshot of the window's picture at its scale\n"
           "  Alt+F (held)          the game runs 3 times as fast; Alt+T: 10 times, on or off\n"
           "  Alt+P                 pause everything, or go on; Alt+N: one frame while paused\n"
           "  Alt+R                 the frame-rate display on or off\n"
           "  Alt+1 ... Alt+9       choose the state slot the next two keys act on (1 at the start)\n"
           "  Alt+S, Alt+L          save the whole running game into the slot, load it back (on the\n"
           "                        map, in a text box, in a battle), beside the saves\n"
           "  Alt+Backspace (held)  rewind: the game steps back through the last minutes of play,\n"
           "                        faster the longer it is held; letting go plays on from there\n"
           "  Alt+O                 the options screen over the paused game (Back+Start on a gamepad):\n"
           "                        scale, fullscreen, 4:3, smoothing, volume, FM chip, frame rate, PNG\n"
           "                        screenshots and the keys and buttons; each change is kept in the settings\n"
           "  A gamepad plays as the arrows (d-pad, left stick), Enter (A), Escape (B, Start) and\n"
           "  Tab (Back); the settings file remaps keys and buttons (docs/running.md).\n"
           "\nExit status: 0 after the clean exit, 1 when the game cannot be played or an output cannot be\n"
           "written, 2 for a bad command line. docs/running.md tells how to drive the player from scripts\n"
           "and tests: the input file format, frames (78 ms each), screenshots and exit statuses.\n";
}

// The settings a run starts from: --settings FILE, else (in a window) the user's own file. What
// cannot be used is said and left out; the player starts all the same.
qx::PlayerSettings loadSettings(const qx::RunOptions& first) {
    qx::PlayerSettings l;
    l.path = !first.settingsFile.empty() ? first.settingsFile
             : first.headless            ? std::string()
                                         : qx::userSettingsPath();
    if (l.path.empty()) return l;
    std::vector<std::string> notes;
    l.clean = qx::readSettings(l.path, l.settings, l.exists, notes);
    for (const std::string& n : notes) qx::sayOnTerminal(n);
    if (first.verbose && l.exists) qx::sayOnTerminal("settings read from " + l.path);
    return l;
}

// A window run keeps the settings: a missing file is made with the defaults, and a switch to or
// from fullscreen is written back (a file with entries that could not be read is left alone).
void keepSettings(qx::Platform& pf, bool verbose) {
    qx::PlayerSettings& l = pf.settings;
    if (l.path.empty() || !qx::settingsToKeep(l.settings, l.exists, l.clean, pf.pacing.fullscreenChanged, pf.pacing.fullscreen))
        return;
    std::string error;
    if (!qx::writeSettings(l.path, l.settings, error))
        qx::sayOnTerminal("cannot write the settings to " + l.path + ": " + error);
    else if (verbose)
        qx::sayOnTerminal("settings written to " + l.path);
    l.exists = true;
}

// The status of a run that got as far as its settings. In a page a wait (or a file written) may
// have handed the page back to the browser, so that main's return would no longer reach it: the
// page is told the status, and the runtime ends.
int runEnded(int status) {
#if defined(__EMSCRIPTEN__)
    EM_ASM({ Module.qxExitStatus = $0; }, status);
    emscripten_force_exit(status);
#endif
    return status;
}

std::string joinArguments(const std::vector<std::string>& rest) {
    std::string line;
    for (const std::string& a : rest) line += (line.empty() ? "" : " ") + a;
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string terminalLog = qx::attachTerminal();
    qx::useBinaryStandardStreams();
    std::vector<std::string> args = qx::programArguments(argc, argv);
    qx::RunOptions options;
    std::vector<std::string> rest;
    std::string error;
    if (!qx::parseRunOptions(args, options, rest, error)) {
        qx::sayOnTerminal(error);
        std::cerr << "Try 'quendrix --help' for more information.\n";
        return 2;
    }
    // The settings first, then the command line over them.
    qx::PlayerSettings settings;
    if (!options.help && !options.version) {
        settings = loadSettings(options);
        options = qx::RunOptions{};
        qx::optionsFromSettings(settings.settings, options);
        qx::parseRunOptions(args, options, rest, error);
    }
    if (options.help) {
        printUsage(std::cout);
        return 0;
    }
    if (options.version) {
        std::cout << "quendrix " << QX_VERSION << '\n';
        return 0;
    }

    qx::installExitSignals();
    std::unique_ptr<qx::Backend> backend;
    if (options.headless) {
        backend = qx::makeHeadlessBackend();
    } else {
#if defined(__EMSCRIPTEN__)
        backend = qx::makeWebBackend(options.display, error);
#else
        backend = qx::makeSdlBackend(options.display, error);
#endif
        if (!backend) {
            qx::sayOnTerminal(error + " (use --headless to run without a display)");
            return 1;
        }
    }

    auto game = std::make_unique<qx::Game>();
    game->pf.backend = backend.get();
    game->pf.verbose = options.verbose;
    game->pf.terminalLog = terminalLog;
    game->pf.pacing.showFrameRate = options.showFrameRate;
    game->pf.pacing.fullscreen = options.display.fullscreen;
    game->pf.states.keepForRewind = !options.headless;
    game->pf.settings = std::move(settings);
    game->pf.optionsScreen.display = options.display;
    game->pf.optionsScreen.chip = options.opl;
    if (!options.headless) keepSettings(game->pf, options.verbose);
    if (!qx::setUpHarness(game->pf, options, error)) {
        qx::sayOnTerminal(error);
        return runEnded(2);
    }
    if (options.seedGiven) qx::seedRandom(game->rng, options.seed);
    // Made once the game file is known to play; a folder that could never be made is a bad command line.
    if (!options.saveDir.empty() && !qx::directoriesCanBeMade(options.saveDir, error)) {
        qx::sayOnTerminal("option --save-dir: " + error);
        return runEnded(2);
    }

    qx::StartOptions start;
    start.commandLine = joinArguments(rest);
    start.seedGiven = options.seedGiven;
    start.screenshotDir = options.screenshotDir;
    start.saveDir = options.saveDir;
    start.author.newGame = options.newGame;
    start.author.loadSlot = options.loadSlot;
    start.author.startMap = options.startMap;
    start.author.startMapName = options.startMapName;
    start.author.startX = options.startX;
    start.author.startY = options.startY;
    start.author.battle = options.battle;
    int status = qx::runPlayer(*game, start);
    // An output of the run that could not be written whole fails the run, however it ended.
    if (!qx::finishHarness(game->pf) && status == 0) status = 1;
    if (!options.headless) keepSettings(game->pf, options.verbose);
    return runEnded(status);
}
