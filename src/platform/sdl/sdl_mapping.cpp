// Physical keys and gamepad buttons resolved by their SDL names.
#include "platform/sdl/sdl_mapping.h"

#include <SDL.h>

#include "platform/sdl/sdl_keys.h"

namespace qx {

namespace {

constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr int kPressAt = 16384, kReleaseAt = 8192;

InputEvent keyEvent(int code, bool down) {
    return {down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, code, 0, 0};
}

void padTarget(PadKeys& pad, const Target& t, bool down, std::vector<InputEvent>& out) {
    if (t.comfort != Comfort::None) {
        int& n = pad.comfortHolders[static_cast<std::size_t>(t.comfort)];
        if (down && n++ == 0) out.push_back({InputEvent::Kind::Comfort, static_cast<int>(t.comfort), 1, 0});
        if (!down && n > 0 && --n == 0) out.push_back({InputEvent::Kind::Comfort, static_cast<int>(t.comfort), 0, 0});
        return;
    }
    if (t.scanCode < 1 || t.scanCode > 127) return;
    int& n = pad.holders[static_cast<std::size_t>(t.scanCode)];
    if (down && n++ == 0) out.push_back(keyEvent(t.scanCode, true));
    if (!down && n > 0 && --n == 0) out.push_back(keyEvent(t.scanCode, false));
}

}  // namespace

ResolvedMapping resolveMapping(const InputMapping& m, std::vector<std::string>& notes) {
    ResolvedMapping r;
    r.keys.resize(SDL_NUM_SCANCODES);
    r.altKeys.assign(SDL_NUM_SCANCODES, Comfort::None);
    r.buttons.resize(SDL_CONTROLLER_BUTTON_MAX);
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) r.keys[static_cast<std::size_t>(s)].scanCode = scanCodeFromSdl(s);
    for (const auto& [name, target] : m.keys) {
        const bool alt = name.rfind("Alt+", 0) == 0;
        const SDL_Scancode s = SDL_GetScancodeFromName(alt ? name.c_str() + 4 : name.c_str());
        if (s == SDL_SCANCODE_UNKNOWN) {
            notes.push_back("settings: [keys] \"" + name + "\": no key has that name; ignored");
            continue;
        }
        if (alt) {
            r.altKeys[static_cast<std::size_t>(s)] = target.comfort;
        } else {
            r.keys[static_cast<std::size_t>(s)] = target;
            if (s == SDL_SCANCODE_PAUSE) r.pauseKeyMapped = true;
        }
    }
    for (const auto& [name, target] : m.buttons) {
        const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
        if (b == SDL_CONTROLLER_BUTTON_INVALID) {
            notes.push_back("settings: [gamepad.buttons] \"" + name + "\": no button has that name; ignored");
            continue;
        }
        r.buttons[static_cast<std::size_t>(b)] = target;
    }
    r.gamepads = m.gamepads;
    r.stickArrows = m.stickArrows;
    return r;
}

void padButton(const ResolvedMapping& m, PadKeys& pad, int button, bool down, std::vector<InputEvent>& out) {
    if (button < 0 || button >= static_cast<int>(m.buttons.size())) return;
    const Target& back = m.buttons[static_cast<std::size_t>(kPadBack)];
    auto options = [&](bool d) { out.push_back({InputEvent::Kind::Comfort, static_cast<int>(Comfort::Options), d ? 1 : 0, 0}); };
    if (button == kPadBack) {
        if (down) {
            if (pad.back == PadKeys::Back::Up) pad.back = PadKeys::Back::Withheld;
            return;
        }
        if (pad.back == PadKeys::Back::Withheld) padTarget(pad, back, true, out);
        if (pad.back != PadKeys::Back::Combination) padTarget(pad, back, false, out);
        pad.back = PadKeys::Back::Up;
        return;
    }
    if (button == kPadStart && down && pad.back != PadKeys::Back::Up) {
        if (pad.back == PadKeys::Back::Withheld) pad.back = PadKeys::Back::Combination;
        pad.startSwallowed = true;
        options(true);
        return;
    }
    if (button == kPadStart && !down && pad.startSwallowed) {
        pad.startSwallowed = false;
        options(false);
        return;
    }
    if (down && pad.back == PadKeys::Back::Withheld) {
        padTarget(pad, back, true, out);
        pad.back = PadKeys::Back::Delivered;
    }
    padTarget(pad, m.buttons[static_cast<std::size_t>(button)], down, out);
}

void padStick(const ResolvedMapping& m, PadKeys& pad, int axis, int value, std::vector<InputEvent>& out) {
    if (!m.stickArrows || axis < 0 || axis > 1) return;
    int& side = pad.stick[static_cast<std::size_t>(axis)];
    int now = side;
    if (value >= kPressAt) now = 1;
    else if (value <= -kPressAt) now = -1;
    else if (value > -kReleaseAt && value < kReleaseAt) now = 0;
    if (now == side) return;
    const int lower = axis == 0 ? kLeft : kUp, higher = axis == 0 ? kRight : kDown;
    if (side != 0) padTarget(pad, Target{side < 0 ? lower : higher, Comfort::None}, false, out);
    if (now != 0) padTarget(pad, Target{now < 0 ? lower : higher, Comfort::None}, true, out);
    side = now;
}

}  // namespace qx
