// The joystick calibration screen.
#include "tools/joystick_calibration.h"

#include <string>

#include "core/frame.h"
#include "core/game.h"
#include "menus/widgets.h"

namespace qx {

namespace {

// Joystick array entries.
constexpr int kJoyX = 0, kJoyY = 1, kButton1 = 2, kButton2 = 3;
constexpr int kJoyUp = 9, kJoyDown = 10, kJoyLeft = 11, kJoyRight = 12, kJoyUseButton = 13, kJoySecondButton = 14;

constexpr int kCalibrationFrameUnits = 100;  // a slower frame than the menus'
constexpr int kStartGuardFrames = 10;        // no centre reading before the stick has settled
constexpr int kEndFrames = 4;
constexpr double kThresholdShare = 0.33;     // thresholds lie a third of the way back to the centre

enum ClickState { WaitingForPress = 0, WaitingForRelease = 1, Clicked = 2 };

struct Calibration {
    int step = 0;
    int x0 = 400, y0 = 400;
    int click = WaitingForPress;
    int countdown = kStartGuardFrames;
    std::string prompt = "Center Joystick and Press Button";  // the prompt of step 0
    int hintX = 0, hintY = 0;
};

bool pressed(const Word* joy, int element) { return joy[element] == 0; }

// Step 3 of a frame: a press names the use button; a release of both buttons completes a click,
// which counts for one frame only.
void advanceClick(Calibration& c, Word* joy) {
    if (c.click == WaitingForPress) {
        if (pressed(joy, kButton2)) {
            joy[kJoyUseButton] = kButton2;
            joy[kJoySecondButton] = kButton1;
            c.click = WaitingForRelease;
        } else if (pressed(joy, kButton1)) {
            joy[kJoyUseButton] = kButton1;
            joy[kJoySecondButton] = kButton2;
            c.click = WaitingForRelease;
        }
    } else if (c.click == WaitingForRelease) {
        if (!pressed(joy, kButton1) && !pressed(joy, kButton2)) c.click = Clicked;
    } else {
        c.click = WaitingForPress;
    }
}

// What each step asks for and, for steps 1..4, the threshold its click measures: the reading of
// the axis a third of the way back from the extreme toward the centre.
struct StepPrompt {
    const char* prompt;
    int hintX, hintY;
    int axis, entry;  // the axis read and the joystick entry set by the click of this step
};
constexpr StepPrompt kSteps[6] = {
    {"Center Joystick and Press Button", 0, 0, -1, -1},
    {"Push UP and Press Button", 160, 45, kJoyY, kJoyUp},
    {"Push DOWN and Press Button", 160, 155, kJoyY, kJoyDown},
    {"Push LEFT and Press Button", 50, 110, kJoyX, kJoyLeft},
    {"Push RIGHT and Press Button", 260, 110, kJoyX, kJoyRight},
    {"Press the USE button", 0, 0, -1, -1},
};

// Step 5: the reading of the step on a click. Returns false when the screen ends.
bool advanceStep(Calibration& c, Word* joy) {
    if (c.step == 6) return c.countdown != 0;
    if (c.click != Clicked) return true;
    if (c.step == 0) {
        if (c.countdown != 0) return true;
        c.x0 = joy[kJoyX];
        c.y0 = joy[kJoyY];
    } else if (c.step <= 4) {
        const StepPrompt& s = kSteps[c.step];
        const int v = joy[s.axis], centre = s.axis == kJoyX ? c.x0 : c.y0;
        joy[s.entry] = saturateWord(roundHalfEven(v + (centre - v) * kThresholdShare));
    } else {
        c.countdown = kEndFrames;
    }
    ++c.step;
    if (c.step <= 5) {
        c.prompt = kSteps[c.step].prompt;
        c.hintX = kSteps[c.step].hintX;
        c.hintY = kSteps[c.step].hintY;
    } else {
        c.prompt.clear();
    }
    return true;
}

void drawCalibration(Game& g, const Calibration& c, const Word* joy) {
    Platform& pf = g.pf;
    const int page = g.drawPage;
    const int x = joy[kJoyX], y = joy[kJoyY];
    centreBox(pf, 160, 100, 100, 80, 1, page);
    centreBox(pf, 160, 100, 20, 20, 3, page);
    if (c.step >= 1) {
        int mx = static_cast<int>(roundHalfEven(160 + (x - c.x0) * 0.1));
        int my = static_cast<int>(roundHalfEven(100 + (y - c.y0) * 0.1));
        centreBox(pf, mx, my, 10, 10, 15, page);
    }
    if (c.step >= 1 && c.step <= 4) edgePrint(pf, "This way!", c.hintX - 36, c.hintY - 5, 10, page);
    edgePrint(pf, "Calibrate Joystick", 88, 8, 15, page);
    const int colour = 14 + g.frameToggle;
    edgePrint(pf, c.prompt, 160 - 4 * static_cast<int>(c.prompt.size()), 174, colour, page);
    const std::string readings = "X=" + std::to_string(x) + " Y=" + std::to_string(y);
    edgePrint(pf, readings, 160 - 4 * static_cast<int>(readings.size()), 184, colour, page);
}

}  // namespace

void calibrateJoystick(Game& g) {
    Platform& pf = g.pf;
    Input& in = pf.input;
    Word* joy = in.joystick.data();
    Calibration c;
    for (;;) {
        // 1.
        startFrameTimer(pf, &g.frameFlag, kCalibrationFrameUnits);
        takeKeySnapshot(pf);
        g.frameToggle ^= 1;
        if (keyState(pf, scan::Esc) > 1) return;
        // 2.
        in.joyPresent[0] = static_cast<Word>(pollJoystick(pf, joy, 0));
        if (in.joyPresent[0] == 0) in.joyPresent[1] = static_cast<Word>(pollJoystick(pf, joy, 1));
        // 3., 4.
        advanceClick(c, joy);
        if (c.countdown > 0) --c.countdown;
        // 5.
        if (!advanceStep(c, joy)) return;
        // 6., 7.
        drawCalibration(g, c, joy);
        swapAndShow(g);
        blankPage(pf, g.drawPage);
        awaitFrameTimer(pf);
    }
}

}  // namespace qx
