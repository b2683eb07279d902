// Physical keys and gamepad buttons resolved by their SDL names.
#include "platform/sdl/sdl_mapping.h"

#include <SDL.h>

#include "platform/sdl/sdl_keys.h"

namespace qx {

namespace {


}  // namespace

// Turns the name-based mapping into tables indexed by SDL scancode and button number. The PC
// layout from scanCodeFromSdl goes in first and the mapping's entries over it, in order, so a
// later entry for the same key wins. A name SDL does not know costs that entry alone. padButton
// and padStick then hand the resolved buttons and stick setting on to padButtonKeys and
// padStickKeys.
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
            // Just the action is kept for an Alt combination; a scan code in the target would be
            // lost here.
            r.altKeys[static_cast<std::size_t>(s)] = target.comfort;
        } else {
            // The whole target is replaced, so a key mapped to "none" loses the code the layout
            // gave it.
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
    padButtonKeys(m.buttons, pad, button, down, out);
}

void padStick(const ResolvedMapping& m, PadKeys& pad, int axis, int value, std::vector<InputEvent>& out) {
    padStickKeys(m.stickArrows, pad, axis, value, out);
}

}  // namespace qx
