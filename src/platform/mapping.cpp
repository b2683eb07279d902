// The names of the comfort actions and the mapping a player gets with no settings.
#include "platform/mapping.h"

#include <string>

namespace qx {

namespace {

struct ComfortNameEntry {
    Comfort comfort;
    const char* name;
};
// Read in both directions, by comfortName and comfortFromName, so the names must stay unique.
// Comfort::Fullscreen has no row: its name reads as empty, and the text "fullscreen" gives
// Comfort::None.
constexpr ComfortNameEntry kComfortNames[] = {
    {Comfort::Fast, "fast"},   {Comfort::Turbo, "turbo"},          {Comfort::Pause, "pause"},
    {Comfort::Step, "step"},   {Comfort::FrameRate, "frame-rate"},
    {Comfort::SaveState, "save-state"}, {Comfort::LoadState, "load-state"}, {Comfort::Rewind, "rewind"},
    {stateSlot(1), "state-slot-1"}, {stateSlot(2), "state-slot-2"}, {stateSlot(3), "state-slot-3"},
    {stateSlot(4), "state-slot-4"}, {stateSlot(5), "state-slot-5"}, {stateSlot(6), "state-slot-6"},
    {stateSlot(7), "state-slot-7"}, {stateSlot(8), "state-slot-8"}, {stateSlot(9), "state-slot-9"},
    {Comfort::Options, "options"}, {Comfort::Screenshot, "screenshot"},
};

// The position is the button number, so the order is fixed: kPadBack (4) must land on "back" and
// kPadStart (6) on "start". A kPadButtons above the number of names would leave null pointers at
// the end, which padButtonFromName would compare with a string.
constexpr const char* kPadButtonNames[kPadButtons] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright",
};

// A target made here or by action() carries either a scan code or an action; the other half keeps
// its empty value.
Target key(int code) { return Target{code, Comfort::None}; }
Target action(Comfort c) { return Target{0, c}; }

// The same values as in the scan namespace of platform/input.h, which is not included here.
constexpr int kEsc = 1, kTab = 15, kEnter = 28, kUp = 72, kLeft = 75, kRight = 77, kDown = 80;

}  // namespace

const char* comfortName(Comfort c) {
    for (const ComfortNameEntry& e : kComfortNames)
        if (e.comfort == c) return e.name;
    return "";
}

// The match is exact and case-sensitive: "Fast" gives Comfort::None.
Comfort comfortFromName(const std::string& name) {
    for (const ComfortNameEntry& e : kComfortNames)
        if (name == e.name) return e.comfort;
    return Comfort::None;
}

const char* padButtonName(int button) { return button >= 0 && button < kPadButtons ? kPadButtonNames[button] : ""; }

int padButtonFromName(const std::string& name) {
    for (int b = 0; b < kPadButtons; ++b)
        if (name == kPadButtonNames[b]) return b;
    return -1;
}

InputMapping defaultInputMapping() {
    InputMapping m;
    m.keys = {
        {"Alt+F", action(Comfort::Fast)},  {"Alt+T", action(Comfort::Turbo)},     {"Alt+P", action(Comfort::Pause)},
        {"Alt+N", action(Comfort::Step)},  {"Alt+R", action(Comfort::FrameRate)},
        {"Alt+S", action(Comfort::SaveState)}, {"Alt+L", action(Comfort::LoadState)},
        {"Alt+Backspace", action(Comfort::Rewind)}, {"Alt+O", action(Comfort::Options)},
        {"Alt+F12", action(Comfort::Screenshot)},
    };
    // The digit is both key and slot: k = 3 adds "Alt+3" with stateSlot(3), which is StateSlot1 +
    // 2.
    for (int k = 1; k <= 9; ++k)
        m.keys.push_back({"Alt+" + std::to_string(k), action(stateSlot(k))});
    m.buttons = {
        {"dpup", key(kUp)},     {"dpdown", key(kDown)},  {"dpleft", key(kLeft)},
        {"dpright", key(kRight)}, {"a", key(kEnter)},    {"b", key(kEsc)},
        {"start", key(kEsc)},   {"back", key(kTab)},     {"rightshoulder", action(Comfort::Fast)},
        {"leftshoulder", action(Comfort::Turbo)},
    };
    return m;
}

}  // namespace qx
