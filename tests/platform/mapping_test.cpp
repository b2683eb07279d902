// The input mapping in a window: physical keys and gamepad buttons as the scan codes the settings
// give them, and the player's own actions kept from the game.
#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/sdl/sdl_mapping.h"
#include "support/sdl_keys_pushed.h"

namespace qx {
namespace {

// Checks how named settings resolve to lookup tables and how key, button and stick input then
// becomes events. The helper here flattens an event list into one string, "+code" for down and
// "-code" for up, so a single comparison covers both content and order. Two tests call the
// resolver and the pad functions directly; the window tests open an SDL backend on dummy drivers,
// feed SDL its input and read the result through pollEvents. They poll once right after opening,
// so that start-up events do not land in the first expectation.
std::string seen(const std::vector<InputEvent>& events) {
    std::string s;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::KeyDown) s += "+" + std::to_string(e.code);
        else if (e.kind == InputEvent::Kind::KeyUp) s += "-" + std::to_string(e.code);
        else if (e.kind == InputEvent::Kind::Comfort && static_cast<Comfort>(e.code) == Comfort::Fullscreen)
            s += e.a ? "+fullscreen" : "-fullscreen";
        else if (e.kind == InputEvent::Kind::Comfort) s += std::string(e.a ? "+" : "-") + comfortName(static_cast<Comfort>(e.code));
    }
    return s;
}

TEST(InputMapping, SettingsNameKeysAndButtonsBySdlNames) {
    InputMapping m = defaultInputMapping();
    m.keys.emplace_back("W", Target{72, Comfort::None});
    // A target with scan code 0 and no comfort action is a valid entry: the key resolves to 0 and
    // no note is written about it.
    m.keys.emplace_back("Keypad 8", Target{0, Comfort::None});
    m.keys.emplace_back("PrintScreen", Target{0, Comfort::Pause});
    m.keys.emplace_back("Nokey", Target{72, Comfort::None});
    m.buttons.emplace_back("x", Target{57, Comfort::None});
    m.buttons.emplace_back("paddle9", Target{57, Comfort::None});
    std::vector<std::string> notes;
    const ResolvedMapping r = resolveMapping(m, notes);
    EXPECT_EQ(r.keys[SDL_SCANCODE_W].scanCode, 72);
    EXPECT_EQ(r.keys[SDL_SCANCODE_UP].scanCode, 72);  // the PC layout where nothing was said
    EXPECT_EQ(r.keys[SDL_SCANCODE_KP_8].scanCode, 0);
    EXPECT_EQ(r.keys[SDL_SCANCODE_PRINTSCREEN].comfort, Comfort::Pause);
    EXPECT_EQ(r.altKeys[SDL_SCANCODE_F], Comfort::Fast);
    // The Alt combinations have a table of their own, so giving plain W a scan code leaves Alt+W
    // empty.
    EXPECT_EQ(r.altKeys[SDL_SCANCODE_W], Comfort::None);
    EXPECT_EQ(r.buttons[SDL_CONTROLLER_BUTTON_X].scanCode, 57);
    EXPECT_EQ(r.buttons[SDL_CONTROLLER_BUTTON_A].scanCode, 28);
    EXPECT_EQ(r.buttons[SDL_CONTROLLER_BUTTON_BACK].scanCode, 15);
    // Only the two unknown names leave notes, keys before buttons. The assertion stops the test on
    // any other count, since both entries are indexed below.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("\"Nokey\": no key has that name"), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("\"paddle9\": no button has that name"), std::string::npos) << notes[1];
}

// The d-pad and the left stick both give the arrows: an arrow is let go only when neither holds it.
TEST(InputMapping, TheDpadAndTheStickShareTheArrows) {
    std::vector<std::string> notes;
    const ResolvedMapping m = resolveMapping(defaultInputMapping(), notes);
    PadKeys pad;
    std::vector<InputEvent> out;
    padButton(m, pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true, out);
    padStick(m, pad, 1, -30000, out);   // the stick up as well
    // The stick still holds the arrow, so this release adds no event, just as the stick's push
    // above added no second press.
    padButton(m, pad, SDL_CONTROLLER_BUTTON_DPAD_UP, false, out);
    EXPECT_EQ(seen(out), "+72");
    // An axis reaches about 32768, so the half is 16384 and the quarter 8192. A held arrow
    // survives 12000 and is let go at 4000, which keeps a stick resting near one threshold from
    // chattering.
    padStick(m, pad, 1, -12000, out);   // between a quarter and a half: still held
    padStick(m, pad, 1, -4000, out);    // back to the middle
    padStick(m, pad, 0, 20000, out);    // right
    // One axis value crosses both directions at once: the old arrow is released before the new one
    // is pressed, giving "-77+75".
    padStick(m, pad, 0, -20000, out);   // straight over to the left
    padStick(m, pad, 0, 0, out);
    padButton(m, pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true, out);
    padButton(m, pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false, out);
    padButton(m, pad, SDL_CONTROLLER_BUTTON_GUIDE, true, out);  // gives nothing
    EXPECT_EQ(seen(out), "+72-72+77-77+75-75+fast-fast");
}

using test::pushKey;

struct WindowMapping : ::testing::Test {
    std::unique_ptr<Backend> backend;
    void open(const DisplayOptions& options) {
        // SDL reads these variables when it starts its video and audio, so they have to be set
        // before the backend is made.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the dummy window has no focus
        std::string error;
        backend = makeSdlBackend(options, error);
        ASSERT_NE(backend, nullptr) << error;
    }
    std::string poll() {
        std::vector<InputEvent> events;
        backend->pollEvents(events);
        return seen(events);
    }
};

