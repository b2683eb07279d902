// The title screen.
#include <array>
#include <string>

#include "archive/graphics.h"
#include "core/frame.h"
#include "core/game.h"
#include "shell/startup.h"
#include "shell/title.h"
#include "tools/joystick_calibration.h"

namespace qx {

namespace {
// Any key of the main block (scan codes 2..88) pressed since the last snapshot.
bool anyKeyPressed(Platform& pf) {
    for (int code = 2; code <= 88; ++code)
        if (keyState(pf, code) > 1) return true;
    return false;
}

// Keys already down when the title screen appears (the Enter or Space that chose the game in the
// browser, still held while the game unpacked) start nothing until they have been let go: their
// auto-repeat is no new press. Called after each snapshot, before the controls are read.
void ignoreKeysHeldSince(Platform& pf, std::array<bool, 128>& held) {
    for (int code = 1; code < 128; ++code) {
        bool& h = held[static_cast<std::size_t>(code)];
        if (!h) continue;
        if ((keyState(pf, code) & 1) == 0) h = false;  // let go: the next press counts
        dropKeyPress(pf, code);
    }
}

// A joystick that answers with one of its buttons pressed.
bool joystickButtonPressed(Game& g) {
    if (g.keyOnly) return false;
    for (int j = 0; j < 2; ++j) {
        Word* joy = g.pf.input.joystick.data();
        if (pollJoystick(g.pf, joy, j) != 0 && (joy[2] == 0 || joy[3] == 0)) return true;
    }
    return false;
}
}  // namespace

void titleScreen(Game& g) {
    Platform& pf = g.pf;
    // 1.
    blankPage(pf, 3);
    loadPageFromFile(pf, g.pageFile, g.paths.lumpBase + ".mxs", g.gen[GeneralData::titleBackdrop], 3);
    g.fadeInPending = 2;
    if (g.gen[GeneralData::titleMusic] > 0)
        playSongFile(pf, g.paths.lumpBase + "." + std::to_string(g.gen[GeneralData::titleMusic] - 1));
    setMusicVolumeTarget(pf, g.playerVolume);
    takeKeySnapshot(pf);
    std::array<bool, 128> held{};
    for (int code = 1; code < 128; ++code) held[static_cast<std::size_t>(code)] = (keyState(pf, code) & 1) != 0;

    // 2. The play clock does not run on the title screen.
    bool leave = false;
    while (!leave) {
        beginFrame(g);
        ignoreKeysHeldSince(pf, held);
        readFrameControls(g, false);
        if (pf.input.controls[ctl::Cancel] > 1) restartProgram(g);
        if (anyKeyPressed(pf) || pf.input.controls[ctl::Use] > 1) leave = true;
        if (!leave && joystickButtonPressed(g)) {
            calibrateJoystick(g);
            leave = true;
        }
        if (!leave) finishFrame(g, true);
    }
}

}  // namespace qx
