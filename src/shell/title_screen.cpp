// The title screen and the title menu.
#include <string>

#include "archive/graphics.h"
#include "core/frame.h"
#include "core/game.h"
#include "shell/save_file.h"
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

std::array<bool, 4> usedSaveSlots(Game& g) {
    std::array<bool, 4> used{};
    SaveRecord a{};
    for (int s = 0; s < 4; ++s) {
        readSaveSlot(g, s, a, nullptr);
        used[static_cast<std::size_t>(s)] = a[savea::version] == kSaveVersion;
    }
    return used;
}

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

int titleMenu(Game& g, int& cursor) {
    (void)cursor;
    std::array<bool, 4> used = usedSaveSlots(g);
    bool any = used[0] || used[1] || used[2] || used[3];
    // 2. With no used slot a new game starts without any menu.
    if (!any) return -1;
    // The slot menu (and loading a slot) comes with saving and loading; until then a new game starts.
    return -1;
}

}  // namespace qx
