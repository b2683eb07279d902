// The window backend on SDL's display-less drivers: keys arrive as set-1 codes at the next frame,
// closing the window is the clean exit, and the audio callback's output reaches --audio-out.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_status.h"
#include "runtime_fixture.h"
#include "support/sdl_keys_pushed.h"

namespace qx {
namespace {

// The window's notices (frame rate, rewind, the states with their times, errors naming files)
// are drawn whole: every letter, digit and mark they use has a glyph.
TEST(RuntimeSdlStatus, TheStatusLineDrawsEveryCharacterOfItsNotices) {
    const std::string texts[] = {"12.8 FPS x3 PAUSED REWIND", "state 1 of 2027-01-03 18:10:02 loaded",
                                 "cannot load state 9: /tmp/my_game (2)/GAME.state9 is of another game; 100% sure?",
                                 "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 '\"+=*<>[]#&!,"};
    for (const std::string& t : texts)
        for (char c : t) EXPECT_TRUE(statusLineDraws(c)) << "'" << c << "' in " << t;
}

TEST(RuntimeSdlKeys, EveryNamedKeyHasAPhysicalKey) {
    std::set<int> reachable;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) reachable.insert(scanCodeFromSdl(s));
    for (int code = 1; code < 128; ++code)
        if (!keyNameFromCode(code).empty()) {
            EXPECT_TRUE(reachable.count(code)) << keyNameFromCode(code);
        }
    // The separate arrow and editing keys give their keypad twins' codes.
    struct Case {
        SDL_Scancode sdl;
        int code;
    };
    for (const Case& c : {Case{SDL_SCANCODE_UP, 72}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_LEFT, 75}, {SDL_SCANCODE_RIGHT, 77},
                          {SDL_SCANCODE_DOWN, 80}, {SDL_SCANCODE_PAGEUP, 73}, {SDL_SCANCODE_PAGEDOWN, 81},
                          {SDL_SCANCODE_DELETE, 83}, {SDL_SCANCODE_RCTRL, 29}, {SDL_SCANCODE_RALT, 56},
                          {SDL_SCANCODE_KP_ENTER, 28}, {SDL_SCANCODE_F12, 88}})
        EXPECT_EQ(scanCodeFromSdl(c.sdl), c.code) << SDL_GetScancodeName(c.sdl);
    EXPECT_EQ(scanCodeFromSdl(SDL_SCANCODE_PRINTSCREEN), 0);
}

using test::pushKey;

// Keys pushed into SDL's queue while frames run, then the window closed.
void runWindowScenario() {
    std::string error;
    std::unique_ptr<Backend> backend = makeSdlBackend(DisplayOptions{}, error);
    if (!backend) {
        std::printf("SDL has no display-less driver here: %s\n", error.c_str());
        return;
    }
    test::HeadlessPlatform dirs;  // only for its temporary directory
    const std::string dir = dirs.tempDir();
    Platform pf;
    pf.backend = backend.get();
    RunOptions o;
    o.audioOut = dir + "/music.wav";
    o.recordFile = dir + "/rec.txt";
    struct Tone : AudioSource {
        void render(std::int16_t* out, int n, int) override { std::fill(out, out + 2 * n, std::int16_t{500}); }
    } tone;
    backend->setAudioSource(&tone);
    ASSERT_TRUE(setUpHarness(pf, o, error)) << error;
    enterPlanarVideo(pf);
    Word flag[1];
    auto frame = [&] {
        startFrameTimer(pf, flag, kFrameUnits);
        takeKeySnapshot(pf);
        readControls(pf);
        showPage(pf, 0);
        awaitFrameTimer(pf);
    };
    // What arrives while frame k runs enters the key table when frame k + 1 starts.
    auto seen = [&] {
        frame();
        return pf.input.snapshot[scan::Up] & 3;
    };
    pushKey(SDL_SCANCODE_UP, true);
    EXPECT_EQ(seen(), 0);
    EXPECT_EQ(seen(), 3);
    pushKey(SDL_SCANCODE_UP, true, true);  // the desktop's repeat is not the game's
    EXPECT_EQ(seen(), 1);
    EXPECT_EQ(seen(), 1);
    pushKey(SDL_SCANCODE_UP, false);
    EXPECT_EQ(seen(), 1);
    EXPECT_EQ(seen(), 0);
    pushKey(SDL_SCANCODE_UP, true);
    pushKey(SDL_SCANCODE_UP, false);
    EXPECT_EQ(seen(), 0);
    EXPECT_EQ(seen(), 2);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(frame(), ExitRequest);
    EXPECT_NO_THROW(frame());  // the clean exit's waits are not interrupted again
    backend->setAudioSource(nullptr);
    finishHarness(pf);
    backend.reset();
    // No repeated press is recorded: a replay repeats held keys by itself.
    std::ifstream rec(o.recordFile);
    const std::string text{std::istreambuf_iterator<char>(rec), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("\n1 down UP\n5 up UP\n7 down UP\n7 up UP\n"), std::string::npos) << text;
    // Eight frames of 78 ms at least: the callback's (or, without a device, the wall clock's) music.
    const auto bytes = std::filesystem::file_size(o.audioOut);
    EXPECT_GT(bytes, 44u + 44100 * 4 / 4);
    std::ifstream wav(o.audioOut, std::ios::binary);
    std::vector<char> head(48);
    wav.read(head.data(), 48);
    EXPECT_EQ(std::string(head.data(), 4), "RIFF");
    EXPECT_EQ(static_cast<unsigned char>(head[44]), 500 & 0xFF);
}

