// Gamepad buttons and the left stick as keys, the same in the window and the page.
#include "platform/pad_keys.h"

namespace qx {

namespace {

// Set-1 scan codes of the arrows, which index `holders` like the code of a mapped button.
constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
// Two limits keep a trembling stick from repeating a key: a reading of 10000 lies between them and
// leaves the side as it was.
constexpr int kPressAt = 16384, kReleaseAt = 8192;

InputEvent keyEvent(int code, bool down) {
    return {down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, code, 0, 0};
}

// Counts holders per target and reports only the first press and the last release. With d-pad and
// stick both on 72 the count is 2, so letting go of one sends nothing. A release without a holder
// is ignored, so the count stays at 0 or above.
void padTarget(PadKeys& pad, const Target& t, bool down, std::vector<InputEvent>& out) {
    if (t.comfort != Comfort::None) {
        int& n = pad.comfortHolders[static_cast<std::size_t>(t.comfort)];
        if (down && n++ == 0) out.push_back({InputEvent::Kind::Comfort, static_cast<int>(t.comfort), 1, 0});
        if (!down && n > 0 && --n == 0) out.push_back({InputEvent::Kind::Comfort, static_cast<int>(t.comfort), 0, 0});
        return;
    }
    // Codes outside 1..127 give no key, which also keeps the index inside `holders`.
    if (t.scanCode < 1 || t.scanCode > 127) return;
    int& n = pad.holders[static_cast<std::size_t>(t.scanCode)];
    if (down && n++ == 0) out.push_back(keyEvent(t.scanCode, true));
    if (!down && n > 0 && --n == 0) out.push_back(keyEvent(t.scanCode, false));
}

}  // namespace

void padButtonKeys(const std::vector<Target>& buttons, PadKeys& pad, int button, bool down, std::vector<InputEvent>& out) {
    if (button < 0 || button >= static_cast<int>(buttons.size())) return;
    const Target& back = buttons[static_cast<std::size_t>(kPadBack)];
    auto options = [&](bool d) { out.push_back({InputEvent::Kind::Comfort, static_cast<int>(Comfort::Options), d ? 1 : 0, 0}); };
    if (button == kPadBack) {
        if (down) {
            if (pad.back == PadKeys::Back::Up) pad.back = PadKeys::Back::Withheld;
            return;
        }
        // Back released alone sends its late press and its release together. From Delivered only
        // the release goes out, from Combination neither.
        if (pad.back == PadKeys::Back::Withheld) padTarget(pad, back, true, out);
        if (pad.back != PadKeys::Back::Combination) padTarget(pad, back, false, out);
        pad.back = PadKeys::Back::Up;
        return;
    }
    if (button == kPadStart && down && pad.back != PadKeys::Back::Up) {
        // A Back already delivered stays Delivered, so its release still reaches the game.
        if (pad.back == PadKeys::Back::Withheld) pad.back = PadKeys::Back::Combination;
        pad.startSwallowed = true;
        options(true);
        return;
    }
    // The flag, not Back's state, decides here, since Back may have come up before Start.
    if (button == kPadStart && !down && pad.startSwallowed) {
        pad.startSwallowed = false;
        options(false);
        return;
    }
    // Another button proves Back is no combination, so Back's press goes out ahead of it.
    if (down && pad.back == PadKeys::Back::Withheld) {
        padTarget(pad, back, true, out);
        pad.back = PadKeys::Back::Delivered;
    }
    padTarget(pad, buttons[static_cast<std::size_t>(button)], down, out);
}

void padStickKeys(bool stickArrows, PadKeys& pad, int axis, int value, std::vector<InputEvent>& out) {
    if (!stickArrows || axis < 0 || axis > 1) return;
    int& side = pad.stick[static_cast<std::size_t>(axis)];
    int now = side;
    if (value >= kPressAt) now = 1;
    else if (value <= -kPressAt) now = -1;
    else if (value > -kReleaseAt && value < kReleaseAt) now = 0;
    if (now == side) return;
    const int lower = axis == 0 ? kLeft : kUp, higher = axis == 0 ? kRight : kDown;
    // The old side is released before the new one is pressed: x jumping from -20000 to 20000 gives
    // 75 up, then 77 down.
    if (side != 0) padTarget(pad, Target{side < 0 ? lower : higher, Comfort::None}, false, out);
    if (now != 0) padTarget(pad, Target{now < 0 ? lower : higher, Comfort::None}, true, out);
    side = now;
}

}  // namespace qx
