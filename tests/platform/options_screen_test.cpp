// The options screen in a window (SDL's display-less driver), driven by keys pushed on the desktop
// through the backend's event path: Alt+O opens it over the paused game, every change applies at
// once and goes into the settings file (its comments kept), and a new key swaps with the old one.
#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/harness.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "support/scenario.h"
#include "support/sdl_keys_pushed.h"

namespace qx {
namespace {

using test::pushKey;

void tap(SDL_Scancode k) {
    pushKey(k, true);
    pushKey(k, false);
}

struct OptionsScreenInAWindow : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<Backend> backend;
    Platform pf;
    std::string settingsPath;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        settingsPath = dir.file("settings.toml");
        std::ofstream(settingsPath, std::ios::binary) << "# the player's own note\n[window]\nscale = 3  # fits the laptop\n";
        std::vector<std::string> notes;
        pf.settings.path = settingsPath;
        ASSERT_TRUE(readSettings(settingsPath, pf.settings.settings, pf.settings.exists, notes));
        RunOptions o;
        optionsFromSettings(pf.settings.settings, o);
        o.display.audio = false;
        o.recordFile = dir.file("rec.txt");
        std::string error;
        backend = makeSdlBackend(o.display, error);
        ASSERT_NE(backend, nullptr) << error;
        pf.backend = backend.get();
        pf.optionsScreen.display = o.display;
        ASSERT_TRUE(setUpHarness(pf, o, error)) << error;
    }
    void TearDown() override {
        finishHarness(pf);
        backend.reset();
    }
    // What the desktop sent is handled, as at the end of a frame or in the screen's own loop.
    void handle() { pumpBackendEvents(pf); }
    void altO() {
        pushKey(SDL_SCANCODE_LALT, true);
        tap(SDL_SCANCODE_O);
        pushKey(SDL_SCANCODE_LALT, false);
        handle();
    }
    std::string line(int n) {
        int selected = 0;
        return optionsScreenLines(pf, selected)[static_cast<std::size_t>(n)];
    }
    std::string selectedLine() {
        int selected = 0;
        return optionsScreenLines(pf, selected)[static_cast<std::size_t>(selected)];
    }
    std::vector<InputEvent> keysNow(SDL_Scancode k) {
        tap(k);
        std::vector<InputEvent> events;
        backend->pollEvents(events);
        return events;
    }
};

TEST_F(OptionsScreenInAWindow, ChangesApplyAtOnceAndAreKept) {
    altO();
    ASSERT_TRUE(pf.optionsScreen.open);
    EXPECT_EQ(selectedLine().rfind("Window scale", 0), 0u) << selectedLine();
    tap(SDL_SCANCODE_RIGHT);
    handle();
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 800);
    // Down to the volume, two steps down.
    for (int i = 0; i < 4; ++i) tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_LEFT);
    handle();
    EXPECT_EQ(selectedLine(), "Volume              80%");
    const std::string text = test::readTextFile(settingsPath);
    EXPECT_NE(text.find("# the player's own note\n[window]\nscale = 4  # fits the laptop\n"), std::string::npos) << text;
    EXPECT_NE(text.find("volume = 80"), std::string::npos) << text;
    // Escape leaves; none of the screen's keys reached the game.
    tap(SDL_SCANCODE_ESCAPE);
    handle();
    EXPECT_FALSE(pf.optionsScreen.open);
    finishHarness(pf);
    EXPECT_EQ(test::readTextFile(dir.file("rec.txt")).find("down"), std::string::npos) << test::readTextFile(dir.file("rec.txt"));
}

