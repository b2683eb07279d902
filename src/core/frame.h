// The frame shape every loop of the game shares: start the frame timer and snapshot the keys, read
// the controls and tick the play clock, let the screen act and draw, then swap the pages, show the
// new displayed page and wait for the end of the frame.
#pragma once

namespace qx {

struct Game;

constexpr int kGameFrameUnits = 80;  // about 78 ms

// Start the 80-unit frame interval and take the key snapshot.
void beginFrame(Game& g);
// Read the controls; tick the play clock when asked.
void readFrameControls(Game& g, bool tickClock);
// Swap the drawing and displayed pages and show the new displayed page.
void swapAndShow(Game& g);
// The pending fade-in at the end of a frame: 1 fades the master palette in now, above 1 counts down.
void handleFadeIn(Game& g);
// swapAndShow; copy the backdrop page onto the new drawing page when asked; handleFadeIn; wait.
void finishFrame(Game& g, bool copyBackdrop);

struct FrameShape {
    bool tickClock = true;
    bool copyBackdrop = true;
};

// One frame: act (returns false to leave the loop before drawing), draw, finish. Returns what act said.
template <class Act, class Draw>
bool runFrame(Game& g, FrameShape shape, Act&& act, Draw&& draw) {
    beginFrame(g);
    readFrameControls(g, shape.tickClock);
    if (!act()) return false;
    draw();
    finishFrame(g, shape.copyBackdrop);
    return true;
}

}  // namespace qx
