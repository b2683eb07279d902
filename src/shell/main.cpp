// quendrix: the game player.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/harness.h"
#include "platform/options.h"
#include "platform/signals.h"
#include "platform/safe_files.h"
#include "core/game.h"
#include "shell/startup.h"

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
        << "\nKeys in a window:\n"
           "  Alt+Enter             fullscreen on or off (neither key reaches the game)\n"
           "  F12                   a screenshot, next to the game file (or into --screenshot-dir)\n"
           "\nExit status: 0 after the clean exit, 1 when the game cannot be played or an output cannot be\n"
           "written, 2 for a bad command line. docs/running.md tells how to drive the player from scripts\n"
           "and tests: the input file format, frames (78 ms each), screenshots and exit statuses.\n";
}

std::string joinArguments(const std::vector<std::string>& rest) {
    std::string line;
    for (const std::string& a : rest) line += (line.empty() ? "" : " ") + a;
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    qx::RunOptions options;
    std::vector<std::string> rest;
    std::string error;
    if (!qx::parseRunOptions(args, options, rest, error)) {
        std::cerr << "quendrix: " << error << "\nTry 'quendrix --help' for more information.\n";
        return 2;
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
            std::cerr << "quendrix: " << error << " (use --headless to run without a display)\n";
            return 1;
        }
    }

    auto game = std::make_unique<qx::Game>();
    game->pf.backend = backend.get();
    if (!qx::setUpHarness(game->pf, options, error)) {
        std::cerr << "quendrix: " << error << '\n';
        return 2;
    }
    if (options.seedGiven) qx::seedRandom(game->rng, options.seed);
    if (!options.saveDir.empty() && !qx::makeDirectories(options.saveDir, error)) {
        std::cerr << "quendrix: option --save-dir: " << error << '\n';
        return 2;
    }

    qx::StartOptions start;
    start.commandLine = joinArguments(rest);
    start.seedGiven = options.seedGiven;
    start.screenshotDir = options.screenshotDir;
    start.saveDir = options.saveDir;
    start.author.newGame = options.newGame;
    start.author.loadSlot = options.loadSlot;
    start.author.startMap = options.startMap;
    start.author.startX = options.startX;
    start.author.startY = options.startY;
    start.author.battle = options.battle;
    int status = qx::runPlayer(*game, start);
    // An output of the run that could not be written whole fails the run, however it ended.
    if (!qx::finishHarness(game->pf) && status == 0) status = 1;
    return status;
}
