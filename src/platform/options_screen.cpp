// The options screen: its rows, what each key does on it, and its picture.
#include "platform/options_screen.h"

#include <algorithm>
#include <cstdio>

#include "platform/harness.h"
#include "platform/music.h"
#include "platform/opl_chips.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/states.h"
#include "platform/text.h"
#include "platform/verbose.h"

namespace qx {

namespace {

// Scan codes, which serve both as the codes of KeyDown events on this screen and as the values a
// mapping can give a game key, so the tables below and the event switch share them.
constexpr int kEsc = 1, kEnter = 28, kSpace = 57, kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr std::uint64_t kPollMicros = 15000;
constexpr int kMaxScale = 16;

enum MainRow { Scale, Fullscreen, Aspect, Smooth, Volume, Chip, FrameRate, Png, Slot, KeysRow, ActionsRow, GamepadRow, BackRow, kMainRows };

// One row of a mapping page: the text shown and what the key or button on that row gives.
struct Function {
    const char* label;
    Target target;
};
// A target is either a game key or an action. Each helper leaves the other half neutral (no
// action, or code 0), so targets built here compare equal to matching ones in the settings, and
// comfort != None is enough to tell an action.
constexpr Target key(int code) { return Target{code, Comfort::None}; }
constexpr Target action(Comfort c) { return Target{0, c}; }

// The row number on the Keys page indexes this table directly, so its order is the order on
// screen. The same holds for the two tables after it.
constexpr Function kKeyFunctions[] = {
    {"Up", key(kUp)},       {"Down", key(kDown)},     {"Left", key(kLeft)},   {"Right", key(kRight)},
    {"Enter", key(kEnter)}, {"Space", key(kSpace)},   {"Ctrl", key(29)},      {"Alt", key(56)},
    {"Esc", key(kEsc)},     {"Tab", key(15)},
};
// The player's own actions: Alt and a key.
constexpr Function kActionFunctions[] = {
    {"Options", action(Comfort::Options)},            {"Fast (held)", action(Comfort::Fast)},
    {"Turbo", action(Comfort::Turbo)},                {"Pause", action(Comfort::Pause)},
    {"Step", action(Comfort::Step)},                  {"Frame rate", action(Comfort::FrameRate)},
    {"PNG screenshot", action(Comfort::Screenshot)},  {"Save state", action(Comfort::SaveState)},
    {"Load state", action(Comfort::LoadState)},       {"Rewind (held)", action(Comfort::Rewind)},
};
// Unlike the other two pages this one mixes game keys and actions, which works because buttonFor
// compares whole targets.
constexpr Function kPadFunctions[] = {
    {"Up", key(kUp)},     {"Down", key(kDown)},   {"Left", key(kLeft)}, {"Right", key(kRight)},
    {"Enter", key(kEnter)}, {"Space", key(kSpace)}, {"Esc", key(kEsc)},   {"Tab", key(15)},
    {"Fast (held)", action(Comfort::Fast)},       {"Turbo", action(Comfort::Turbo)},
};
// Ten functions and the "Back" row make 11 rows, numbered 0 to 10. The last row has no table
// entry, so it must be dealt with before a table is indexed by row.
constexpr int kKeyRows = static_cast<int>(std::size(kKeyFunctions)) + 1;  // and "Back"
constexpr int kActionRows = static_cast<int>(std::size(kActionFunctions)) + 1;
constexpr int kPadRows = static_cast<int>(std::size(kPadFunctions)) + 1;

using Entries = std::vector<std::pair<std::string, Target>>;

// The pointer leads into the list itself and is dead once the list grows or loses an entry, so
// callers copy the target before they call setEntry.
const Target* entry(const Entries& list, const std::string& name) {
    for (const auto& [n, t] : list)
        if (n == name) return &t;
    return nullptr;
}
// Overwrites the entry of that name if there is one, so that repeated remapping does not pile up
// entries for the same key.
void setEntry(Entries& list, const std::string& name, const Target& t) {
    for (auto& [n, was] : list)
        if (n == name) {
            was = t;
            return;
        }
    list.emplace_back(name, t);
}
// rfind from position 0 can match only at the start, so this is a prefix test: "Alt+S" passes, a
// key called just "Alt" does not.
bool isAlt(const std::string& name) { return name.rfind("Alt+", 0) == 0; }

int rowsOf(OptionsScreen::Page p) {
    switch (p) {
    case OptionsScreen::Page::Main: return kMainRows;
    case OptionsScreen::Page::Keys: return kKeyRows;
    case OptionsScreen::Page::Actions: return kActionRows;
    case OptionsScreen::Page::Gamepad: return kPadRows;
    }
    return 1;
}

// The main page's row that leads to a page, to come back to.
int rowOfPage(OptionsScreen::Page p) {
    // Meant for the three sub-pages only; Main would also yield GamepadRow. Callers must ask
    // before they set the page back to Main.
    return p == OptionsScreen::Page::Keys ? KeysRow : p == OptionsScreen::Page::Actions ? ActionsRow : GamepadRow;
}

// The key that gives a game key or runs an action: one the settings name first, else the key of
// the built-in layout that the settings left as it was.
std::string keyFor(const Platform& pf, const Target& f) {
    const Entries& keys = pf.settings.settings.input.keys;
    // For a game key the Alt combinations are passed over, since the Keys page hands out plain
    // keys. For an action every name counts, with Alt or without.
    for (const auto& [name, t] : keys)
        if (t == f && (f.comfort != Comfort::None || !isAlt(name))) return name;
    // Actions have no fallback to the built-in layout. For a game key, a built-in key that the
    // settings name is skipped even if its entry is empty, because that entry replaces the key's
    // built-in meaning. An empty result is shown as "none".
    if (f.comfort == Comfort::None)
        for (const std::string& name : pf.backend->keysGivingBuiltIn(f.scanCode))
            if (entry(keys, name) == nullptr) return name;
    return {};
}

// Looks at the settings alone: there is no built-in layout to fall back on as there is in keyFor.
// The first match wins if several buttons give the same thing.
std::string buttonFor(const Platform& pf, const Target& f) {
    for (const auto& [name, t] : pf.settings.settings.input.buttons)
        if (t == f) return name;
    return {};
}

// What a key gives at present: its entry in the settings first, then the built-in layout. An Alt
// combination without an entry gives the empty target, that is, no action.
Target keyTarget(const Platform& pf, const std::string& name) {
    if (const Target* t = entry(pf.settings.settings.input.keys, name)) return *t;
    return isAlt(name) ? Target{} : key(pf.backend->builtInCode(name));
}

// The settings kept: written at once, unless the file cannot be written over.
void save(Platform& pf, const std::string& what) {
    // The caller has already changed the settings in memory, so each early return below leaves the
    // change in force for this run and only the file untouched. The note tells the player which of
    // the cases it was.
    PlayerSettings& s = pf.settings;
    OptionsScreen& o = pf.optionsScreen;
    if (s.path.empty()) {
        o.note = what + " (for this run)";
        return;
    }
    // A file with unreadable entries is left alone, since writing it over would lose the lines the
    // player may want to mend.
    if (!s.clean) {
        o.note = what + " (for this run: the file has errors)";
        return;
    }
    std::string error;
    if (!writeSettings(s.path, s.settings, error)) {
        sayOnTerminal("cannot write the settings to " + s.path + ": " + error);
        o.note = "cannot write the settings file";
        return;
    }
    s.exists = true;
    o.note = what + " (saved)";
}

// The mapping is held twice, in the settings and in the display options given to the backend. It
// must be copied across before applyDisplay, or the backend would be handed the old one.
void applyInput(Platform& pf, const std::string& what) {
    pf.optionsScreen.display.input = pf.settings.settings.input;
    pf.backend->applyDisplay(pf.optionsScreen.display);
    save(pf, what);
}

// The new key of a row: it gives what the row gives, and the key that gave it before gives what the
// new key gave, so that nothing is lost. The actions are Alt and the new key.
void remapKey(Platform& pf, const Function& f, const std::string& pressed) {
    Entries& keys = pf.settings.settings.input.keys;
    const bool act = f.target.comfort != Comfort::None;
    const int pressedCode = pf.backend->builtInCode(pressed);
    // An action is stored as Alt and a key, so Enter is refused because Alt+Enter is taken, and
    // Alt (56) because it is the modifier itself. Nothing has been changed yet at this point.
    if (act && (pressedCode == kEnter || pressedCode == 56)) {
        pf.optionsScreen.note = "Alt+Enter is fullscreen; choose another";
        return;
    }
    const std::string now = act ? "Alt+" + pressed : pressed;
    // Both the old key and what the new key gave have to be read before the first setEntry, which
    // alters the answers of keyFor and keyTarget.
    const std::string was = keyFor(pf, f.target);
    if (now == was) {
        pf.optionsScreen.note = std::string(f.label) + " stays on " + now;
        return;
    }
    const Target displaced = keyTarget(pf, now);
    setEntry(keys, now, f.target);
    // With no old key there is nothing to exchange, and what the new key gave before is simply
    // replaced.
    if (!was.empty()) {
        // A plain key that gets back its own key, or no action, is taken out of the settings.
        const Target own = isAlt(was) ? Target{} : key(pf.backend->builtInCode(was));
        // Say Enter and Space are exchanged: both get entries, Space giving 28 and Enter 57. If
        // the Enter row is then put back on Enter, the displaced 57 is what Space gives by itself,
        // so the entry of Space is erased instead of being kept as a needless one.
        if (displaced == own && !isAlt(was)) std::erase_if(keys, [&](const auto& e) { return e.first == was; });
        else setEntry(keys, was, isAlt(was) && displaced.comfort == Comfort::None ? Target{} : displaced);
    }
    applyInput(pf, std::string(f.label) + ": " + now);
}

// The same exchange as for keys, but with no built-in layout to return to, so entries are
// overwritten and not erased. pressed is not empty (captured sees to that), so it cannot match a
// row that has no button.
void remapButton(Platform& pf, const Function& f, const std::string& pressed) {
    Entries& buttons = pf.settings.settings.input.buttons;
    const std::string was = buttonFor(pf, f.target);
    if (pressed == was) {
        pf.optionsScreen.note = std::string(f.label) + " stays on " + pressed;
        return;
    }
    const Target* had = entry(buttons, pressed);
    // Copied by value because the setEntry below overwrites the very entry that had points to.
    const Target displaced = had != nullptr ? *had : Target{};
    setEntry(buttons, pressed, f.target);
    if (!was.empty()) setEntry(buttons, was, displaced);
    applyInput(pf, std::string(f.label) + ": " + pressed);
}

// The flag and the backend's capture mode must change together: with the flag alone cleared, the
// backend would still be capturing while this screen ignores physical events.
void stopCapture(Platform& pf) {
    pf.optionsScreen.capturing = false;
    pf.backend->capturePhysical(false);
}

void captured(Platform& pf, const InputEvent& e) {
    OptionsScreen& o = pf.optionsScreen;
    const bool button = e.a == 1;
    const std::string name = pf.backend->physicalName(e.code, button);
    // A key or button without a name cannot be stored in the settings, so it is ignored and the
    // capture goes on waiting.
    if (name.empty()) return;
    // Esc ends the capture on the Gamepad page too, so that a player without a gamepad at hand can
    // get out. It follows that a key whose built-in code is Esc cannot be picked for a row.
    if (!button && pf.backend->builtInCode(name) == kEsc) {
        stopCapture(pf);
        o.note = "kept as it was";
        return;
    }
    // A key pressed on the Gamepad page, or a button on the other two, matches no branch and
    // leaves the capture running. Indexing by row stays within the table because choose starts a
    // capture only on rows before "Back".
    if (o.page == OptionsScreen::Page::Keys && !button) {
        stopCapture(pf);
        remapKey(pf, kKeyFunctions[o.row], name);
    } else if (o.page == OptionsScreen::Page::Actions && !button) {
        stopCapture(pf);
        remapKey(pf, kActionFunctions[o.row], name);
    } else if (o.page == OptionsScreen::Page::Gamepad && button) {
        stopCapture(pf);
        remapButton(pf, kPadFunctions[o.row], name);
    }
}

// step is -1 or 1. Each case changes the live value in d and copies just that one into the
// settings, so other live values that differ from the settings do not find their way into the
// file.
void changeMain(Platform& pf, int step) {
    OptionsScreen& o = pf.optionsScreen;
    DisplayOptions& d = o.display;
    Settings& s = pf.settings.settings;
    auto window = [&](const std::string& what) {
        pf.backend->applyDisplay(d);
        save(pf, what);
    };
    switch (o.row) {
    case Scale:
        // Scale and volume stop at their ends while the chip and slot rows wrap round. Enter comes
        // here with step 1, so on those two rows it can only go up.
        d.scale = std::clamp(d.scale + step, 1, kMaxScale);
        s.scale = d.scale;
        window("scale " + std::to_string(d.scale));
        break;
    case Fullscreen:
        d.fullscreen = !d.fullscreen;
        s.fullscreen = d.fullscreen;
        // Leaves the same two marks as a Comfort::Fullscreen event does in applyComfort, so the
        // pacing state agrees with the window whichever way the switch was made.
        pf.pacing.fullscreen = d.fullscreen;
        pf.pacing.fullscreenChanged = true;
        window(d.fullscreen ? "fullscreen" : "windowed");
        break;
    case Aspect:
        s.aspect43 = d.aspect43 = !d.aspect43;
        window(d.aspect43 ? "4:3 picture" : "square pixels");
        break;
    case Smooth:
        s.smooth = d.smooth = !d.smooth;
        window(d.smooth ? "smooth scaling" : "sharp pixels");
        break;
    case Volume:
        // Steps of ten from the present value, cut at the ends: 95 goes up to 100, and from there
        // down to 90.
        d.volume = std::clamp(d.volume + 10 * step, 0, 100);
        s.volume = d.volume;
        window("volume " + std::to_string(d.volume) + "%");
        break;
    case Chip: {
        const std::vector<std::string>& chips = oplChipNames();
        const std::string now = o.chip.empty() ? defaultOplChip() : o.chip;
        const auto at = std::find(chips.begin(), chips.end(), now);
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(chips.size());
        // n is added because % keeps the sign of a negative left side: with three chips, Left on
        // the first gives (0 - 1 + 3) % 3 = 2, the last. A name that is not in the list leads to
        // the first chip in either direction. The list must hold at least one name.
        const std::ptrdiff_t i = at == chips.end() ? 0 : ((at - chips.begin()) + step + n) % n;
        o.chip = s.chip = chips[static_cast<std::size_t>(i)];
        selectOplChip(pf, o.chip);
        save(pf, "FM chip " + o.chip);
        break;
    }
    case FrameRate:
        s.frameRate = pf.pacing.showFrameRate = !pf.pacing.showFrameRate;
        // Starts the measure afresh, so that the first figure shown does not span the time the
        // display was off.
        pf.pacing.counting = false;
        save(pf, pf.pacing.showFrameRate ? "frame rate shown" : "frame rate hidden");
        break;
    case Png:
        s.pngScreenshots = d.pngScreenshots = !d.pngScreenshots;
        window(d.pngScreenshots ? "F12 also writes a PNG" : "F12 writes the BMP only");
        break;
    case Slot:
        // Slots are numbered from 1, so the sum is done from 0 and shifted back: Left on slot 1
        // gives kSlots. The choice is not a setting and is not saved; optionsScreenEvent reads the
        // new slot afterwards.
        pf.states.slot = (pf.states.slot - 1 + step + StateKeys::kSlots) % StateKeys::kSlots + 1;
        o.note = "Alt+S and Alt+L act on slot " + std::to_string(pf.states.slot);
        break;
    default: break;
    }
}

void choose(Platform& pf) {
    OptionsScreen& o = pf.optionsScreen;
    const int last = rowsOf(o.page) - 1;
    if (o.page == OptionsScreen::Page::Main) {
        if (o.row == KeysRow || o.row == ActionsRow || o.row == GamepadRow) {
            o.page = o.row == KeysRow      ? OptionsScreen::Page::Keys
                     : o.row == ActionsRow ? OptionsScreen::Page::Actions
                                           : OptionsScreen::Page::Gamepad;
            o.row = 0;
            o.note.clear();
        } else if (o.row == BackRow) {
            toggleOptionsScreen(pf);
        } else {
            changeMain(pf, 1);
        }
        return;
    }
    if (o.row == last) {
        // The row is worked out from the page being left, so it has to come before the page is set
        // to Main. The player lands on the row the page was entered from.
        o.row = rowOfPage(o.page);
        o.page = OptionsScreen::Page::Main;
        return;
    }
    // From here optionsScreenEvent drops ordinary key presses and passes physical events to
    // captured, until stopCapture.
    o.capturing = true;
    o.note = o.page == OptionsScreen::Page::Keys      ? "press the new key (Esc: keep)"
             : o.page == OptionsScreen::Page::Actions ? "press the new key, Alt or not (Esc: keep)"
                                                      : "press the new button (Esc: keep)";
    pf.backend->capturePhysical(true);
}

// The chosen state slot is read when the screen opens and when another is chosen.
void refreshSlot(Platform& pf) {
    OptionsScreen& o = pf.optionsScreen;
    if (!o.open || o.slotRead == pf.states.slot) return;
    // The view is cleared first and the slot marked as read whatever readSlot returns, so a slot
    // that cannot be read shows as empty and is not tried again at each key press.
    o.slotShown = StateSlotView{};
    if (o.readSlot) o.readSlot(pf.states.slot, o.slotShown);
    o.slotRead = pf.states.slot;
}

std::string onOff(bool b) { return b ? "on" : "off"; }

std::string row(const std::string& label, const std::string& value) {
    std::string l = label;
    // Values start in column 20, or one space after a longer label. The whole is cut to the 36
    // characters drawOptionsScreen draws, which leaves 16 for the value after a short label.
    l.resize(std::max<std::size_t>(l.size() + 1, 20), ' ');
    return (l + value).substr(0, 36);
}

}  // namespace

void toggleOptionsScreen(Platform& pf) {
    OptionsScreen& o = pf.optionsScreen;
    if (pf.backend == nullptr || pf.backend->simulated()) return;  // headless runs never see it
    // Without this the backend would stay in capture mode after the screen has closed.
    if (o.capturing) stopCapture(pf);
    o.open = !o.open;
    o.page = OptionsScreen::Page::Main;
    o.row = 0;
    o.note.clear();
    // Slots start at 1, so 0 forces a new read on opening, even for the same slot, which may have
    // been saved to since. When closing, refreshSlot does nothing.
    o.slotRead = 0;
    refreshSlot(pf);
}

void optionsScreenEvent(Platform& pf, const InputEvent& e) {
    OptionsScreen& o = pf.optionsScreen;
    if (e.kind == InputEvent::Kind::Physical) {
        if (o.capturing) captured(pf, e);
        return;
    }
    // During a capture ordinary presses are dropped, so the key meant for the mapping cannot also
    // move the selection or leave the page.
    if (e.kind != InputEvent::Kind::KeyDown || o.capturing) return;
    const int rows = rowsOf(o.page);
    switch (e.code) {
    // Adding rows - 1 steps back without going negative: from row 0 of the main page, (0 + 13 - 1)
    // % 13 = 12, the "Back" row.
    case kUp: o.row = (o.row + rows - 1) % rows; break;
    case kDown: o.row = (o.row + 1) % rows; break;
    case kLeft:
    case kRight:
        if (o.page == OptionsScreen::Page::Main && o.row < KeysRow) changeMain(pf, e.code == kLeft ? -1 : 1);
        break;
        break;
    case kEnter:
    case kSpace: choose(pf); break;
    case kEsc:
        if (o.page == OptionsScreen::Page::Main) {
            toggleOptionsScreen(pf);
        } else {
            o.row = rowOfPage(o.page);
            o.page = OptionsScreen::Page::Main;
            o.note.clear();
        }
        break;
    default: break;
    }
    refreshSlot(pf);
}

std::vector<std::string> optionsScreenLines(const Platform& pf, int& selected) {
    const OptionsScreen& o = pf.optionsScreen;
    const DisplayOptions& d = o.display;
    std::vector<std::string> lines;
    // The title and a blank line stand before the rows on every page, which is what turns a row
    // number into a line index at the end.
    const int first = 2;
    if (o.page == OptionsScreen::Page::Main) {
        // The window size shown is for a 320 x 200 picture, stretched to 240 lines for 4:3: at
        // scale 3 that is 960 x 720, or 960 x 600 with square pixels.
        lines = {"OPTIONS", "",
                 row("Window scale", std::to_string(d.scale) + " (" + std::to_string(320 * d.scale) + " x " +
                                         std::to_string((d.aspect43 ? 240 : 200) * d.scale) + ")"),
                 row("Fullscreen", onOff(d.fullscreen)),
                 row("4:3 picture", onOff(d.aspect43)),
                 row("Smooth scaling", onOff(d.smooth)),
                 row("Volume", std::to_string(d.volume) + "%"),
                 row("FM chip", o.chip.empty() ? defaultOplChip() : o.chip),
                 row("Frame rate", onOff(pf.pacing.showFrameRate)),
                 row("PNG screenshots", onOff(d.pngScreenshots)),
                 row("State slot", std::to_string(pf.states.slot) + "  " +
                                       (o.slotRead != pf.states.slot ? "" : o.slotShown.taken ? o.slotShown.when : "empty")),
                 "Keys...", "Actions...", "Gamepad...", "Back to the game"};
        // What rewind keeps in memory, and its bound.
        const RewindMemory m = rewindMemory(pf);
        // Kept frames turned into seconds of play: timer units per frame times microseconds per
        // unit.
        const double seconds = static_cast<double>(m.frames) * kFrameUnits * kTimerUnitMicros / 1e6;
        char memory[64];
        std::snprintf(memory, sizeof memory, "Rewind %.1f/%zu MB, %.0f s", static_cast<double>(m.used) / (1 << 20),
                      m.budget >> 20, seconds);
        // Added after the last row, so these lines cannot be selected and do not shift the row
        // numbers.
        lines.push_back("");
        lines.push_back(memory);
    } else if (o.page == OptionsScreen::Page::Keys || o.page == OptionsScreen::Page::Actions) {
        const bool keys = o.page == OptionsScreen::Page::Keys;
        lines = {keys ? "OPTIONS: KEYS" : "OPTIONS: ACTIONS (ALT + KEY)", ""};
        auto add = [&](const Function& f) {
            const std::string k = keyFor(pf, f.target);
            lines.push_back(row(f.label, k.empty() ? "none" : k));
        };
        if (keys) std::for_each(std::begin(kKeyFunctions), std::end(kKeyFunctions), add);
        else std::for_each(std::begin(kActionFunctions), std::end(kActionFunctions), add);
        lines.push_back("Back");
    } else {
        lines = {"OPTIONS: GAMEPAD", ""};
        for (const Function& f : kPadFunctions) {
            const std::string b = buttonFor(pf, f.target);
            lines.push_back(row(f.label, b.empty() ? "none" : b));
        }
        lines.push_back("Back");
    }
    selected = first + o.row;
    // Each page ends with a blank line, the note and the hint. drawOptionsScreen colours the last
    // two lines by counting from the end, so nothing may be added after them.
    lines.push_back("");
    lines.push_back(o.note.substr(0, 36));
    lines.push_back(o.capturing                            ? ""
                    : o.page == OptionsScreen::Page::Main ? "Arrows change, Enter, Esc leaves"
                    : o.page == OptionsScreen::Page::Gamepad ? "Enter, then the new button"
                                                             : "Enter, then the new key");
    if (o.page == OptionsScreen::Page::Gamepad) lines.back() += "; Back+Start opens";
    return lines;
}

void drawOptionsScreen(const Platform& pf, std::array<std::uint32_t, 320 * 200>& argb) {
    constexpr std::uint32_t kDim = 0xA0000000u, kPanel = 0xF0142040u, kBar = 0xFF3868B8u;
    constexpr std::uint32_t kText = 0xFFFFFFFFu, kTitle = 0xFFFFFF55u, kNote = 0xFF90F090u;
    argb.fill(kDim);
    // Clipped to the 320 x 200 picture, so a rectangle may reach over an edge without writing
    // outside the array.
    auto box = [&](int x0, int y0, int w, int h, std::uint32_t c) {
        for (int y = std::max(y0, 0); y < std::min(y0 + h, 200); ++y)
            for (int x = std::max(x0, 0); x < std::min(x0 + w, 320); ++x) argb[static_cast<std::size_t>(y * 320 + x)] = c;
    };
    box(8, 4, 304, 192, kPanel);
    int selected = 0;
    const std::vector<std::string> lines = optionsScreenLines(pf, selected);
    // The chosen state slot's picture, beside the rows that lead to the other pages.
    const OptionsScreen& o = pf.optionsScreen;
    // Drawn only when the view held belongs to the slot now chosen, or the picture of another slot
    // would appear beside its number.
    if (o.page == OptionsScreen::Page::Main && o.slotRead == pf.states.slot && o.slotShown.taken) {
        constexpr int x0 = 224, y0 = 100;
        // One pixel larger on each side than the 80 x 50 picture, which leaves a white frame round
        // it.
        box(x0 - 1, y0 - 1, 82, 52, kText);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x) {
                const std::size_t c = o.slotShown.picture[static_cast<std::size_t>(y * 80 + x)];
                // Widens a 6-bit colour to 8 bits by repeating its top two bits at the bottom, so
                // that both ends are reached: 0 stays 0, 32 becomes 130 and 63 becomes 255. A
                // plain shift would stop at 252.
                auto widen = [](std::uint8_t v) { return static_cast<std::uint32_t>(((v & 63) << 2) | ((v & 63) >> 4)); };
                argb[static_cast<std::size_t>((y0 + y) * 320 + x0 + x)] = 0xFF000000u | widen(o.slotShown.palette[3 * c]) << 16 |
                                                                         widen(o.slotShown.palette[3 * c + 1]) << 8 |
                                                                         widen(o.slotShown.palette[3 * c + 2]);
            }
    }
    const std::uint8_t* font = romCharacterSet();
    const std::size_t noteLine = lines.size() - 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int y0 = 8 + 8 * static_cast<int>(i);
        // The panel ends at y 196, so the 23 lines from y 8 to y 184 fit and later ones are left
        // out.
        if (y0 + 8 > 196) break;
        if (static_cast<int>(i) == selected) box(12, y0 - 1, 296, 10, kBar);
        const std::uint32_t colour = i == 0 ? kTitle : i >= noteLine ? kNote : kText;
        for (std::size_t c = 0; c < lines[i].size() && c < 36; ++c) {
            // Eight bytes for each character, one per pixel row with the leftmost pixel in the top
            // bit. The cast keeps characters above 127 from giving a negative offset.
            const std::uint8_t* glyph = font + 8 * static_cast<unsigned char>(lines[i][c]);
            for (int r = 0; r < 8; ++r)
                for (int b = 0; b < 8; ++b)
                    if ((glyph[r] & (0x80 >> b)) != 0) argb[static_cast<std::size_t>((y0 + r) * 320 + 16 + 8 * static_cast<int>(c) + b)] = colour;
        }
    }
}

