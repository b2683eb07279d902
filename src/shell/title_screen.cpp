// The title screen.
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

    // 2. The play clock does not run on the title screen.
    bool leave = false;
    while (!leave) {
        runFrame(
            g, FrameShape{false, true},
            [&] {
                if (pf.input.controls[ctl::Cancel] > 1) restartProgram(g);
                if (anyKeyPressed(pf) || pf.input.controls[ctl::Use] > 1) leave = true;
                if (!leave && joystickButtonPressed(g)) {
                    calibrateJoystick(g);
                    leave = true;
                }
                return !leave;
            },
            [] {});
    }
}

}  // namespace qx
