// The error screen: names the missing data and lets the player end the program or go on.
#include "tools/error_screen.h"

#include "menus/widgets.h"
#include "core/game.h"

namespace qx {

namespace {
constexpr std::size_t kLineChars = 37;  // what fits inside the box

// A message too long for one line of the box goes on two, centred: its start, and its end (which
// names the missing lump) shortened in front when it does not fit either.
void drawMessage(Platform& pf, const std::string& message) {
    if (message.size() <= kLineChars) {
        drawText(pf, message, centreTextX(message, 160), 20, 0);
        return;
    }
    std::string first = message.substr(0, kLineChars);
    std::string rest = message.substr(kLineChars);
    if (rest.size() > kLineChars) rest = "..." + rest.substr(rest.size() - (kLineChars - 3));
    drawText(pf, first, centreTextX(first, 160), 20, 0);
    drawText(pf, rest, centreTextX(rest, 160), 28, 0);
}
}  // namespace

int showError(Game& g, const std::string& message) {
    Platform& pf = g.pf;
    // The screen may have been faded to black (start-up fades out before it loads the core
    // lumps): show the error through the master palette so that it can be read.
    setPalette(pf, g.masterPalette.data());
    showPage(pf, 0);
    centreBox(pf, 160, 100, 300, 180, 3, 0);
    setTextColours(pf, 15, 0);
    drawMessage(pf, message);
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
