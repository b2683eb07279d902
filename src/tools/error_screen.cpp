// The error screen: names the missing data and lets the player end the program or go on.
#include "tools/error_screen.h"

#include "menus/widgets.h"
#include "shell/game.h"

namespace qx {

int showError(Game& g, const std::string& message) {
    Platform& pf = g.pf;
    // The screen may have been faded to black (start-up fades out before it loads the core
    // lumps): show the error through the master palette so that it can be read.
    setPalette(pf, g.masterPalette.data());
    showPage(pf, 0);
    centreBox(pf, 160, 100, 300, 180, 3, 0);
    setTextColours(pf, 15, 0);
    drawText(pf, message, centreTextX(message, 160), 20, 0);
    setTextColours(pf, 7, 0);
    drawText(pf, "Press ESC to cleanly close QUENDRIX", 15, 40, 0);
    drawText(pf, "or any other key to ignore the", 15, 50, 0);
    drawText(pf, "error and try to continue playing.", 15, 60, 0);
    // Drawn straight onto the displayed page: put it on screen.
    showPage(pf, 0);

    int key = waitForKeyPress(pf);
    if (key != scan::Esc) return key;

    // Escape ends the program here, without the clean exit.
    removeMusicTimer(pf);
    resetSynth(pf);
    restoreVideoMode(pf);
    throw ErrorExit{message};
}

bool loadOrError(Game& g, const std::string& path, Word* array, std::size_t maxWords, const std::string& message) {
    if (loadMemoryImage(resolveName(path), array, maxWords * sizeof(Word))) return true;
    showError(g, message);
    return false;
}

}  // namespace qx
