// The shared frame shape.
#include "core/frame.h"

#include "menus/widgets.h"
#include "core/game.h"

namespace qx {

void beginFrame(Game& g) {
    startFrameTimer(g.pf, &g.frameFlag, kGameFrameUnits);
    takeKeySnapshot(g.pf);
}

void readFrameControls(Game& g, bool tickClock) {
    readControls(g.pf);
    if (tickClock) tickPlayClock(g);
}

void swapAndShow(Game& g) {
    std::swap(g.drawPage, g.shownPage);
    showPage(g.pf, g.shownPage);
}

// A count of 3 falls to 2, then to 1, and the third call fades in. While partyWiped is set, a
// count of 1 waits.
void handleFadeIn(Game& g) {
    if (g.fadeInPending == 1 && g.partyWiped == 0) {
        g.fadeInPending = 0;
        setMusicVolumeTarget(g.pf, g.playerVolume);
        fadePaletteToTarget(g.pf, g.masterPalette.data(), g.fadeScratch.data());
        takeKeySnapshot(g.pf);
    } else if (g.fadeInPending > 1) {
        --g.fadeInPending;
    }
}

void finishFrame(Game& g, bool copyBackdrop) {
    swapAndShow(g);
    // Only after the swap is drawPage the page that was on display before; copying earlier would
    // wipe out the picture just drawn.
    if (copyBackdrop) duplicatePage(g.pf, 3, g.drawPage);
    handleFadeIn(g);
    awaitFrameTimer(g.pf);
}

}  // namespace qx