TEST_F(OptionsScreenInAWindow, ANewKeySwapsWithTheOldOneAndEscapeKeepsIt) {
    altO();
    for (int i = 0; i < 9; ++i) tap(SDL_SCANCODE_DOWN);  // Keys...
    tap(SDL_SCANCODE_RETURN);
    handle();
    EXPECT_EQ(line(0), "OPTIONS: KEYS");
    EXPECT_EQ(selectedLine(), "Up                  Up");
    tap(SDL_SCANCODE_RETURN);
    handle();
    ASSERT_TRUE(pf.optionsScreen.capturing);
    tap(SDL_SCANCODE_W);
    handle();
    EXPECT_EQ(selectedLine(), "Up                  W");
    // The next row kept as it was: Escape while waiting for the key.
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    handle();
    tap(SDL_SCANCODE_ESCAPE);
    handle();
    EXPECT_FALSE(pf.optionsScreen.capturing);
    EXPECT_TRUE(pf.optionsScreen.open);
    EXPECT_EQ(selectedLine(), "Down                Down");
    // An action: Alt and the new key; the old combination gives nothing then.
    tap(SDL_SCANCODE_ESCAPE);
    tap(SDL_SCANCODE_DOWN);  // Actions...
    tap(SDL_SCANCODE_RETURN);
    tap(SDL_SCANCODE_DOWN);  // Fast (held)
    tap(SDL_SCANCODE_RETURN);
    handle();
    tap(SDL_SCANCODE_G);
    handle();
    EXPECT_EQ(selectedLine(), "Fast (held)         Alt+G");
    tap(SDL_SCANCODE_ESCAPE);
    tap(SDL_SCANCODE_ESCAPE);
    handle();
    ASSERT_FALSE(pf.optionsScreen.open);

    // W gives the game Up now, and the Up arrow gives W's key: swapped, nothing lost.
    auto codeOf = [&](SDL_Scancode k) {
        const std::vector<InputEvent> events = keysNow(k);
        return events.empty() ? -1 : events[0].kind == InputEvent::Kind::Comfort ? -100 - events[0].code : events[0].code;
    };
    EXPECT_EQ(codeOf(SDL_SCANCODE_W), 72);
    EXPECT_EQ(codeOf(SDL_SCANCODE_UP), 17);
    EXPECT_EQ(codeOf(SDL_SCANCODE_DOWN), 80);
    const std::string text = test::readTextFile(settingsPath);
    for (const char* entry : {"\"W\" = \"UP\"", "\"Up\" = \"W\"", "\"Alt+G\" = \"fast\"", "\"Alt+F\" = \"none\""})
        EXPECT_NE(text.find(entry), std::string::npos) << entry << "\n" << text;
    // And the next run reads it back so.
    Settings again;
    bool exists = false;
    std::vector<std::string> notes;
    EXPECT_TRUE(readSettings(settingsPath, again, exists, notes)) << (notes.empty() ? "" : notes[0]);
    auto sorted = [](std::vector<std::pair<std::string, Target>> v) {
        std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return v;
    };
    EXPECT_EQ(sorted(again.input.keys), sorted(pf.settings.settings.input.keys));
}

// The chosen state slot: its time and its picture, read from the game's slots as it is chosen.
TEST_F(OptionsScreenInAWindow, TheChosenStateSlotShowsItsTimeAndPicture) {
    std::vector<int> asked;
    pf.optionsScreen.readSlot = [&](int slot, StateSlotView& v) {
        asked.push_back(slot);
        if (slot != 2) return false;
        v.taken = true;
        v.when = "12:34 05 Jan";
        v.picture.fill(1);
        v.palette[3] = 63;  // colour 1: red
        return true;
    };
    altO();
    for (int i = 0; i < 8; ++i) tap(SDL_SCANCODE_DOWN);  // State slot
    handle();
    EXPECT_EQ(selectedLine(), "State slot          1  empty");
    tap(SDL_SCANCODE_RIGHT);
    handle();
    EXPECT_EQ(selectedLine(), "State slot          2  12:34 05 Jan");
    EXPECT_EQ(pf.states.slot, 2);
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
    std::array<std::uint32_t, 320 * 200> picture{};
    drawOptionsScreen(pf, picture);
    EXPECT_EQ(picture[100 * 320 + 224], 0xFFFF0000u);
    EXPECT_EQ(picture[149 * 320 + 303], 0xFFFF0000u);
}

// A headless run never opens it: its frames stay those of the game alone.
TEST(OptionsScreen, AHeadlessRunNeverOpensIt) {
    std::unique_ptr<Backend> backend = makeHeadlessBackend();
    Platform pf;
    pf.backend = backend.get();
    feedInputEvent(pf, {InputEvent::Kind::Comfort, static_cast<int>(Comfort::Options), 1, 0}, true);
    EXPECT_FALSE(pf.optionsScreen.open);
}

}  // namespace
}  // namespace qx
