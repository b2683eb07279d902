// The options screen: the window's own menu over the paused game (window scale, fullscreen, the
// 4:3 picture, smooth scaling, volume, FM chip, the frame-rate display, PNG screenshots, and the
// key and gamepad mapping). It is drawn over the picture by the backend, never into the game's
// pages; every change applies at once and is written to the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/settings.h"

namespace qx {

struct Platform;
struct InputEvent;

// The settings file of a window run and what the run made of it.
struct PlayerSettings {
    Settings settings;
    std::string path;              // empty: none is read or written (headless, no home folder)
    bool exists = false, clean = true;  // clean false: it has entries that could not be read, and is never written over
};

// A save state slot as the screen shows it: when it was taken and its small picture.
struct StateSlotView {
    bool taken = false;
    std::string when;                          // "17:20 3 Jan", local time
    std::array<std::uint8_t, 80 * 50> picture{};  // colour indices
    std::array<std::uint8_t, 768> palette{};      // 6-bit r, g, b
};

struct OptionsScreen {
    enum class Page { Main, Keys, Actions, Gamepad };
    bool open = false;
    Page page = Page::Main;
    int row = 0;
    bool capturing = false;   // waiting for the new key or button of the row
    DisplayOptions display;   // the window's options as they are now
    std::string chip;         // the FM chip as it is now (empty: the default)
    std::string note;         // what the last change did, on the screen's last line
    // Reads a slot of the game being played (set by the shell); the screen shows the chosen one.
    std::function<bool(int slot, StateSlotView& view)> readSlot;
    StateSlotView slotShown;
    int slotRead = 0;         // the slot slotShown holds (0: none read yet)
};

// The options screen opens (the Options action) or, when open, closes.
void toggleOptionsScreen(Platform& pf);
// A key, button or physical event while the screen is open.
void optionsScreenEvent(Platform& pf, const InputEvent& e);
// Holds the run while the screen is open: the window stays alive, the sound stands still.
void runOptionsScreen(Platform& pf);

// The screen's lines as they are shown (40 characters at most each); the selected row's index
// into them in `selected`.
std::vector<std::string> optionsScreenLines(const Platform& pf, int& selected);
// The screen as the backend lays it over the picture.
void drawOptionsScreen(const Platform& pf, std::array<std::uint32_t, 320 * 200>& argb);

}  // namespace qx