void runOptionsScreen(Platform& pf) {
    OptionsScreen& o = pf.optionsScreen;
    if (!o.open || pf.backend == nullptr) return;
    pf.backend->pauseAudio(true);
    std::array<std::uint32_t, 320 * 200> picture{};
    std::vector<std::string> shown;
    auto show = [&] {
        int selected = 0;
        std::vector<std::string> lines = optionsScreenLines(pf, selected);
        // The selected index is added to the lines only for the comparison: moving the bar changes
        // no text, and without it the screen would not be redrawn.
        lines.push_back(std::to_string(selected));
        if (lines == shown) return;
        shown = lines;
        drawOptionsScreen(pf, picture);
        pf.backend->setOverlay(picture.data());
    };
    // Both ways out take the overlay down and let the sound go on; an exception that comes up
    // through the event pump is passed on after that.
    try {
        while (o.open && !pf.exiting) {
            show();
            // The wait keeps the loop from using a whole processor, while signals and window
            // events are still looked at about every 15 ms.
            pf.backend->sleepUntilMicros(pf.backend->nowMicros() + kPollMicros);
            if (const int s = pendingExitSignal()) requestCleanExit(pf, exitStatusOfSignal(s));
            pumpBackendEvents(pf);
        }
    } catch (...) {
        pf.backend->setOverlay(nullptr);
        pf.backend->pauseAudio(false);
        throw;
    }
    pf.backend->setOverlay(nullptr);
    pf.backend->pauseAudio(false);
    // The time spent on the screen must not count as one very slow frame, so the next frame end
    // starts a new measure.
    pf.pacing.counting = false;
}

}  // namespace qx