// A gamepad with no configuration: its buttons arrive as the scan codes of the keys they stand for,
// and it is not read as a game-port joystick.
TEST_F(WindowMapping, AGamepadButtonArrivesAsItsScanCode) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    DisplayOptions options;
    options.input.buttons.emplace_back("x", Target{57, Comfort::None});
    open(options);
    poll();
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    struct Step {
        int button = -1, axis = -1, value = 0;
        std::string seen;
    };
    const Step steps[] = {
        {SDL_CONTROLLER_BUTTON_A, -1, 1, "+28"},
        {SDL_CONTROLLER_BUTTON_A, -1, 0, "-28"},
        {SDL_CONTROLLER_BUTTON_START, -1, 1, "+1"},
        {SDL_CONTROLLER_BUTTON_START, -1, 0, "-1"},
        {SDL_CONTROLLER_BUTTON_X, -1, 1, "+57"},
        {SDL_CONTROLLER_BUTTON_X, -1, 0, "-57"},
        // Back held and Start pressed open the options screen; Back alone, or with another button,
        // is still Tab.
        {SDL_CONTROLLER_BUTTON_BACK, -1, 1, ""},
        {SDL_CONTROLLER_BUTTON_BACK, -1, 0, "+15-15"},
        {SDL_CONTROLLER_BUTTON_BACK, -1, 1, ""},
        {SDL_CONTROLLER_BUTTON_START, -1, 1, "+options"},
        {SDL_CONTROLLER_BUTTON_START, -1, 0, "-options"},
        {SDL_CONTROLLER_BUTTON_BACK, -1, 0, ""},
        {SDL_CONTROLLER_BUTTON_BACK, -1, 1, ""},
        {SDL_CONTROLLER_BUTTON_A, -1, 1, "+15+28"},
        {SDL_CONTROLLER_BUTTON_A, -1, 0, "-28"},
        {SDL_CONTROLLER_BUTTON_BACK, -1, 0, "-15"},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, 32767, "+77"},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, 0, "-77"},
    };
    for (const Step& s : steps) {
        if (s.button >= 0) SDL_JoystickSetVirtualButton(stick, s.button, static_cast<Uint8>(s.value));
        else SDL_JoystickSetVirtualAxis(stick, s.axis, static_cast<Sint16>(s.value));
        SDL_JoystickUpdate();
        EXPECT_EQ(poll(), s.seen) << s.button << " " << s.axis;
    }
    JoystickReading r;
    EXPECT_FALSE(backend->readJoystick(0, r));
    backend.reset();
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

TEST_F(WindowMapping, RemappedKeysAndTheAltCombinationsOfThePlayer) {
    DisplayOptions options;
    options.input.keys.emplace_back("W", Target{72, Comfort::None});
    options.input.keys.emplace_back("PrintScreen", Target{0, Comfort::Pause});
    open(options);
    poll();
    struct Case {
        const char* name;
        std::vector<std::pair<SDL_Scancode, bool>> keys;
        std::string seen;
    };
    constexpr SDL_Scancode alt = SDL_SCANCODE_LALT;
    const Case cases[] = {
        {"w as up", {{SDL_SCANCODE_W, true}, {SDL_SCANCODE_W, false}}, "+72-72"},
        {"alt f held", {{alt, true}, {SDL_SCANCODE_F, true}, {SDL_SCANCODE_F, false}, {alt, false}}, "+fast-fast"},
        {"alt let go first", {{alt, true}, {SDL_SCANCODE_T, true}, {alt, false}, {SDL_SCANCODE_T, false}}, "+turbo-turbo"},
        {"f alone", {{SDL_SCANCODE_F, true}, {SDL_SCANCODE_F, false}}, "+33-33"},
        {"alt with another key", {{alt, true}, {SDL_SCANCODE_X, true}, {SDL_SCANCODE_X, false}, {alt, false}}, "+56+45-45-56"},
        {"a plain action key", {{SDL_SCANCODE_PRINTSCREEN, true}, {SDL_SCANCODE_PRINTSCREEN, false}}, "+pause-pause"},
        // The state keys: a slot, save, load, and rewind held.
        {"alt 3 s l", {{alt, true}, {SDL_SCANCODE_3, true}, {SDL_SCANCODE_3, false}, {SDL_SCANCODE_S, true},
                       {SDL_SCANCODE_S, false}, {SDL_SCANCODE_L, true}, {SDL_SCANCODE_L, false}, {alt, false}},
         "+state-slot-3-state-slot-3+save-state-save-state+load-state-load-state"},
        {"alt backspace", {{alt, true}, {SDL_SCANCODE_BACKSPACE, true}, {SDL_SCANCODE_BACKSPACE, false}, {alt, false}}, "+rewind-rewind"},
        // The window's own switch is reported, for the settings to keep; twice is back again.
        {"alt enter", {{alt, true}, {SDL_SCANCODE_RETURN, true}, {SDL_SCANCODE_RETURN, false}, {alt, false}}, "+fullscreen"},
        {"alt enter again", {{alt, true}, {SDL_SCANCODE_RETURN, true}, {SDL_SCANCODE_RETURN, false}, {alt, false}}, "-fullscreen"},
    };
    for (const Case& c : cases) {
        for (const auto& [k, down] : c.keys) pushKey(k, down);
        EXPECT_EQ(poll(), c.seen) << c.name;
    }
}

}  // namespace
}  // namespace qx
