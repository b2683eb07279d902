// The input file format: every line form, names and codes, and malformed lines.
#include <gtest/gtest.h>

#include "platform/harness.h"

namespace qx {
namespace {

using Kind = InputEvent::Kind;

// The meaning of the last three fields depends on the kind. For keys, code is the scan code and a
// and b stay 0; for the joystick, code is the stick number, and a and b are the x and y readings
// or the button number and its state.
struct Expected {
    std::int64_t frame;
    Kind kind;
    int code, a, b;
};

TEST(RuntimeInputFile, EveryLineForm) {
    const std::string text =
        "# a comment\n"
        "\n"
        "0 down ENTER\r\n"
        "   # indented comment\n"
        "2 up 28\n"
        "3 tap esc   # trailing comment\n"
        "4 hold LEFT 10\n"
        "6 joy 0 axis 100 -1\n"
        "7 joy 1 button 2 1\n"
        "8 joy 0 off\n"
        "14 down F12\n";
    std::vector<ReplayEvent> ev;
    std::string error;
    ASSERT_TRUE(parseInputScript(text, "in.txt", ev, error)) << error;
    // One line can give two events: a tap becomes a down and an up in the same frame, and a hold
    // from 4 for 10 frames releases at 4 + 10 = 14. That release has to be sorted in behind the
    // later lines for frames 6 to 8. An axis value of -1 is accepted as it stands.
    const std::vector<Expected> want = {
        {0, Kind::KeyDown, 28, 0, 0}, {2, Kind::KeyUp, 28, 0, 0},   {3, Kind::KeyDown, 1, 0, 0},
        {3, Kind::KeyUp, 1, 0, 0},    {4, Kind::KeyDown, 75, 0, 0}, {6, Kind::JoyAxis, 0, 100, -1},
        {7, Kind::JoyButton, 1, 2, 1}, {8, Kind::JoyOff, 0, 0, 0},
        // The hold's release comes at the start of frame 14, before that frame's own lines.
        {14, Kind::KeyUp, 75, 0, 0},  {14, Kind::KeyDown, 88, 0, 0},
    };
    // Stops the test on a wrong count, because the loop indexes both lists with the same i.
    ASSERT_EQ(ev.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(ev[i].frame, want[i].frame) << i;
        EXPECT_EQ(ev[i].event.kind, want[i].kind) << i;
        EXPECT_EQ(ev[i].event.code, want[i].code) << i;
        EXPECT_EQ(ev[i].event.a, want[i].a) << i;
        EXPECT_EQ(ev[i].event.b, want[i].b) << i;
    }
}

TEST(RuntimeInputFile, KeyNamesHaveTheirSetOneCodes) {
    struct Case {
        const char* name;
        int code;
    };
    // Each pair is checked in both directions, so a name listed here must also be the one its code
    // is written back as. An alias that only reads would fail the second check.
    for (const Case& c : {Case{"ESC", 1}, {"DIGIT1", 2}, {"DIGIT0", 11}, {"BACKSPACE", 14}, {"Q", 16}, {"P", 25},
                          {"ENTER", 28}, {"CTRL", 29}, {"A", 30}, {"L", 38}, {"BACKQUOTE", 41}, {"LSHIFT", 42},
                          {"Z", 44}, {"M", 50}, {"SLASH", 53}, {"KPSTAR", 55}, {"ALT", 56}, {"SPACE", 57},
                          {"F1", 59}, {"F10", 68}, {"NUMLOCK", 69}, {"SCROLLLOCK", 70}, {"HOME", 71}, {"UP", 72},
                          {"PGUP", 73}, {"LEFT", 75}, {"KP5", 76}, {"RIGHT", 77}, {"END", 79}, {"DOWN", 80},
                          {"PGDN", 81}, {"INS", 82}, {"DEL", 83}, {"F11", 87}, {"F12", 88}}) {
        EXPECT_EQ(keyCodeFromName(c.name), c.code) << c.name;
        EXPECT_EQ(keyNameFromCode(c.code), c.name) << c.code;
    }
    EXPECT_EQ(keyCodeFromName("NOSUCHKEY"), -1);
}

TEST(RuntimeInputFile, MalformedLinesNameTheLine) {
    // Several entries sit just outside a limit: key codes 0 and 128 around the range 1 to 127,
    // stick 2 where 0 and 1 exist, button 3 after 1 and 2, and an axis of -2 just below the
    // permitted -1.
    const char* bad[] = {
        "x down ENTER",        "-1 down ENTER",       "5",                    "5 press ENTER",
        "5 down",              "5 down ENTER extra",  "5 down NOSUCHKEY",     "5 down 0",
        "5 down 128",          "5 hold ENTER",        "5 hold ENTER -2",      "5 joy 2 off",
        "5 joy 0 axis 1",      "5 joy 0 axis -2 5",   "5 joy 0 button 3 1",   "5 joy 0 button 1 2",
        "5 joy 0 wiggle",      "5 joy 0 off now",
    };
    for (const char* line : bad) {
        std::vector<ReplayEvent> ev;
        std::string error;
        const std::string text = std::string("# first\n1 down ENTER\n") + line + "\n";
        EXPECT_FALSE(parseInputScript(text, "in.txt", ev, error)) << line;
        EXPECT_EQ(error.rfind("in.txt:3: ", 0), 0u) << line << " -> " << error;
    }
}

TEST(RuntimeInputFile, FramesMustNotGoBackwards) {
    std::vector<ReplayEvent> ev;
    std::string error;
    // Several lines may share a frame, but a smaller number than the line before is refused, and
    // the message names the later line.
    EXPECT_FALSE(parseInputScript("5 down A\n4 up A\n", "in.txt", ev, error));
    EXPECT_EQ(error.rfind("in.txt:2: ", 0), 0u) << error;
}

TEST(RuntimeInputFile, MissingFileIsAnError) {
    std::vector<ReplayEvent> ev;
    std::string error;
    EXPECT_FALSE(loadInputFile("/nonexistent/dir/input.txt", ev, error));
    EXPECT_NE(error.find("/nonexistent/dir/input.txt"), std::string::npos);
}

}  // namespace
}  // namespace qx