// Alt + Enter is the window's: neither key reaches the game. Alt alone, or Alt with another key,
// still does.
TEST(RuntimeSdlBackend, TheFullscreenCombinationStaysOutOfTheGame) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<Backend> backend = makeSdlBackend(DisplayOptions{}, error);
    ASSERT_NE(backend, nullptr) << error;
    struct Press {
        SDL_Scancode key;
        bool down, repeat;
    };
    constexpr SDL_Scancode alt = SDL_SCANCODE_LALT, enter = SDL_SCANCODE_RETURN, x = SDL_SCANCODE_X;
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::string seen;  // "+code" for a press, "-code" for a release
    };
    const Case cases[] = {
        {"alt enter", {{alt, true, false}, {enter, true, false}, {enter, false, false}, {alt, false, false}}, ""},
        {"alt released first", {{alt, true, false}, {enter, true, false}, {alt, false, false}, {enter, false, false}}, ""},
        {"held with repeats", {{alt, true, false}, {alt, true, true}, {enter, true, false}, {enter, true, true}, {enter, false, false},
                               {alt, false, false}}, ""},
        {"alt alone", {{alt, true, false}, {alt, true, true}, {alt, false, false}}, "+56-56"},
        {"alt with a key", {{alt, true, false}, {x, true, false}, {x, false, false}, {alt, false, false}}, "+56+45-45-56"},
        {"enter alone", {{enter, true, false}, {enter, true, true}, {enter, false, false}}, "+28-28"},
        {"right alt", {{SDL_SCANCODE_RALT, true, false}, {enter, true, false}, {enter, false, false}, {SDL_SCANCODE_RALT, false, false}}, ""},
    };
    for (const Case& c : cases) {
        for (const Press& p : c.presses) pushKey(p.key, p.down, p.repeat);
        std::vector<InputEvent> events;
        backend->pollEvents(events);
        std::string seen;
        for (const InputEvent& e : events)
            if (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp)
                seen += (e.kind == InputEvent::Kind::KeyDown ? "+" : "-") + std::to_string(e.code);
        EXPECT_EQ(seen, c.seen) << c.name;
    }
}

// Frames that read the key table once each, as every game loop does; the snapshot of `code` per frame.
std::vector<int> runFrames(Platform& pf, int frames, int code, const std::function<void(int)>& beforeFrame) {
    Word flag[1];
    std::vector<int> seen;
    for (int k = 0; k < frames; ++k) {
        beforeFrame(k);
        startFrameTimer(pf, flag, kFrameUnits);
        takeKeySnapshot(pf);
        readControls(pf);
        seen.push_back(keyState(pf, code));
        awaitFrameTimer(pf);
    }
    return seen;
}

// A key held in a window repeats at the game's rate on the game's clock, whatever the desktop
// repeats: its recording replayed headless gives the same key states frame by frame.
TEST(RuntimeSdlBackend, ARecordedWindowRunReplaysExactly) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<Backend> backend = makeSdlBackend(DisplayOptions{}, error);
    ASSERT_NE(backend, nullptr) << error;
    test::HeadlessPlatform replay;
    const std::string dir = replay.tempDir();
    const std::string rec = dir + "/rec.txt";
    std::vector<int> window;
    {
        Platform pf;
        pf.backend = backend.get();
        RunOptions o;
        o.recordFile = rec;
        ASSERT_TRUE(setUpHarness(pf, o, error)) << error;
        enterPlanarVideo(pf);
        window = runFrames(pf, 16, scan::Up, [](int k) {
            if (k == 1) pushKey(SDL_SCANCODE_UP, true);
            if (k > 1 && k < 12) pushKey(SDL_SCANCODE_UP, true, true);  // the desktop repeats every frame
            if (k == 12) pushKey(SDL_SCANCODE_UP, false);
        });
        finishHarness(pf);
    }
    backend.reset();
    std::ifstream recorded(rec);
    const std::string text{std::istreambuf_iterator<char>(recorded), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(replay.start(RunOptions{}, text)) << text;
    enterPlanarVideo(replay.pf);
    const std::vector<int> replayed = runFrames(replay.pf, 16, scan::Up, [](int) {});
    EXPECT_EQ(window, replayed);
    // Down at frame 2, held, repeated 500 ms later and every 33 ms after (a new press each frame).
    EXPECT_EQ(window[2], 3);
    EXPECT_EQ(window[3], 1);
    EXPECT_EQ(window[9], 3);
    EXPECT_EQ(window[14], 0);
}

// A game port never reads 0 (that is a measurement that failed): a stick held fully left or up
// must read above 0, and the readings rise with the stick.
TEST(RuntimeSdlBackend, StickReadingsRiseAndNeverReadZero) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the dummy window has no focus
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    std::string error;
    DisplayOptions options;
    options.input.gamepads = false;  // a gamepad is read as a joystick only when it gives no keys
    std::unique_ptr<Backend> backend = makeSdlBackend(options, error);
    ASSERT_NE(backend, nullptr) << error;
    std::vector<InputEvent> events;
    backend->pollEvents(events);
    JoystickReading previous{};
    for (Sint16 v : {Sint16{-32768}, Sint16{-16384}, Sint16{0}, Sint16{16384}, Sint16{32767}}) {
        SDL_JoystickSetVirtualAxis(stick, 0, v);
        SDL_JoystickSetVirtualAxis(stick, 1, v);
        JoystickReading r;
        ASSERT_TRUE(backend->readJoystick(0, r)) << v;
        EXPECT_GT(r.x, 0) << v;
        EXPECT_GT(r.y, 0) << v;
        if (v != -32768) {
            EXPECT_GT(r.x, previous.x) << v;
        }
        previous = r;
    }
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    backend.reset();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST(RuntimeSdlBackend, KeysFramesCloseAndAudio) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    runWindowScenario();
}

TEST(RuntimeSdlBackend, WithoutAnAudioDeviceTheFileStillGetsTheMusic) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    runWindowScenario();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace qx
